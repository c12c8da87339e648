/*
 * Turns a saved-value table into one string entry of a PrefStore and back. Encode dumps the table
 * to JSON text, gzips it and wraps its Base64 form in a small outer object; Decode undoes this,
 * checking each layer in turn. ReadBucket adds the policy: it judges the version separately from
 * decoding, and copies undecodable text to a spare key when it finds one, because a following
 * WriteBucket replaces the entry.
 */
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

// Common exit for Decode's errors: empties the table and returns false for the caller to pass on.
bool Fail(json& table, std::string* error, std::string message) {
  table = json::object();
  if (error) *error = std::move(message);
  return false;
}

std::string DumpTable(const json& table) {
  // By default dump throws type_error on invalid UTF-8. The second dump repeats the default
  // layout, -1 meaning no indentation, and changes only the error handling.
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
  // ordered_json keeps insertion order, whereas plain json would sort the keys and put
  // "compressed" first.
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
  // A plain table is taken whole: {"gold": 5} yields itself, and a "version" or "compressed":
  // false key stays in it as an entry.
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
  // The cap applies to the unpacked text, as a few packed bytes can expand to very many.
  if (!Gzip::Decompress(packed, text, MAX_TABLE_BYTES, &why)) return Fail(table, error, "\"data\": " + why);
  json decoded;
  if (!StrictJson::Parse(text, decoded, MAX_DEPTH, &why)) return Fail(table, error, "\"data\" is not JSON: " + why);
  if (!decoded.is_object()) {
    return Fail(table, error, std::string("\"data\" holds ") + decoded.type_name() + ", not a JSON object");
  }
  table = std::move(decoded);
  return true;
}

std::string DamagedCopyKey(const std::string& keyBase, const std::string& text,
                           const std::function<const std::string*(const std::string&)>& taken) {
  const std::string base = keyBase + ".corrupt";
  for (int n = 1; n <= 1000; ++n) {
    const std::string key = n == 1 ? base : base + "-" + std::to_string(n);
    const std::string* held = taken(key);
    // If "k.corrupt" holds other text and "k.corrupt-2" holds this one, the result is
    // "k.corrupt-2"; if neither "k.corrupt-2" nor this text is there, the same key comes back as a
    // free name.
    if (!held || *held == text) return key;
  }
  return {};
}

BucketState ReadBucket(PrefStore& store, std::string_view storageKey, json& table) {
  const std::string stored = store.GetString(storageKey);
  if (stored.empty()) {
    table = json::object();
    return BucketState::FRESH;
  }
  std::string why;
  if (Decode(stored, table, &why)) {
    // Decode hands back only the inner table, so the stored text is parsed again to reach the
    // outer "version".
    json outer;
    StrictJson::Parse(stored, outer, MAX_DEPTH, nullptr);
    const auto version = outer.is_object() ? outer.find("version") : outer.end();
    // A missing version is accepted, which lets plain tables through; one that is not a string
    // counts as unknown.
    if (version == outer.end() || (version->is_string() && version->get_ref<const std::string&>() == VERSION))
      return BucketState::READ;
    Log::Warning("saved-value bucket \"", storageKey, "\" has version ", version->dump(), ", which this game does not know (it writes \"",
                 VERSION, "\"); it is read as far as it can be and kept as it stands: changes to it are not saved");
    return BucketState::UNKNOWN_VERSION;
  }
  // Declared outside the lambda, which returns its address: DamagedCopyKey still reads the text
  // after the call returns.
  std::string held;
  const std::string keep = DamagedCopyKey(std::string(storageKey), stored, [&store, &held](const std::string& key) -> const std::string* {
    if (!store.HasKey(key)) return nullptr;
    held = store.GetString(key);
    return &held;
  });
  if (keep.empty()) {
    Log::Error("saved-value bucket \"", storageKey, "\" could not be read (", why,
               "), and there is no free name left to keep its text under; it starts empty");
    return BucketState::DAMAGED;
  }
  // Rewrites the same value when the chosen key already holds this text. The bucket's own entry
  // stays until the next WriteBucket.
  store.SetString(keep, stored);
  Log::Warning("saved-value bucket \"", storageKey, "\" could not be read (", why, "); it starts empty, its text is kept under \"",
               keep, "\"");
  return BucketState::DAMAGED;
}

void WriteBucket(PrefStore& store, std::string_view storageKey, const json& table) {
  // Replaces the entry whatever ReadBucket returned, so after UNKNOWN_VERSION it is the caller who
  // must hold back.
  store.SetString(storageKey, Encode(table));
}

}  // namespace Engine::PackedJson
