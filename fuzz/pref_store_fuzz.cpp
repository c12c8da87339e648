// The preference-store file parser: it must survive any text, and whatever it reads must be
// written and read back unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/pref_format.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Engine::PrefFormat;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Entries entries;
  const ReadResult read = Read(text, entries);
  if (!read.readable) {
    Check(!read.error.empty() && entries.empty());
    return 0;
  }
  const std::string written = Write(entries);
  Entries back;
  const ReadResult again = Read(written, back);
  Check(again.readable && again.problems.empty());
  Check(back.size() == entries.size());
  for (const auto& [key, value] : entries) {
    const auto it = back.find(key);
    Check(it != back.end() && SameValue(value, it->second));
  }
  Check(Write(back) == written);
  return 0;
}
