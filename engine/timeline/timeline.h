#pragma once
// Timelines: a small JSON asset of clip tracks (an object moved between two points over a
// span of time) and signal tracks (named moments), played on the engine's scaled clock by a
// TimelinePlayer, so the game's time scale slows or holds them.
//
//   {"duration": 4,
//    "tracks": [{"type": "clip", "clips": [{"target": "Box", "start": 0, "duration": 2,
//                                           "from": [0, 0, 0], "to": [2, 0, 0]}]},
//               {"type": "signal", "signals": [{"time": 3.5, "name": "End"}]}]}

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/object/behaviour.h"

namespace Engine {

struct TimelineMoveClip {
  std::string target;  // an object's name
  double start = 0.0;
  double duration = 0.0;
  Vector3 from, to;
};

struct TimelineSignal {
  double time = 0.0;
  std::string name;
};

struct TimelineAsset {
  static constexpr size_t MAX_FILE_BYTES = 1 << 20;
  double duration = 0.0;
  std::vector<TimelineMoveClip> clips;
  std::vector<TimelineSignal> signals;  // in time order

  /// Throws std::invalid_argument naming the field that is missing or wrong.
  static TimelineAsset FromJson(const nlohmann::json& j);
  /// Throws std::runtime_error for a missing, oversized or malformed file (naming it).
  static TimelineAsset Load(const std::filesystem::path& file);
};

class TimelinePlayer : public Behaviour {
 public:
  std::shared_ptr<const TimelineAsset> asset;
  /// Raised with a signal's name when playback passes it.
  Event<const std::string&> onSignal;

  /// From the start when stopped or finished, else from where it paused.
  void Play();
  void Pause() { m_playing = false; }
  void Stop();
  bool isPlaying() const { return m_playing; }
  double time() const { return m_time; }

  void Update() override;

 private:
  void Evaluate();
  double m_time = 0.0;
  size_t m_nextSignal = 0;
  bool m_playing = false;
  bool m_finished = false;
};

}  // namespace Engine
