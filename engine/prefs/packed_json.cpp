#include "engine/prefs/packed_json.h"

#include <stdexcept>

#include "engine/base/base64.h"
#include "engine/base/gzip.h"
#include "engine/base/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/strict_json.h"

namespace Engine::PackedJson {
namespace {

using nlohmann::json;

bool Fail(json& table, std::string* error, std::string message) {
  table = json::object();
  if (error) *error = std::move(message);
  return false;
}

std::string DumpTable(const json& table) {
  try {
    return table.dump();
  } catch (const json::type_error&) {
    Log::Warning("saved values: a text that is not valid UTF-8 was stored with replacement characters");
    return table.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace

std::string Encode(const json& table) {
  if (!table.is_object() && !table.is_null()) {
    throw std::invalid_argument(std::string("a saved-value table must be a JSON object, not ") + table.type_name());
  }
  const std::string text = table.is_null() ? std::string("{}") : DumpTable(table);
  nlohmann::ordered_json stored = nlohmann::ordered_json::object();
  stored["version"] = VERSION;
  stored["compressed"] = true;
  stored["data"] = Base64::Encode(Gzip::Compress(text));
  return stored.dump();
}

bool Decode(std::string_view storedText, json& table, std::string* error) {
  table = json::object();
  json stored;
  std::string why;
  if (!StrictJson::Parse(storedText, stored, MAX_DEPTH, &why)) return Fail(table, error, "not JSON: " + why);
  if (!stored.is_object()) return Fail(table, error, std::string("not a JSON object but ") + stored.type_name());
  const auto compressed = stored.find("compressed");
  if (compressed != stored.end() && !compressed->is_boolean()) {
    return Fail(table, error, "\"compressed\" is not true or false");
  }
  if (compressed == stored.end() || !compressed->get<bool>()) {
    table = std::move(stored);
    return true;
  }
  const auto data = stored.find("data");
  if (data == stored.end() || !data->is_string()) return Fail(table, error, "\"data\" is missing or not text");
  std::string packed;
  if (!Base64::Decode(data->get_ref<const std::string&>(), packed, &why)) {
    return Fail(table, error, "\"data\": " + why);
  }
  std::string text;
  if (!Gzip::Decompress(packed, text, MAX_TABLE_BYTES, &why)) return Fail(table, error, "\"data\": " + why);
  json decoded;
  if (!StrictJson::Parse(text, decoded, MAX_DEPTH, &why)) return Fail(table, error, "\"data\" is not JSON: " + why);
  if (!decoded.is_object()) {
    return Fail(table, error, std::string("\"data\" holds ") + decoded.type_name() + ", not a JSON object");
  }
  table = std::move(decoded);
  return true;
}

bool ReadBucket(PrefStore& store, std::string_view storageKey, json& table) {
  const std::string stored = store.GetString(storageKey);
  if (stored.empty()) {
    table = json::object();
    return true;
  }
  std::string why;
  if (Decode(stored, table, &why)) return true;
  const std::string keep = std::string(storageKey) + ".corrupt";
  store.SetString(keep, stored);
  Log::Warning("saved-value bucket \"", storageKey, "\" could not be read (", why, "); it starts empty, its text is kept under \"",
               keep, "\"");
  return false;
}

void WriteBucket(PrefStore& store, std::string_view storageKey, const json& table) {
  store.SetString(storageKey, Encode(table));
}

}  // namespace Engine::PackedJson
