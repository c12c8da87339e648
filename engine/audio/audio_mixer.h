#pragma once
// The mixer's groups and snapshots. Groups form a tree (every group but the root routes into a
// parent listed before it); each has a volume in decibels. A snapshot is a named set of group
// volumes that the mixer moves to at once or over a time, advanced by the caller's clock.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Index of a group in the mixer's group list; NO_MIXER_GROUP sends a source past the mixer.
using MixerGroupId = int32_t;
inline constexpr MixerGroupId NO_MIXER_GROUP = -1;
using MixerSnapshotId = int32_t;
inline constexpr MixerSnapshotId NO_MIXER_SNAPSHOT = -1;

/// At or below this level a group is silent (linear 0).
inline constexpr float MIXER_MIN_DB = -80.0f;
inline constexpr float MIXER_MAX_DB = 20.0f;

float DecibelsToLinear(float db);
/// Linear 0 (and anything below the silence floor) gives MIXER_MIN_DB.
float LinearToDecibels(float linear);

struct AudioMixerGroupSettings {
  std::string name;
  MixerGroupId parent = NO_MIXER_GROUP;
  float volumeDb = 0.0f;
};

struct AudioMixerSnapshotSettings {
  std::string name;
  /// One volume per group, in the mixer's group order.
  std::vector<float> volumesDb;
};

struct AudioMixerSettings {
  std::vector<AudioMixerGroupSettings> groups;
  std::vector<AudioMixerSnapshotSettings> snapshots;

  /// The game's mixer: groups "Master", "Music", "SFX" (music and effects route into master) and
  /// snapshots "All", "None", "Music" (music only) and "SFX" (effects only).
  static AudioMixerSettings Default();
};

class AudioMixer {
 public:
  /// Throws std::invalid_argument naming the fault when the settings are malformed.
  explicit AudioMixer(AudioMixerSettings settings = AudioMixerSettings::Default());

  int GroupCount() const { return static_cast<int>(m_groups.size()); }
  const std::string& GroupName(MixerGroupId group) const { return m_groups.at(Index(group)).name; }
  MixerGroupId GroupParent(MixerGroupId group) const { return m_groups.at(Index(group)).parent; }
  /// NO_MIXER_GROUP when no group has that name.
  MixerGroupId FindGroup(std::string_view name) const;

  float VolumeDb(MixerGroupId group) const { return m_groups.at(Index(group)).volumeDb; }
  float VolumeLinear(MixerGroupId group) const { return DecibelsToLinear(VolumeDb(group)); }
  /// While a snapshot transition runs, it overwrites these on every Update.
  void SetVolumeDb(MixerGroupId group, float db);
  void SetVolumeLinear(MixerGroupId group, float linear) { SetVolumeDb(group, LinearToDecibels(linear)); }
  /// The group's own linear volume times those of every group it routes through.
  float EffectiveGain(MixerGroupId group) const;

  int SnapshotCount() const { return static_cast<int>(m_snapshots.size()); }
  const std::string& SnapshotName(MixerSnapshotId snapshot) const { return m_snapshots.at(SnapIndex(snapshot)).name; }
  MixerSnapshotId FindSnapshot(std::string_view name) const;
  /// Moves every group's decibel volume linearly to the snapshot's over `seconds`
  /// (at once when `seconds` <= 0). A new transition starts from the volumes of the moment.
  void TransitionTo(MixerSnapshotId snapshot, float seconds);
  /// The snapshot last moved to, or NO_MIXER_SNAPSHOT.
  MixerSnapshotId CurrentSnapshot() const { return m_current; }
  bool InTransition() const { return m_duration > 0.0; }

  /// Advances a running transition by `dt` seconds of the caller's clock.
  void Update(double dt);

 private:
  size_t Index(MixerGroupId group) const;
  size_t SnapIndex(MixerSnapshotId snapshot) const;
  void ApplyTransition();

  std::vector<AudioMixerGroupSettings> m_groups;
  std::vector<AudioMixerSnapshotSettings> m_snapshots;
  MixerSnapshotId m_current = NO_MIXER_SNAPSHOT;
  std::vector<float> m_fromDb;
  double m_elapsed = 0.0;
  double m_duration = 0.0;
};

}  // namespace Engine
