/*
 * Binds type names and button handler names, as strings, to the C++ classes and member functions
 * behind them.
 */
#include "audio/AudioTypes.h"

#include "audio/AudioAutoButton.h"
#include "audio/AudioChannel.h"
#include "audio/AudioInterface.h"
#include "audio/HapticsManager.h"
#include "audio/PlayOneShotAudio.h"
#include "core/audio/AudioSoundList.h"
#include "engine/object/type_registry.h"
#include "engine/ui/ui_event.h"

void RegisterAudioTypes(Engine::TypeRegistry& r) {
  using namespace TQAudio;
  r.Asset<AudioSoundList>("AudioSoundList");
  r.Component<AudioChannel>("AudioChannel");
  r.Component<Interface::AudioInterface>("AudioInterface");
  r.Component<PlayOneShotAudio>("PlayOneShotAudio");
  r.Component<AudioAutoButton>("AudioAutoButton");
  r.Component<TQHaptics::Haptics::HapticsManager>("HapticsManager");
  // The handler name is a separate string: renaming the member function leaves it unchanged, while
  // changing the string affects the buttons bound to it.
  Engine::UiHandlers::Register<PlayOneShotAudio>("Play", &PlayOneShotAudio::Play);
  Engine::UiHandlers::Register<PlayOneShotAudio>("PlayRandom", &PlayOneShotAudio::PlayRandom);
}
