/*
 * Starts one countdown that ends by destroying the object. Awake and Start test the flag in
 * opposite senses, so just one of them starts it unless the flag changes in between.
 */
#include "devtools/debugdraw/KillMePlease.h"

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace TQTools {

void KillMePlease::Awake() {
  if (m_onAwake) StartCoroutine(KillAfter(m_killTime));
}

void KillMePlease::Start() {
  if (!m_onAwake) StartCoroutine(KillAfter(m_killTime));
}

Engine::Routine KillMePlease::KillAfter(float seconds) {
  // A delay of zero or less goes on without this wait.
  if (seconds > 0.0f) co_await Engine::WaitForSeconds(seconds);
  Engine::Destroy(gameObject());
}

void KillMePlease::Reflect(Engine::TypeBuilder<KillMePlease>& t) {
  t.Field("m_onAwake", &KillMePlease::m_onAwake);
  t.Field("m_killTime", &KillMePlease::m_killTime);
}

}  // namespace TQTools
