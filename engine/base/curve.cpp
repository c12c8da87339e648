/*
 * Builds, edits, evaluates and serialises curves made of keyframes joined by cubic Hermite
 * segments. The constructor and AddKey keep the keys finite in time, strictly increasing and free
 * of repeated times, and Evaluate relies on that for its binary search and its division. FromJson
 * reports malformed input by throwing std::invalid_argument, whereas the constructor quietly drops
 * unusable keys.
 */
#include "engine/base/curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/charconv.h"

namespace Engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

AnimationCurve TwoKeys(float t0, float v0, float t1, float v1, float tangent) {
  // Handled apart because the constructor would keep the first of two keys at the same time,
  // giving v0; here v1 wins.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v1, 0.0f, 0.0f}});
  return AnimationCurve({Keyframe{t0, v0, tangent, tangent}, Keyframe{t1, v1, tangent, tangent}});
}

[[noreturn]] void Bad(const std::string& field, const std::string& problem) {
  throw std::invalid_argument("AnimationCurve: " + field + ": " + problem);
}

// An absent optional field reads as 0, but one that is present with the wrong type still throws.
float ReadNumber(const nlohmann::json& key, const char* name, size_t index, bool required) {
  const std::string field = "keys[" + std::to_string(index) + "]." + name;
  auto it = key.find(name);
  if (it == key.end()) {
    if (required) Bad(field, "missing");
    return 0.0f;
  }
  if (!it->is_number()) Bad(field, "expected a number, got " + it->dump());
  const double v = it->get<double>();
  // From halfway between the largest float and 2^128 on, the nearest float is infinity.
  constexpr double FLOAT_OVERFLOW = 0x1.ffffffp127;
  // Written as a negated less-than so that NaN, which fails each comparison, is refused too.
  if (!(std::fabs(v) < FLOAT_OVERFLOW)) Bad(field, "out of single-precision range: " + it->dump());
  return static_cast<float>(v);
}

// The double nearest the float's shortest decimal text, so files read 0.1 and not
// 0.10000000149011612; it converts back to the same float.
double Readable(float f) {
  char buf[32];
  auto text = ToChars(buf, buf + sizeof buf, f);
  double d = 0.0;
  FromChars(buf, text.ptr, d);
  return d;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  // Must run before the sort: a NaN time compares false with everything and would break the
  // ordering that sorting requires.
  std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
  // Stability decides which duplicate survives: of keys given as (time 1, value 5) and (time 1,
  // value 9), the one with value 5 stays first and unique keeps it.
  std::stable_sort(keys.begin(), keys.end(), EarlierKey);
  auto last = std::unique(keys.begin(), keys.end(),
                          [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; });
  keys.erase(last, keys.end());
  m_keys = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  return TwoKeys(t0, v0, t1, v1, t0 == t1 ? 0.0f : (v1 - v0) / (t1 - t0));
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return TwoKeys(t0, v0, t1, v1, 0.0f);
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) { return TwoKeys(t0, v, t1, v, 0.0f); }

float AnimationCurve::Evaluate(float t) const {
  if (m_keys.empty()) return 0.0f;
  const Keyframe& first = m_keys.front();
  const Keyframe& last = m_keys.back();
  // The negated test also sends a NaN t here, so the search below sees only times strictly inside
  // the curve.
  if (!(t > first.time)) return first.value;
  if (t >= last.time) return last.value;

  // First key later than t; there is one, and one before it, by the tests above.
  auto next = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                               [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  // Never zero, since neighbouring keys have different times.
  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. For Linear(0, 0, 2,
  // 10) at t = 0.5, s is 0.25 and both tangents are 5: 1.40625 + 1.5625 - 0.46875 = 2.5, on the
  // straight line. EaseInOut with the same arguments has zero tangents and gives 1.5625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// Returns the new key's index, or -1 when the time is not finite or already taken; the existing
// key is then left as it was. Indices of later keys move up by one.
int AnimationCurve::AddKey(const Keyframe& key) {
  if (!std::isfinite(key.time)) return -1;
  auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key, EarlierKey);
  if (at != m_keys.end() && at->time == key.time) return -1;
  const auto index = at - m_keys.begin();
  m_keys.insert(at, key);
  return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  m_keys.erase(m_keys.begin() + index);
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) Bad("curve", "expected an object with \"keys\", got " + j.dump());
  auto it = j.find("keys");
  if (it == j.end()) Bad("keys", "missing");
  if (!it->is_array()) Bad("keys", "expected an array, got " + it->dump());

  std::vector<Keyframe> keys;
  keys.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& k = (*it)[i];
    if (!k.is_object()) Bad("keys[" + std::to_string(i) + "]", "expected an object, got " + k.dump());
    keys.push_back(Keyframe{ReadNumber(k, "time", i, true), ReadNumber(k, "value", i, true),
                            ReadNumber(k, "inTangent", i, false), ReadNumber(k, "outTangent", i, false)});
  }
  // Sorts indices instead of keys, so an error can name positions in the input. Times 0, 2, 0 give
  // the order 0, 2, 1, and keys[2] is reported as repeating keys[0]. This has to precede the
  // constructor, which would drop the duplicate silently.
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
  for (size_t n = 1; n < order.size(); ++n) {
    if (keys[order[n]].time == keys[order[n - 1]].time)
      Bad("keys[" + std::to_string(order[n]) + "].time",
          "repeats the time of keys[" + std::to_string(order[n - 1]) + "]");
  }
  return AnimationCurve(std::move(keys));
}

nlohmann::json AnimationCurve::ToJson() const {
  nlohmann::json keys = nlohmann::json::array();
  for (const Keyframe& k : m_keys) {
    keys.push_back({{"time", Readable(k.time)},
                    {"value", Readable(k.value)},
                    {"inTangent", Readable(k.inTangent)},
                    {"outTangent", Readable(k.outTangent)}});
  }
  return nlohmann::json{{"keys", std::move(keys)}};
}

}  // namespace Engine
