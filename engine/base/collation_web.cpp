// Text order in the browser build: the browser's Intl.Collator with the root locale ("und").
// The browser gives no sort keys, so each text seen gets a byte string placed between the keys
// of its neighbours in that order: comparing keys as bytes then agrees with Compare, and a
// text's key never changes once given.

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/collation.h"

namespace Engine::Collation {
namespace {

// clang-format off
EM_JS(int, BrowserCollate, (const char* a, const char* b), {
  if (!Module.millraceCollator) Module.millraceCollator = new Intl.Collator("und");
  return Module.millraceCollator.compare(UTF8ToString(a), UTF8ToString(b));
});
// clang-format on

struct Keyed {
  std::string name;
  std::string key;
};

// A byte string above `low` and below `high` (no upper bound when `high` is null).
std::string Between(const std::string& low, const std::string* high) {
  std::string out;
  for (size_t i = 0;; ++i) {
    const int l = i < low.size() ? static_cast<uint8_t>(low[i]) : 0;
    const int h = high && i < high->size() ? static_cast<uint8_t>((*high)[i]) : 256;
    if (h - l > 1) {
      out += static_cast<char>((l + h) / 2);
      return out;
    }
    out += static_cast<char>(l);
    if (h == l + 1) high = nullptr;  // the prefix is already below `high`
  }
}

}  // namespace

int Compare(std::string_view a, std::string_view b) {
  const int r = BrowserCollate(std::string(a).c_str(), std::string(b).c_str());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::string SortKey(std::string_view text) {
  static std::vector<Keyed> s_seen;  // in collation order
  const auto at = std::lower_bound(s_seen.begin(), s_seen.end(), text,
                                   [](const Keyed& k, std::string_view n) { return Compare(k.name, n) < 0; });
  if (at != s_seen.end() && Compare(at->name, text) == 0) return at->key;
  static const std::string s_lowest;
  const std::string& low = at == s_seen.begin() ? s_lowest : std::prev(at)->key;
  const std::string* high = at == s_seen.end() ? nullptr : &at->key;
  std::string key = Between(low, high);
  s_seen.insert(at, Keyed{std::string(text), key});
  return key;
}

}  // namespace Engine::Collation
