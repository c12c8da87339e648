#pragma once
// Configuration of the "flow" upgrade: one entry of stream strength and speed per level.

#include <filesystem>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct StreamData {
  float fizeness = 0.0f;
  float BubbleSpeed = 0.0f;

  /// {"fizeness": 50, "BubbleSpeed": 2}; a missing field keeps its default. Throws
  /// std::invalid_argument naming the field ("stream[1].BubbleSpeed") when it is not a number.
  static StreamData FromJson(const nlohmann::json& j, const std::string& where = "");
};

struct StreamHolderData {
  std::vector<StreamData> stream;

  /// {"stream": [...]}. Same errors as StreamData::FromJson.
  static StreamHolderData FromJson(const nlohmann::json& j);
  /// Throws std::runtime_error naming the file when it cannot be read or parsed.
  static StreamHolderData Load(const std::filesystem::path& file);
};
