/*
 * Turns JSON text into a typed record. CreateFromJSON parses the text, gets a blank record from
 * the subclass through NewRecord and lets its ReadFields fill it with the ReadField overloads. An
 * error is thrown before the record is returned, so the caller never receives a half-filled one.
 */
#include "analytics/ServerData.h"

#include <limits>

#include "engine/prefs/strict_json.h"

namespace TQCore::Utils {

namespace {

// Treats a JSON null like an absent member; the readers then return without touching `out`, so the
// default stays.
const nlohmann::json* Member(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void WrongKind(const char* name, const char* wanted, const nlohmann::json& got) {
  throw ServerDataError(std::string("field \"") + name + "\" should be " + wanted + ", not " + got.type_name());
}

template <typename T>
void ReadInteger(const nlohmann::json& object, const char* name, T& out, const char* wanted) {
  const nlohmann::json* v = Member(object, name);
  if (!v) return;
  // A value held as floating point is refused even when it is whole, such as 3.0.
  if (!v->is_number_integer()) WrongKind(name, wanted, *v);
  if (v->is_number_unsigned()) {
    // Compared as unsigned because 9223372036854775808 read as int64_t would come out negative.
    auto u = v->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
      throw ServerDataError(std::string("field \"") + name + "\" is out of range");
    out = static_cast<T>(u);
    return;
  }
  // Negative values need the lower bound: for int32_t, -2147483648 is kept and -2147483649 throws.
  auto s = v->get<int64_t>();
  if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max())
    throw ServerDataError(std::string("field \"") + name + "\" is out of range");
  out = static_cast<T>(s);
}

}  // namespace

std::shared_ptr<ServerData> ServerData::CreateFromJSON(const std::string& jsonString) const {
  nlohmann::json parsed;
  std::string why;
  if (!Engine::StrictJson::Parse(jsonString, parsed, MAX_DEPTH, &why)) throw ServerDataError("the answer is not JSON: " + why);
  if (!parsed.is_object()) throw ServerDataError(std::string("the answer is not a JSON object but ") + parsed.type_name());
  // The object this is called on serves only as a type; the fields go into the new record.
  std::shared_ptr<ServerData> record = NewRecord();
  record->ReadFields(parsed);
  return record;
}

void ServerData::ReadField(const nlohmann::json& object, const char* name, std::string& out) {
  const nlohmann::json* v = Member(object, name);
  if (!v) return;
  if (!v->is_string()) WrongKind(name, "a string", *v);
  out = v->get<std::string>();
}

void ServerData::ReadField(const nlohmann::json& object, const char* name, int32_t& out) {
  ReadInteger(object, name, out, "a whole number");
}

void ServerData::ReadField(const nlohmann::json& object, const char* name, int64_t& out) {
  ReadInteger(object, name, out, "a whole number");
}

void ServerData::ReadField(const nlohmann::json& object, const char* name, float& out) {
  const nlohmann::json* v = Member(object, name);
  if (!v) return;
  // Whole numbers pass too, so 3 reads as 3.0f.
  if (!v->is_number()) WrongKind(name, "a number", *v);
  out = v->get<float>();
}

void ServerData::ReadField(const nlohmann::json& object, const char* name, bool& out) {
  const nlohmann::json* v = Member(object, name);
  if (!v) return;
  if (!v->is_boolean()) WrongKind(name, "true or false", *v);
  out = v->get<bool>();
}

}  // namespace TQCore::Utils
