#include "game/board/HitCollider.h"

#include "engine/object/game_object.h"
#include "game/board/Mills.h"

// Found when it first becomes active, among its parents (the wheel is the blade's ancestor).
void HitCollider::Awake() { m_movingMills = Engine::Ref<Engine::Behaviour>(GetComponentInParent<Mills>()); }

Mills* HitCollider::movingMills() const { return static_cast<Mills*>(m_movingMills.get()); }

void HitCollider::Hit() {
  if (Mills* m = movingMills()) m->ApplyForce();
}
