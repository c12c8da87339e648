/*
 * Subscribes to the level-completed event when the hub initialises the service, and on each event
 * notes and logs the level just finished. The delegate holds a raw this, so the destructor removes
 * the same binding.
 */
#include "core/hub/AttributionManager.h"

#include "core/Progress.h"
#include "core/Tarquel.h"
#include "engine/base/log.h"

namespace TQCore {

void AttributionManager::Initialise() {
  HubService::Initialise();
  TQGameCore::Events::GameCoreEvents::LevelCompleted +=
      Engine::Delegate<void()>::Bind<&AttributionManager::OnLevelCompleted>(this);
}

AttributionManager::~AttributionManager() {
  TQGameCore::Events::GameCoreEvents::LevelCompleted -=
      Engine::Delegate<void()>::Bind<&AttributionManager::OnLevelCompleted>(this);
}

void AttributionManager::OnLevelCompleted() {
  // With CurrentLevel() at 8, this stores 7: the counter is taken to have moved on before the
  // event arrives.
  m_lastLevel = Tarquel::CurrentLevel() - 1;
  Engine::Log::Debug("attribution: level ", m_lastLevel, " achieved (report kept on the device)");
}

}  // namespace TQCore
