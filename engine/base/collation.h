#pragma once
// Culture-aware order of text (ICU's root collation): the same order on every machine,
// whatever its locale. A sort key compares byte by byte in that order, so a list sorts
// without asking the collator again.

#include <string>
#include <string_view>

namespace Engine::Collation {

/// Negative, 0 or positive as `a` comes before, with or after `b`.
int Compare(std::string_view a, std::string_view b);
/// Bytes that compare (as unsigned bytes) in the same order as Compare.
std::string SortKey(std::string_view text);

}  // namespace Engine::Collation
