#pragma once
// JSON reading for stored data: stricter than the library's default reader.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine::StrictJson {

/// Parses one JSON text (UTF-8, nothing but white space after it). Also rejects an object
/// that names a key twice (the reader would keep only one silently) and nesting deeper than
/// `maxDepth`. On failure `out` is null and `error` (when given) says what and where.
bool Parse(std::string_view text, nlohmann::json& out, size_t maxDepth, std::string* error);

}  // namespace Engine::StrictJson
