/*
 * Wraps the JSON library's parser with a callback that watches each event while the text is read.
 * The callback counts open levels and remembers the keys of each open object, and throws Rejected
 * to stop at the first breach. Parse turns that and the library's own exceptions into false and a
 * message.
 */
#include "engine/prefs/strict_json.h"

#include <set>
#include <vector>

namespace Engine::StrictJson {
namespace {

// Unrelated to the library's exception types, so Parse can tell its own refusals from syntax
// errors.
struct Rejected {
  std::string message;
};

std::string WithoutPrefix(const char* what) {
  // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
  std::string_view s(what);
  if (!s.empty() && s.front() == '[') {
    const size_t close = s.find("] ");
    if (close != std::string_view::npos) s.remove_prefix(close + 2);
  }
  return std::string(s);
}

}  // namespace

bool Parse(std::string_view text, nlohmann::json& out, size_t maxDepth, std::string* error) {
  out = nullptr;
  std::vector<std::set<std::string, std::less<>>> openObjects;
  size_t depth = 0;
  auto check = [&](int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        // Counts objects and arrays alike: with a limit of 64 the 65th open level is refused as it
        // starts, before its contents are read.
        if (++depth > maxDepth) throw Rejected{"JSON nests deeper than " + std::to_string(maxDepth) + " levels"};
        if (event == Event::object_start) openObjects.emplace_back();
        break;
      case Event::object_end:
        openObjects.pop_back();
        --depth;
        break;
      case Event::array_end:
        --depth;
        break;
      case Event::key: {
        const auto& key = parsed.get_ref<const std::string&>();
        // Arrays add no set, so the last one belongs to the innermost open object. In {"a": [{"a":
        // 1}]} the two keys fall into different sets and both pass.
        if (!openObjects.back().insert(key).second) throw Rejected{"JSON object has the key \"" + key + "\" twice"};
        break;
      }
      case Event::value:
        break;
    }
    return true;
  };
  try {
    out = nlohmann::json::parse(text.begin(), text.end(), check);
    return true;
  } catch (const Rejected& r) {
    if (error) *error = r.message;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = WithoutPrefix(e.what());
  }
  out = nullptr;
  return false;
}

}  // namespace Engine::StrictJson
