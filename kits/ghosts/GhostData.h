#pragma once
// The recorded run: samples of position and rotation at a fixed rate, each with the events
// and tagged values gathered since the sample before.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace TQGameplay {

/// A tagged value the game attaches to the next sample.
struct Metadata {
  int32_t key = 0;
  Engine::Vector3 vector3Value;
  int32_t integerValue = 0;
  float floatValue = 0.0f;

  Metadata() = default;
  Metadata(int32_t k, Engine::Vector3 v) : key(k), vector3Value(v) {}
  Metadata(int32_t k, int32_t i) : key(k), integerValue(i) {}
  Metadata(int32_t k, float f) : key(k), floatValue(f) {}
  Metadata(int32_t k, int32_t i, float f, Engine::Vector3 v) : key(k), vector3Value(v), integerValue(i), floatValue(f) {}
  friend bool operator==(const Metadata&, const Metadata&) = default;
};

struct Frame {
  Engine::Vector3 position;
  Engine::Quaternion rotation = Engine::Quaternion::identity();
  /// Bit n set: event n happened since the previous sample.
  int32_t events = 0;
  /// Absent until the first value is added.
  std::optional<std::vector<Metadata>> metadata;

  void Initialise() {
    if (!metadata) metadata.emplace();
  }
  void AddMetadata(const Metadata& data) {
    Initialise();
    metadata->push_back(data);
  }
  const std::vector<Metadata>* MetadataOrNull() const { return metadata ? &*metadata : nullptr; }
};

struct GhostData {
  /// The recording's name, without folder or extension.
  std::string m_fileName;
  float m_recordingTime = 0.0f;
  float m_frameRate = 0.0f;
  std::vector<Frame> m_frames;
};

enum class CompareType { TIME = 0, FRAMES = 1, RANDOM = 2 };

/// Shortest (fastest) recording first.
struct CompareByTime {
  bool operator()(const GhostData& a, const GhostData& b) const { return a.m_recordingTime < b.m_recordingTime; }
};
/// Most samples first.
struct CompareByFrames {
  bool operator()(const GhostData& a, const GhostData& b) const { return a.m_frames.size() > b.m_frames.size(); }
};

/// The event mask bit of an event number (numbers wrap at 32). Negative numbers have none.
std::optional<uint32_t> EventBit(int32_t recordedEvent);

}  // namespace TQGameplay
