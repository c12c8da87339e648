/*
 * Common base that links an object to its pillar and level. Subclasses that override Awake() or
 * OnDestroy() must call the base version, or the collider list is not kept up to date.
 */
#pragma once
// Everything that stands on a pillar: wheels and wedges.

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "game/board/Pillar.h"

class MillsObjects : public Engine::Behaviour {
 public:
  bool m_obstacle = false;
  Engine::Ref<Engine::GameObject> m_outline;
  bool m_place = false;
  // Index into the table of wheel levels; -1 for spawned wedges.
  int m_level = 0;
  Engine::Ref<Pillar> m_pillar;

  int Level() const { return m_level; }
  bool IsObstacle() const { return m_obstacle; }
  Pillar* GetPillar() const { return m_pillar.get(); }

  virtual void PlayAnimation(bool merge);
  // Sets the object's own flag and its pillar's together.
  void Placed(bool status);
  void AssignPillar(Pillar* pillar);
  void Assignlevel(int level, Pillar* pillar, bool merge);
  void ChangePosition(Pillar* pillar);
  void ShowOutline(bool show);

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(Engine::TypeBuilder<MillsObjects>& t);
};
