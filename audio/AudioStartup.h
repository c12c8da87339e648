#pragma once
// The hub's start-up steps for audio and haptics.

#include <memory>

#include "audio/AudioManager.h"
#include "audio/HapticsManager.h"
#include "engine/object/transform.h"

namespace TQAudio {

/// A manager initialised with `del` and set as the hub's audio. The caller keeps it for the
/// run and calls its Start once the first scene's objects exist.
std::unique_ptr<AudioManager> CreateHubAudioManager(AudioManager::IDelegate* del);

}  // namespace TQAudio

namespace TQHaptics::Haptics {

/// An object "Haptics" under `parent`, kept across scene loads, with a manager initialised with
/// `backend` (the desktop one when null) and set as the hub's haptics.
HapticsManager* CreateHubHapticsManager(Engine::Transform* parent, std::unique_ptr<HapticsBase> backend = nullptr);

}  // namespace TQHaptics::Haptics
