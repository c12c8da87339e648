/*
 * Moves a playback clock through a recording and hands the blended pose to the registered object.
 * FixedUpdate or LateUpdate, as m_fixedUpdate selects, runs PlaybackStep, which advances m_time,
 * turns it into a sample index and fires the events of newly reached samples before it sends the
 * pose. m_lastFrame remembers how far events have fired; ResetPlayback sets it back together with
 * the clock.
 */
#include "kits/ghosts/GhostPlayer.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "kits/ghosts/GhostManager.h"

namespace TQGameplay {

void GhostPlayer::Reflect(Engine::TypeBuilder<GhostPlayer>& t) {
  t.Field("m_lerpTime", &GhostPlayer::m_lerpTime);
  t.Field("m_fixedUpdate", &GhostPlayer::m_fixedUpdate);
}

// GhostReset is static, so OnDestroy must remove the same binding, or a reset would call a
// destroyed player.
void GhostPlayer::Awake() { GhostReset += BasicDelegate::Handler::Bind<&GhostPlayer::ResetPlayback>(this); }
void GhostPlayer::OnDestroy() { GhostReset -= BasicDelegate::Handler::Bind<&GhostPlayer::ResetPlayback>(this); }

void GhostPlayer::SendGhostResetEvent() {
  if (GhostReset.HasSubscribers()) GhostReset.Send();
}

void GhostPlayer::ResetPlayback() {
  m_time = 0.0f;
  m_lastFrame = 0;
  // PlaybackStep fades in from this position. The rubber-banding setting is read just here, so a
  // change to it waits for the next reset.
  m_initialPos = transform()->position();
  m_doRubberBanding = GhostManager::RubberBandingOnPlay();
}

void GhostPlayer::Rewind(float timeToRewind) {
  // std::max would let a NaN through, and PlaybackStep could not advance from it.
  if (std::isnan(timeToRewind)) return;
  m_time = std::max(m_time - timeToRewind, 0.0f);
}

void GhostPlayer::SetSpeedModifier(float a) {
  if (!std::isfinite(a) || a < 0.0f) {
    Engine::Log::Warning("GhostPlayer: speed modifier ", a, " refused (it must be finite and not negative)");
    return;
  }
  m_topSpeedModifier = a;
}

void GhostPlayer::FixedUpdate() {
  if (m_fixedUpdate) PlaybackStep(Engine::Time::fixedDeltaTime());
}
void GhostPlayer::LateUpdate() {
  if (!m_fixedUpdate) PlaybackStep(Engine::Time::deltaTime());
}

void GhostPlayer::PlaybackStep(float stepLength) {
  IGhostPlayer* ai = m_aiController.get();
  if (!m_ghostData || !ai || !ai->IsMoving()) return;
  m_rubberBandSpeedControl = (m_doRubberBanding ? ai->RubberBandingValue() : 1.0f) * m_topSpeedModifier;

  // Held here: an event handler may start another recording or drop this one.
  const std::shared_ptr<const GhostData> playing = m_ghostData;
  const GhostData& data = *playing;
  const auto frameCount = static_cast<int64_t>(data.m_frames.size());
  // Past the end every time means the same thing, so the time is kept between 0 and just
  // past the last sample before it becomes an index; a step that is not a number is no step.
  const double end = static_cast<double>(frameCount) / data.m_frameRate;
  const double advanced = static_cast<double>(m_time) + static_cast<double>(m_rubberBandSpeedControl) * stepLength;
  if (!std::isnan(advanced)) m_time = static_cast<float>(std::clamp(advanced, 0.0, end));

  const double t = static_cast<double>(m_time) * data.m_frameRate;
  // A pose needs sample i and the one after it, so 31 samples at 30 per second end at 1 s, and a
  // recording of one sample or none ends on the first step. The pointer is cleared before
  // Finish(), so a recording started from there is kept.
  if (!(t < static_cast<double>(frameCount - 1))) {
    m_ghostData.reset();
    ai->Finish();
    return;
  }
  const int i = static_cast<int>(t);
  const std::vector<Metadata>* values = nullptr;
  if (i > m_lastFrame) {
    FireEvents(i);
    if (m_ghostData != playing) return;
    values = data.m_frames[static_cast<size_t>(i)].MetadataOrNull();
  }
  const Frame& a = data.m_frames[static_cast<size_t>(i)];
  const Frame& b = data.m_frames[static_cast<size_t>(i) + 1];
  const auto u = static_cast<float>(t - i);
  Engine::Vector3 position = Engine::Vector3::Lerp(a.position, b.position, u);
  const Engine::Quaternion rotation = Engine::Quaternion::Lerp(a.rotation, b.rotation, u);
  // With a fade of 3 s, the position at 1.5 s is halfway between the two. A fade time of 0 never
  // reaches the division.
  if (m_time < m_lerpTime) position = Engine::Vector3::Lerp(m_initialPos, position, m_time / m_lerpTime);
  ai->SetRecordData(position, rotation, values);
}

void GhostPlayer::FireEvents(int upToFrame) {
  const std::shared_ptr<const GhostData> data = m_ghostData;
  for (int k = m_lastFrame + 1; k <= upToFrame; ++k) {
    const Frame& f = data->m_frames[static_cast<size_t>(k)];
    const auto mask = static_cast<uint32_t>(f.events);
    // Bit n stands for event n: a mask of 5 fires 0, then 2.
    for (int bit = 0; bit < 32; ++bit) {
      IGhostPlayer* ai = m_aiController.get();
      if (ai && (mask & (uint32_t{1} << bit))) ai->TriggerEvent(bit, f.MetadataOrNull());
    }
  }
  m_lastFrame = upToFrame;
}

}  // namespace TQGameplay
