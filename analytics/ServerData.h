#pragma once
// Records that a prototype backend answers with. A record type reads its fields by name from
// a JSON object; a missing field keeps its default, a field of the wrong kind is an error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace TQCore::Utils {

/// An answer that cannot become a record; the text says what was wrong.
class ServerDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ServerData {
 public:
  /// Deeper answers are refused.
  static constexpr size_t MAX_DEPTH = 64;

  virtual ~ServerData() = default;
  /// A new record of this type filled from `jsonString` (one JSON object, read strictly).
  /// Throws ServerDataError.
  virtual std::shared_ptr<ServerData> CreateFromJSON(const std::string& jsonString) const;

 protected:
  /// A record of the same type with its defaults.
  virtual std::shared_ptr<ServerData> NewRecord() const = 0;
  /// Reads this type's fields from `object`; the helpers below throw on a wrong kind.
  virtual void ReadFields(const nlohmann::json& object) = 0;

  static void ReadField(const nlohmann::json& object, const char* name, std::string& out);
  static void ReadField(const nlohmann::json& object, const char* name, int32_t& out);
  static void ReadField(const nlohmann::json& object, const char* name, int64_t& out);
  static void ReadField(const nlohmann::json& object, const char* name, float& out);
  static void ReadField(const nlohmann::json& object, const char* name, bool& out);
};

}  // namespace TQCore::Utils
