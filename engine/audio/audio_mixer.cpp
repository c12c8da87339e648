/*
 * Keeps a tree of volume groups and fades their levels between snapshots. The groups lie in a flat
 * list, parents before children, and each snapshot holds one level per group in the same order;
 * the constructor rejects settings that break either rule. TransitionTo records the current levels
 * as the start of a fade, and Update moves it on by elapsed time.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

float DecibelsToLinear(float db) {
  // Written as a negated test so that NaN also gives silence. The floor itself maps to exactly 0;
  // above it, -20 dB gives 10^-1 = 0.1.
  if (!(db > MIXER_MIN_DB)) return 0.0f;
  return std::pow(10.0f, std::min(db, MIXER_MAX_DB) / 20.0f);
}

float LinearToDecibels(float linear) {
  // Zero, negative and NaN input has no usable logarithm and becomes the floor.
  if (!(linear > 0.0f)) return MIXER_MIN_DB;
  return std::clamp(20.0f * std::log10(linear), MIXER_MIN_DB, MIXER_MAX_DB);
}

AudioMixerSettings AudioMixerSettings::Default() {
  AudioMixerSettings s;
  s.groups = {{"Master", NO_MIXER_GROUP, 0.0f}, {"Music", 0, 0.0f}, {"SFX", 0, 0.0f}};
  // Volumes follow the group order Master, Music, SFX, so the "Music" snapshot silences only the
  // third.
  s.snapshots = {{"All", {0.0f, 0.0f, 0.0f}},
                 {"None", {0.0f, MIXER_MIN_DB, MIXER_MIN_DB}},
                 {"Music", {0.0f, 0.0f, MIXER_MIN_DB}},
                 {"SFX", {0.0f, MIXER_MIN_DB, 0.0f}}};
  return s;
}

AudioMixer::AudioMixer(AudioMixerSettings settings)
    : m_groups(std::move(settings.groups)), m_snapshots(std::move(settings.snapshots)) {
  if (m_groups.empty()) throw std::invalid_argument("audio mixer: no groups");
  for (size_t i = 0; i < m_groups.size(); ++i) {
    auto& g = m_groups[i];
    if (g.name.empty()) throw std::invalid_argument("audio mixer: group " + std::to_string(i) + " has no name");
    // Parents come first, so one pass from the back mixes every child before its parent.
    if (g.parent != NO_MIXER_GROUP && (g.parent < 0 || static_cast<size_t>(g.parent) >= i)) {
      throw std::invalid_argument("audio mixer: group '" + g.name + "' routes into " + std::to_string(g.parent) +
                                  ", which is not a group listed before it");
    }
    g.volumeDb = std::clamp(g.volumeDb, MIXER_MIN_DB, MIXER_MAX_DB);
  }
  // ApplyTransition indexes these volumes by group without a check, so the sizes must agree here.
  for (auto& s : m_snapshots) {
    if (s.volumesDb.size() != m_groups.size()) {
      throw std::invalid_argument("audio mixer: snapshot '" + s.name + "' has " + std::to_string(s.volumesDb.size()) +
                                  " volumes for " + std::to_string(m_groups.size()) + " groups");
    }
    for (float& v : s.volumesDb) v = std::clamp(v, MIXER_MIN_DB, MIXER_MAX_DB);
  }
}

size_t AudioMixer::Index(MixerGroupId group) const {
  if (group < 0 || static_cast<size_t>(group) >= m_groups.size()) {
    throw std::out_of_range("audio mixer: no group " + std::to_string(group));
  }
  return static_cast<size_t>(group);
}

size_t AudioMixer::SnapIndex(MixerSnapshotId snapshot) const {
  if (snapshot < 0 || static_cast<size_t>(snapshot) >= m_snapshots.size()) {
    throw std::out_of_range("audio mixer: no snapshot " + std::to_string(snapshot));
  }
  return static_cast<size_t>(snapshot);
}

MixerGroupId AudioMixer::FindGroup(std::string_view name) const {
  for (size_t i = 0; i < m_groups.size(); ++i) {
    if (m_groups[i].name == name) return static_cast<MixerGroupId>(i);
  }
  return NO_MIXER_GROUP;
}

MixerSnapshotId AudioMixer::FindSnapshot(std::string_view name) const {
  for (size_t i = 0; i < m_snapshots.size(); ++i) {
    if (m_snapshots[i].name == name) return static_cast<MixerSnapshotId>(i);
  }
  return NO_MIXER_SNAPSHOT;
}

void AudioMixer::SetVolumeDb(MixerGroupId group, float db) {
  // NaN is caught first because std::clamp would let it through.
  m_groups.at(Index(group)).volumeDb = std::isnan(db) ? MIXER_MIN_DB : std::clamp(db, MIXER_MIN_DB, MIXER_MAX_DB);
}

float AudioMixer::EffectiveGain(MixerGroupId group) const {
  float gain = 1.0f;
  // Gains multiply up to the root: 0.5 inside 0.5 gives 0.25. The walk ends because a parent's
  // index is always lower than its child's.
  for (MixerGroupId g = group; g != NO_MIXER_GROUP; g = m_groups.at(Index(g)).parent) gain *= VolumeLinear(g);
  return gain;
}

void AudioMixer::TransitionTo(MixerSnapshotId snapshot, float seconds) {
  // Called for its exception: a bad id throws before any state changes.
  SnapIndex(snapshot);
  m_current = snapshot;
  m_fromDb.resize(m_groups.size());
  // Starting from the present levels lets a new transition interrupt a running one without a jump.
  for (size_t i = 0; i < m_groups.size(); ++i) m_fromDb[i] = m_groups[i].volumeDb;
  m_elapsed = 0.0;
  m_duration = seconds > 0.0f ? seconds : 0.0;
  ApplyTransition();
}

void AudioMixer::Update(double dt) {
  if (m_duration <= 0.0 || !(dt > 0.0)) return;
  m_elapsed += dt;
  ApplyTransition();
}

void AudioMixer::ApplyTransition() {
  const auto& target = m_snapshots[static_cast<size_t>(m_current)].volumesDb;
  // The fade is linear in decibels: 0.5 s into 2 s gives t = 0.25, so 0 to -40 dB stands at -10.
  const double t = m_duration > 0.0 ? std::min(1.0, m_elapsed / m_duration) : 1.0;
  for (size_t i = 0; i < m_groups.size(); ++i) {
    // The end value is set exactly, not reached through rounding.
    m_groups[i].volumeDb = t >= 1.0 ? target[i] : static_cast<float>(m_fromDb[i] + (target[i] - m_fromDb[i]) * t);
  }
  // Zero marks the fade as finished, so Update no longer overwrites levels set by SetVolumeDb.
  if (t >= 1.0) m_duration = 0.0;
}

}  // namespace Engine
