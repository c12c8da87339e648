#pragma once
// The game's state as one JSON object, for bots, tests and QA.

#include <filesystem>

#include <nlohmann/json.hpp>

namespace Millrace {

nlohmann::json DumpState();
/// Writes DumpState() to `file`; false (and a log line) when it cannot.
bool WriteStateDump(const std::filesystem::path& file);

}  // namespace Millrace
