#include "devtools/debugdraw/KillMePlease.h"

#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace TQTools {

void KillMePlease::Awake() {
  if (m_onAwake) StartCoroutine(KillAfter(m_killTime));
}

void KillMePlease::Start() {
  if (!m_onAwake) StartCoroutine(KillAfter(m_killTime));
}

Engine::Routine KillMePlease::KillAfter(float seconds) {
  if (seconds > 0.0f) co_await Engine::WaitForSeconds(seconds);
  Engine::Destroy(gameObject());
}

}  // namespace TQTools
