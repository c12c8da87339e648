/*
 * Creates the audio and haptics managers, initialises each and only then hands it to the hub, so
 * users of the hub find it ready. The hub gets a plain pointer: the audio manager belongs to the
 * caller, the haptics manager to its game object.
 */
#include "audio/AudioStartup.h"

#include "core/Ostrum.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"

namespace TQAudio {

std::unique_ptr<AudioManager> CreateHubAudioManager(AudioManager::IDelegate* del) {
  auto manager = std::make_unique<AudioManager>();
  manager->Initialise(del);
  if (auto* hub = Ostrum::Instance()) hub->SetAudio(manager.get());
  return manager;
}

}  // namespace TQAudio

namespace TQHaptics::Haptics {

HapticsManager* CreateHubHapticsManager(Engine::Transform* parent, std::unique_ptr<HapticsBase> backend) {
  Engine::GameObject* go = Engine::GameObject::Create("Haptics", parent);
  Engine::SceneManager::DontDestroyOnLoad(go);
  auto* manager = go->AddComponent<HapticsManager>();
  if (backend) manager->Initialise(std::move(backend));
  else manager->Initialise();
  if (auto* hub = Ostrum::Instance()) hub->SetHaptics(manager);
  return manager;
}

}  // namespace TQHaptics::Haptics
