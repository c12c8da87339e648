#pragma once
// The text form of the preference store file (see docs/prefs-format.md):
//   {"format": "millrace-prefs", "version": 1,
//    "entries": {"<key>": {"type": "int" | "float" | "string", "value": ...}, ...}}

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine::PrefFormat {

using Value = std::variant<std::string, int32_t, float>;
using Entries = std::map<std::string, Value, std::less<>>;

inline constexpr std::string_view FORMAT_NAME = "millrace-prefs";
inline constexpr int FORMAT_VERSION = 1;
/// A file larger than this is not read.
inline constexpr size_t MAX_FILE_BYTES = size_t{64} << 20;

/// Every key must be valid UTF-8 (the store refuses other keys). Floats keep their exact bits.
std::string Write(const Entries& entries);

struct ReadResult {
  /// False when nothing could be taken from the text; `error` says why.
  bool readable = false;
  std::string error;
  /// In a readable file: the entries and members that were skipped, and why.
  std::vector<std::string> problems;
};
/// Never throws on any input; `entries` receives what could be read.
ReadResult Read(std::string_view text, Entries& entries);

/// Same kind and same value; floats compare by their bits.
bool SameValue(const Value& a, const Value& b);

/// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace Engine::PrefFormat
