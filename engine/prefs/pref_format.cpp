/*
 * Converts the store's entries to JSON text and back, keeping exact float bits and strings of
 * arbitrary bytes. Write picks a representation for each value, and ReadEntry with FloatFromText
 * undoes it, so a change on one side needs its match on the other. Read first checks the document
 * as a whole, then hands each entry to ReadEntry and collects complaints about single entries
 * without giving up the rest. The functions share no state.
 */
#include "engine/prefs/pref_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/base64.h"
#include "engine/base/charconv.h"
#include "engine/base/bit_cast.h"
#include "engine/prefs/strict_json.h"

namespace Engine::PrefFormat {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The file is three levels deep; anything much deeper is not a store.
constexpr size_t MAX_DEPTH = 64;
// The one NaN pattern written as plain "nan"; FloatToJson and FloatFromText must agree on it.
// Other NaNs carry their bits in the text.
constexpr uint32_t CANONICAL_NAN = 0x7FC00000u;

std::string Quoted(std::string_view key) {
  constexpr size_t MAX_SHOWN = 80;
  std::string s = "\"";
  s.append(key.substr(0, MAX_SHOWN));
  if (key.size() > MAX_SHOWN) s += "...";
  return s + "\"";
}

ordered_json FloatToJson(float f) {
  if (std::isfinite(f)) {
    // The shortest text that reads back as this float, so that 0.1f is written "0.1".
    char buf[32];
    // Widening 0.1f directly would give a double that prints as 0.10000000149011612. Going through
    // the shortest float text "0.1" gives the double 0.1, which prints as 0.1 and narrows back to
    // the same float.
    const auto written = ToChars(buf, buf + sizeof(buf), f);
    double d = 0.0;
    FromChars(buf, written.ptr, d);
    // If the detour does not narrow back to the same bits, the exact widened value is used.
    // Comparing bits also tells -0.0 from 0.0, which == would not.
    if (Engine::BitCast<uint32_t>(static_cast<float>(d)) != Engine::BitCast<uint32_t>(f)) d = f;
    return d;
  }
  // JSON has no numbers for infinity or NaN, so these go out as text.
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  const uint32_t bits = Engine::BitCast<uint32_t>(f);
  if (bits == CANONICAL_NAN) return "nan";
  char buf[24];
  std::snprintf(buf, sizeof(buf), "nan(0x%08x)", bits);
  return std::string(buf);
}

bool FloatFromText(const std::string& s, float& out) {
  if (s == "inf") {
    out = std::numeric_limits<float>::infinity();
    return true;
  }
  if (s == "-inf") {
    out = -std::numeric_limits<float>::infinity();
    return true;
  }
  if (s == "nan") {
    out = Engine::BitCast<float>(CANONICAL_NAN);
    return true;
  }
  constexpr std::string_view PREFIX = "nan(0x";
  // The length is fixed: 6 characters of prefix, 8 hex digits and the closing bracket, 15 in all,
  // as in "nan(0x7fc00001)". This matches the zero-padded %08x in FloatToJson.
  if (s.size() != PREFIX.size() + 9 || s.compare(0, PREFIX.size(), PREFIX) != 0 || s.back() != ')') return false;
  uint32_t bits = 0;
  const char* first = s.data() + PREFIX.size();
  const auto parsed = std::from_chars(first, first + 8, bits, 16);
  // from_chars stops quietly at the first character that is not a hex digit, so the end position
  // must be checked too.
  if (parsed.ec != std::errc() || parsed.ptr != first + 8) return false;
  const float f = Engine::BitCast<float>(bits);
  // Bits of an ordinary number are refused: "nan(0x3f800000)" would otherwise read as 1.0.
  if (!std::isnan(f)) return false;
  out = f;
  return true;
}

// Reads one entry object; returns an empty string or what is wrong with it.
std::string ReadEntry(const json& entry, Value& out) {
  if (!entry.is_object()) return "is not an object";
  const auto type = entry.find("type");
  if (type == entry.end() || !type->is_string()) return "has no \"type\" text";
  const std::string& kind = type->get_ref<const std::string&>();
  // "base64" counts only when "value" is absent. With both present, "value" is the expected member
  // and the loop below rejects the entry for its unknown member "base64".
  const bool asBase64 = kind == "string" && !entry.contains("value") && entry.contains("base64");
  const char* valueMember = asBase64 ? "base64" : "value";
  for (const auto& [name, member] : entry.items()) {
    if (name != "type" && name != valueMember) return "has an unknown member " + Quoted(name);
  }
  const auto value = entry.find(valueMember);
  if (value == entry.end()) return "has no \"value\"";

  if (kind == "int") {
    // In nlohmann::json is_number_integer is also true for unsigned numbers, so these are left to
    // the branch below. Reading them as uint64_t keeps 18446744073709551615 from turning into -1
    // and passing the range check.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
      const auto v = value->get<int64_t>();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        out = static_cast<int32_t>(v);
        return {};
      }
      return "int value " + std::to_string(v) + " is out of range";
    }
    if (value->is_number_unsigned()) {
      const auto v = value->get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        out = static_cast<int32_t>(v);
        return {};
      }
      return "int value " + std::to_string(v) + " is out of range";
    }
    return "int value is not a whole number";
  }
  if (kind == "float") {
    if (value->is_number()) {
      const float f = static_cast<float>(value->get<double>());
      // A number beyond the float range, such as 1e39, is refused; infinity is accepted only as
      // the text "inf" or "-inf".
      if (std::isinf(f)) return "float value is out of range";
      out = f;
      return {};
    }
    float f = 0.0f;
    if (value->is_string() && FloatFromText(value->get_ref<const std::string&>(), f)) {
      out = f;
      return {};
    }
    return "float value is not a number, \"inf\", \"-inf\" or \"nan\"";
  }
  if (kind == "string") {
    if (!value->is_string()) return std::string("string ") + valueMember + " is not text";
    if (!asBase64) {
      out = value->get<std::string>();
      return {};
    }
    std::string bytes, why;
    if (!Base64::Decode(value->get_ref<const std::string&>(), bytes, &why)) return "string base64: " + why;
    out = std::move(bytes);
    return {};
  }
  return "has an unknown type " + Quoted(kind);
}

}  // namespace

std::string Write(const Entries& entries) {
  // ordered_json keeps insertion order, so the header members come first and the entries follow
  // the map's sorted order. Equal entries therefore give equal text.
  ordered_json table = ordered_json::object();
  for (const auto& [key, value] : entries) {
    ordered_json entry = ordered_json::object();
    if (const auto* s = std::get_if<std::string>(&value)) {
      entry["type"] = "string";
      // JSON text can hold only UTF-8; other bytes go as Base64.
      if (IsValidUtf8(*s)) {
        entry["value"] = *s;
      } else {
        entry["base64"] = Base64::Encode(*s);
      }
    } else if (const auto* i = std::get_if<int32_t>(&value)) {
      entry["type"] = "int";
      entry["value"] = *i;
    } else {
      entry["type"] = "float";
      entry["value"] = FloatToJson(std::get<float>(value));
    }
    table[key] = std::move(entry);
  }
  ordered_json root = ordered_json::object();
  root["format"] = FORMAT_NAME;
  root["version"] = FORMAT_VERSION;
  root["entries"] = std::move(table);
  return root.dump(2) + "\n";
}

ReadResult Read(std::string_view text, Entries& entries) {
  entries.clear();
  ReadResult result;
  json root;
  std::string why;
  // From here to the check of "entries", a failure rejects the whole text: readable stays false,
  // entries stays empty and error holds the reason, worded to follow the file's name in a log
  // line.
  if (!StrictJson::Parse(text, root, MAX_DEPTH, &why)) {
    result.error = "is not valid JSON: " + why;
    return result;
  }
  if (!root.is_object()) {
    result.error = "is not a JSON object";
    return result;
  }
  const auto format = root.find("format");
  if (format == root.end() || !format->is_string() || format->get_ref<const std::string&>() != FORMAT_NAME) {
    result.error = "is not a preference store (\"format\" is not \"" + std::string(FORMAT_NAME) + "\")";
    return result;
  }
  const auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer()) {
    result.error = "has no format \"version\"";
    return result;
  }
  // The comparison is made in the number's own width. Narrowed to 32 bits first, 4294967297 would
  // become 1 and pass as the current version.
  if (version->is_number_unsigned() ? version->get<uint64_t>() != FORMAT_VERSION
                                    : version->get<int64_t>() != FORMAT_VERSION) {
    result.error = "has format version " + version->dump() + "; this build reads version " +
                   std::to_string(FORMAT_VERSION);
    return result;
  }
  const auto table = root.find("entries");
  if (table == root.end() || !table->is_object()) {
    result.error = "has no \"entries\" object";
    return result;
  }
  // Past this point nothing rejects the file as a whole; an unknown member or a bad entry only
  // adds a line to problems.
  result.readable = true;
  for (const auto& [name, member] : root.items()) {
    if (name != "format" && name != "version" && name != "entries") {
      result.problems.push_back("unknown member " + Quoted(name) + " skipped");
    }
  }
  for (const auto& [key, entry] : table->items()) {
    Value value;
    const std::string problem = ReadEntry(entry, value);
    if (problem.empty()) {
      entries.emplace(key, std::move(value));
    } else {
      result.problems.push_back("entry " + Quoted(key) + " " + problem + "; skipped");
    }
  }
  return result;
}

bool SameValue(const Value& a, const Value& b) {
  // The kinds must match first, so int 1 and float 1.0 are different values.
  if (a.index() != b.index()) return false;
  // With ==, a NaN would differ from itself and storing it again would look like a change each
  // time.
  if (const auto* fa = std::get_if<float>(&a)) {
    return Engine::BitCast<uint32_t>(*fa) == Engine::BitCast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms. For the bytes C3 A9,
    // length is 2, A9 lies within 80 to BF, and i moves on by 2.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) lo = 0xA0;        // no overlong forms
      if (c == 0xED) hi = 0x9F;        // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) lo = 0x90;        // no overlong forms
      if (c == 0xF4) hi = 0x8F;        // nothing above U+10FFFF
    } else {
      return false;
    }
    // Rejects a sequence cut off by the end of the text, before its later bytes are read. Since i
    // < n, the subtraction cannot wrap.
    if (n - i < length) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < lo || second > hi) return false;
    for (size_t k = 2; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if (b < 0x80 || b > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace Engine::PrefFormat
