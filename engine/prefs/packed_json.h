#pragma once
// The stored form of one saved-value bucket: a JSON object
//   {"version": "0.0.1.0", "compressed": true, "data": Base64(gzip(UTF-8 JSON text of the table))}
// kept as one string entry of the preference store.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {
class PrefStore;
}

namespace Engine::PackedJson {

inline constexpr std::string_view VERSION = "0.0.1.0";
/// A table whose JSON text would be longer than this after decompression is refused.
inline constexpr size_t MAX_TABLE_BYTES = size_t{64} << 20;
inline constexpr size_t MAX_DEPTH = 256;

/// `table` must be an object (null counts as an empty one); anything else throws
/// std::invalid_argument. Strings that are not valid UTF-8 are written with U+FFFD in place of
/// the bad bytes, with a warning in the log.
std::string Encode(const nlohmann::json& table);

/// Reads the stored form back. An object whose "compressed" is false or absent is itself the
/// table. On failure `table` is an empty object and `error` (when given) says what was wrong.
bool Decode(std::string_view storedText, nlohmann::json& table, std::string* error = nullptr);

/// How a bucket's entry read.
enum class BucketState {
  FRESH,            // missing or empty: an empty table
  READ,             // decoded
  DAMAGED,          // did not decode: an empty table, the text kept aside (see KeepDamagedText)
  UNKNOWN_VERSION,  // written by another version of the game: read, but to be kept as it stands
};

/// Loads the bucket kept under `storageKey`. An entry that does not decode gives an empty table:
/// the reason goes to the log and the entry's text is kept under "<storageKey>.corrupt", so a
/// later write of the bucket does not destroy it. An entry whose "version" this game does not
/// know is read as far as it decodes and logged; its owner must not write over it.
BucketState ReadBucket(PrefStore& store, std::string_view storageKey, nlohmann::json& table);

/// The key under which `keyBase` + ".corrupt" keeps damaged text `text` in `taken`'s key space:
/// "<keyBase>.corrupt", then "<keyBase>.corrupt-2", "-3"... A copy that already holds the same
/// text is reused, so a damage seen at every start is kept once. Empty when 1000 names are taken.
std::string DamagedCopyKey(const std::string& keyBase, const std::string& text,
                           const std::function<const std::string*(const std::string&)>& taken);
void WriteBucket(PrefStore& store, std::string_view storageKey, const nlohmann::json& table);

}  // namespace Engine::PackedJson
