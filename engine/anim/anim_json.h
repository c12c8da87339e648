/*
 * Reads typed fields out of JSON objects and turns a missing or mistyped one into an
 * AnimAssetError that starts with the field's path. Callers check a value with ExpectObject, then
 * read its fields; the readers look keys up through Find, build the path with Join and fail
 * through Bad.
 */
#pragma once
// Field readers shared by the clip and controller loaders (private to engine/anim).

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"

namespace Engine::AnimJson {

[[noreturn]] inline void Bad(const std::string& field, const std::string& what) {
  throw AnimAssetError(field + ": " + what);
}

// Base "curves[2]" and key "path" give "curves[2].path"; an empty base stands for the root and
// adds no dot.
inline std::string Join(const std::string& base, const std::string& key) { return base.empty() ? key : base + "." + key; }
inline std::string Index(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }

inline void ExpectObject(const nlohmann::json& j, const std::string& field) {
  if (!j.is_object()) Bad(field.empty() ? "asset" : field, "expected an object, got " + j.dump());
}

// An explicit null counts as absent: it takes the fallback, or is reported missing when required.
// The result points into `j` and must not outlive it.
inline const nlohmann::json* Find(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

inline float Number(const nlohmann::json& j, const char* key, const std::string& base, float fallback,
                    bool required = false) {
  const nlohmann::json* v = Find(j, key);
  if (!v) {
    if (required) Bad(Join(base, key), "missing");
    return fallback;
  }
  if (!v->is_number()) Bad(Join(base, key), "expected a number, got " + v->dump());
  float f = v->get<float>();
  // Checked after narrowing to float, because a JSON double such as 1e39 is finite but too large
  // for a float.
  if (!std::isfinite(f)) Bad(Join(base, key), "not a finite number");
  return f;
}

inline int32_t Integer(const nlohmann::json& j, const char* key, const std::string& base, int32_t fallback) {
  const nlohmann::json* v = Find(j, key);
  if (!v) return fallback;
  // Goes by how the number was parsed: 3 passes, while 3.0 is a floating-point value and is
  // refused.
  if (!v->is_number_integer()) Bad(Join(base, key), "expected an integer, got " + v->dump());
  return v->get<int32_t>();
}

inline bool Boolean(const nlohmann::json& j, const char* key, const std::string& base, bool fallback) {
  const nlohmann::json* v = Find(j, key);
  if (!v) return fallback;
  if (!v->is_boolean()) Bad(Join(base, key), "expected true or false, got " + v->dump());
  return v->get<bool>();
}

inline std::string String(const nlohmann::json& j, const char* key, const std::string& base, std::string fallback,
                          bool required = false) {
  const nlohmann::json* v = Find(j, key);
  if (!v) {
    if (required) Bad(Join(base, key), "missing");
    return fallback;
  }
  if (!v->is_string()) Bad(Join(base, key), "expected a string, got " + v->dump());
  return v->get<std::string>();
}

inline const nlohmann::json* Array(const nlohmann::json& j, const char* key, const std::string& base) {
  const nlohmann::json* v = Find(j, key);
  if (v && !v->is_array()) Bad(Join(base, key), "expected an array, got " + v->dump());
  return v;
}

}  // namespace Engine::AnimJson
