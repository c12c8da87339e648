#pragma once
// The launch component of the first scene: fixes the frame rate and reports app activations
// to the social network's SDK (on a desktop the SDK is a stand-in that never initialises, so
// nothing is reported).

#include "engine/object/behaviour.h"

class Analytics : public Engine::Behaviour {
 public:
  static constexpr int TARGET_FRAME_RATE = 60;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  void OnSdkInitialised();
};
