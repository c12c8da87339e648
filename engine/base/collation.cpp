/*
 * Orders UTF-8 text through one ICU root collator, created on first use and shared by both
 * functions. Compare asks it directly, while SortKey turns text into bytes that sort the same way.
 * Without a collator, both fall back to the raw bytes, so they still agree.
 */
#include "engine/base/collation.h"

#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "engine/base/log.h"

namespace Engine::Collation {
namespace {

const icu::Collator* RootCollator() {
  // Initialised once, so a failed creation is logged a single time and the null result is kept for
  // later calls.
  static const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
      Log::Error("Collation: ICU has no root collation (", u_errorName(status), "); text compares by code point");
      c.reset();
    }
    return c;
  }();
  return collator.get();
}

}  // namespace

int Compare(std::string_view a, std::string_view b) {
  if (const icu::Collator* c = RootCollator()) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_SUCCESS(status)) return r;
  }
  // Byte order of UTF-8 text equals code point order.
  return a.compare(b);
}

std::string SortKey(std::string_view text) {
  const icu::Collator* c = RootCollator();
  if (!c) return std::string(text);
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string key(64, '\0');
  int32_t length = c->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  // ICU returns the length it needs even when the buffer is too small: a 90-byte key does not fit
  // in 64, so the buffer grows and the second call fills it.
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(length));
    length = c->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  key.resize(static_cast<size_t>(length > 0 ? length - 1 : 0));  // without the closing zero
  return key;
}

}  // namespace Engine::Collation
