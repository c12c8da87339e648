/*
 * Reads timelines from JSON and plays them on a clock advanced by Time::deltaTime. FromJson checks
 * every field and flattens the tracks into one list of clips and one of signals sorted by time;
 * Load adds the file handling around it. TimelinePlayer::Update moves the time on and calls
 * Evaluate, which places the clip targets and sends the signals reached so far. m_nextSignal is
 * the index of the first unsent signal and only moves forward until Stop, which is why the signals
 * must be sorted.
 */
#include "engine/timeline/timeline.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace Engine {

namespace {

// contains() is false on anything but an object, so a clip written as a plain number fails here
// with the same message as a missing key. The key is tested before it is read, since reading a
// missing key of a const document is undefined.
double Number(const nlohmann::json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_number() || !std::isfinite(j[key].get<double>()))
    throw std::invalid_argument("timeline " + where + ": '" + key + "' must be a number");
  return j[key].get<double>();
}

Vector3 Point(const nlohmann::json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() != 3)
    throw std::invalid_argument("timeline " + where + ": '" + key + "' must be [x, y, z]");
  Vector3 v;
  // Lets the loop write the array's elements to x, y and z in turn.
  float* out[3] = {&v.x, &v.y, &v.z};
  for (size_t i = 0; i < 3; ++i) {
    if (!j[key][i].is_number()) throw std::invalid_argument("timeline " + where + ": '" + key + "' must be numbers");
    *out[i] = j[key][i].get<float>();
  }
  return v;
}

// An empty string is refused just like a missing one.
std::string Text(const nlohmann::json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
    throw std::invalid_argument("timeline " + where + ": '" + key + "' must be a name");
  return j[key].get<std::string>();
}

}  // namespace

TimelineAsset TimelineAsset::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("timeline: not a JSON object");
  TimelineAsset a;
  a.duration = Number(j, "duration", "");
  if (a.duration <= 0.0) throw std::invalid_argument("timeline: 'duration' must be above 0");
  if (!j.contains("tracks") || !j["tracks"].is_array()) throw std::invalid_argument("timeline: 'tracks' must be a list");
  // Tracks leave no trace in the asset beyond order: clips are appended track by track, and
  // Evaluate applies them in that order.
  for (size_t t = 0; t < j["tracks"].size(); ++t) {
    const nlohmann::json& track = j["tracks"][t];
    const std::string where = "track " + std::to_string(t);
    const std::string type = track.is_object() ? track.value("type", "") : "";
    if (type == "clip") {
      if (!track.contains("clips") || !track["clips"].is_array()) throw std::invalid_argument("timeline " + where + ": 'clips' must be a list");
      for (const auto& c : track["clips"]) {
        TimelineMoveClip clip{Text(c, "target", where), Number(c, "start", where), Number(c, "duration", where),
                              Point(c, "from", where), Point(c, "to", where)};
        // The duration must be above 0 because Evaluate divides by it. A clip may run past the
        // timeline's end and is then cut off: start 3 and duration 2 in a timeline of 4 stops
        // halfway.
        if (clip.start < 0 || clip.duration <= 0) throw std::invalid_argument("timeline " + where + ": a clip needs start >= 0 and duration > 0");
        a.clips.push_back(std::move(clip));
      }
    } else if (type == "signal") {
      if (!track.contains("signals") || !track["signals"].is_array()) throw std::invalid_argument("timeline " + where + ": 'signals' must be a list");
      for (const auto& s : track["signals"]) {
        TimelineSignal signal{Number(s, "time", where), Text(s, "name", where)};
        // A signal exactly at the duration is allowed, and Update's clamp makes sure it is
        // reached.
        if (signal.time < 0 || signal.time > a.duration) throw std::invalid_argument("timeline " + where + ": a signal lies outside 0..duration");
        a.signals.push_back(std::move(signal));
      }
    } else {
      throw std::invalid_argument("timeline " + where + ": 'type' must be \"clip\" or \"signal\"");
    }
  }
  // Stable, so signals with equal times are sent in file order.
  std::stable_sort(a.signals.begin(), a.signals.end(), [](const TimelineSignal& x, const TimelineSignal& y) { return x.time < y.time; });
  return a;
}

TimelineAsset TimelineAsset::Load(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw std::runtime_error("timeline " + file.string() + ": cannot read (" + ec.message() + ")");
  // Checked before reading, so an oversized file is not pulled into memory. Exactly 1 << 20 =
  // 1048576 bytes still passes.
  if (size > MAX_FILE_BYTES) throw std::runtime_error("timeline " + file.string() + ": larger than 1 MiB");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, bad text gives a discarded value, which the next line tests.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) throw std::runtime_error("timeline " + file.string() + ": not valid JSON");
  try {
    return FromJson(j);
  } catch (const std::invalid_argument& e) {
    // Field errors become runtime_error with the file name in front, the same type as the other
    // failures here.
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

void TimelinePlayer::Play() {
  if (!asset) return;
  // A finished player rewinds, while a paused one keeps its time and goes on from there.
  if (m_finished) Stop();
  m_playing = true;
  // Applies the current moment at once, so clips and signals at time 0 do not wait for the first
  // Update.
  Evaluate();
}

// Resets only the player. Objects stay where the clips last put them.
void TimelinePlayer::Stop() {
  m_playing = false;
  m_finished = false;
  m_time = 0.0;
  m_nextSignal = 0;
}

// The asset must be set; both callers test it. Clips not yet begun leave their target alone, and
// finished ones keep holding it at its end point. When two begun clips share a target, the later
// one in the list wins.
void TimelinePlayer::Evaluate() {
  for (const TimelineMoveClip& c : asset->clips) {
    if (m_time < c.start) continue;
    // Looked up by name each time, so a target may appear or vanish during playback.
    GameObject* target = World::Get().Find(c.target);
    if (!target) continue;
    // With start 1 and duration 2, time 2 gives 0.5, and from time 3 on the value stays at 1.
    const auto t = static_cast<float>(std::min(1.0, (m_time - c.start) / c.duration));
    target->transform()->SetPosition(Vector3::Lerp(c.from, c.to, t));
  }
  // Signals are said once each, in order, when playback reaches them.
  while (m_nextSignal < asset->signals.size() && asset->signals[m_nextSignal].time <= m_time)
    onSignal.Send(asset->signals[m_nextSignal++].name);
}

void TimelinePlayer::Update() {
  if (!m_playing || !asset) return;
  // Clamped so the last step lands exactly on the end: 3.9 plus 0.2 in a timeline of 4 gives 4.
  m_time = std::min(asset->duration, m_time + static_cast<double>(Time::deltaTime()));
  Evaluate();
  // Tested after Evaluate, so the final positions and signals are applied before playback ends.
  // The time stays at the end until Stop or the next Play.
  if (m_time >= asset->duration) {
    m_playing = false;
    m_finished = true;
  }
}

}  // namespace Engine
