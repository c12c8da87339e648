#pragma once
// The game's state as one JSON object, for bots, tests and QA.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace Millrace {

nlohmann::json DumpState();
/// Writes DumpState() to `file`; false (and a log line) when it cannot.
bool WriteStateDump(const std::filesystem::path& file);
/// Writes the inspector's JSON of the object at `path` to `file`; what went wrong, or empty.
std::string WriteInspection(const std::filesystem::path& file, const std::string& path);

}  // namespace Millrace
