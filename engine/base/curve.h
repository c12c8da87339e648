#pragma once
// Keyframe curves drawn by designers: values over time, cubic Hermite between keys.

#include <cstddef>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  /// Slopes (value per unit of time) arriving at and leaving the key.
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys in any order; a key whose time is not finite or repeats an earlier one is dropped.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// Straight line from (t0, v0) to (t1, v1). Equal times give one key of value v1.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// From (t0, v0) to (t1, v1) with flat ends. Equal times give one key of value v1.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  /// The value v from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float v);

  /// Value at time t: the first key's value up to its time, the last key's from its time on,
  /// Hermite between; 0 without keys. A NaN time gives the first key's value.
  float Evaluate(float t) const;

  /// Inserts the key in time order and returns its index, or -1 (and changes nothing) when a
  /// key already sits at that time or the time is not finite.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
  /// Ignores an index out of range.
  void RemoveKey(int index);
  void ClearKeys() { m_keys.clear(); }

  int length() const { return static_cast<int>(m_keys.size()); }
  const std::vector<Keyframe>& keys() const { return m_keys; }
  const Keyframe& operator[](int index) const { return m_keys.at(static_cast<size_t>(index)); }

  /// {"keys":[{"time":..,"value":..,"inTangent":..,"outTangent":..}]}. Tangents may be left
  /// out (0). Throws std::invalid_argument naming the bad field ("keys[2].time: ...");
  /// repeated times and numbers beyond single precision are errors (ToJson writes a
  /// non-finite number as null, which reads back as an error).
  static AnimationCurve FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<Keyframe> m_keys;  // strictly increasing times
};

}  // namespace Engine
