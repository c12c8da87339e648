#pragma once
// Replays one recording in game time: interpolates between samples, fades in from the
// player's own start position during the first LerpTime() seconds, fires the recorded events
// and tells its driven object when the recording ends.

#include <memory>

#include "engine/base/event.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "kits/common/InterfaceRef.h"
#include "kits/ghosts/GhostData.h"
#include "kits/ghosts/IGhostPlayer.h"

namespace TQGameplay {

class GhostPlayer : public Engine::Behaviour {
 public:
  using BasicDelegate = Engine::Event<>;
  /// Raised by SendGhostResetEvent(): every ghost player resets.
  static inline BasicDelegate GhostReset;

  void RegisterAIController(IGhostPlayer* ai) { m_aiController = ai; }
  /// Playback begins at the player's current time (0 for a fresh or reset player).
  void StartPlayback(std::shared_ptr<const GhostData> ghostData) { m_ghostData = std::move(ghostData); }
  /// Moves the playback time back (not below 0); the events already fired stay fired.
  void Rewind(float timeToRewind);
  /// A further factor on the playback rate; refused unless finite and not negative.
  void SetSpeedModifier(float a);
  static void SendGhostResetEvent();

  /// One playback step of `stepLength` seconds (the fixed step or the frame's length).
  void PlaybackStep(float stepLength);
  void ResetPlayback();

  float LerpTime() const { return m_lerpTime; }
  void SetLerpTime(float t) { m_lerpTime = t; }
  void SetFixedUpdate(bool on) { m_fixedUpdate = on; }
  bool isPlaying() const { return m_ghostData != nullptr; }
  float playbackTime() const { return m_time; }
  int lastFrame() const { return m_lastFrame; }
  float playbackRate() const { return m_rubberBandSpeedControl; }

  static void Reflect(Engine::TypeBuilder<GhostPlayer>& t);

 protected:
  void Awake() override;
  void Start() override { ResetPlayback(); }
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void FireEvents(int upToFrame);

  InterfaceRef<IGhostPlayer> m_aiController;
  std::shared_ptr<const GhostData> m_ghostData;
  Engine::Vector3 m_initialPos;
  float m_rubberBandSpeedControl = 1.0f;
  float m_time = 0.0f;
  int m_lastFrame = 0;
  float m_topSpeedModifier = 1.0f;
  float m_lerpTime = 3.0f;
  bool m_fixedUpdate = true;
  bool m_doRubberBanding = false;
};

}  // namespace TQGameplay
