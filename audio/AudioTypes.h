#pragma once
// Registers the audio and haptics component and asset types, and the sound handlers that
// buttons can bind ("Play", "PlayRandom" of PlayOneShotAudio).

#include "engine/object/type_registry_fwd.h"

void RegisterAudioTypes(Engine::TypeRegistry& r);
