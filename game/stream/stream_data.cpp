/*
 * Reads stream settings from JSON, from a file down to single numbers. Load parses the file and
 * passes the document to StreamHolderData::FromJson, which builds one StreamData per array element
 * through Number. Bad content surfaces as std::invalid_argument carrying the path of the element,
 * and Load rewraps it as std::runtime_error with the file name in front.
 */
#include "game/stream/stream_data.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {
// Only a missing key yields the fallback; a key present with null is not a number and throws.
float Number(const nlohmann::json& j, const char* key, float fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw std::invalid_argument(where + key + ": expected a number, got " + it->dump());
  return it->get<float>();
}
}  // namespace

StreamData StreamData::FromJson(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) throw std::invalid_argument((where.empty() ? "StreamData" : where) + ": expected an object");
  const std::string prefix = where.empty() ? "" : where + ".";
  StreamData d;
  d.fizeness = Number(j, "fizeness", d.fizeness, prefix);
  d.BubbleSpeed = Number(j, "BubbleSpeed", d.BubbleSpeed, prefix);
  return d;
}

StreamHolderData StreamHolderData::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("StreamHolderData: expected an object");
  StreamHolderData h;
  auto it = j.find("stream");
  if (it == j.end()) return h;
  if (!it->is_array()) throw std::invalid_argument("stream: expected an array, got " + it->dump());
  for (size_t i = 0; i < it->size(); ++i) h.stream.push_back(StreamData::FromJson((*it)[i], "stream[" + std::to_string(i) + "]"));
  return h;
}

StreamHolderData StreamHolderData::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error(file.string() + ": not valid JSON");
  try {
    return FromJson(j);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}
