/*
 * Waking sets the frame rate; activation is then signalled when the SDK's init callback arrives
 * and again on each resume.
 */
#include "analytics/Analytics.h"

#include "engine/base/time.h"
#include "engine/device/social_sdk.h"

void Analytics::Awake() { Engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE); }

void Analytics::Start() {
  // The callback may come after this component is gone, so it tests a Ref first.
  Engine::Ref<Analytics> self(this);
  Engine::SocialSdk::Get().Init([self] {
    if (self) self->OnSdkInitialised();
  });
}

void Analytics::OnSdkInitialised() {
  if (Engine::SocialSdk::Get().IsInitialized()) Engine::SocialSdk::Get().ActivateApp();
}

void Analytics::OnApplicationPause(bool paused) {
  if (!paused && Engine::SocialSdk::Get().IsInitialized()) Engine::SocialSdk::Get().ActivateApp();
}
