#pragma once
// The washing rig: holds the dirty object, its wetness (which dries by a fixed share every
// frame), the drops and the splats, and hands the wet look to the object's materials. It
// registers itself with the session controller, where the nozzle and the projector find it.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "game/cleaning/DirtyObject.h"
#include "game/cleaning/DoSplats.h"
#include "game/cleaning/Drips.h"

class DirtyObjectRig : public Engine::Behaviour {
 public:
  Engine::Ref<Drips> m_drips;
  float m_wetnessReductionRate = 0.98f;
  Engine::Ref<DoSplats> m_splatQuad;
  Engine::Ref<DirtyObject> m_dirtyObject;

  /// The rig of the running session, or null when none is registered.
  static DirtyObjectRig* Current();
  /// "_Wetness" of the object's materials at that wetness: 0.9 dry, 1 soaked.
  static float WetnessShaderValue(float wetness);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

  /// Moves the wetness towards 1, critically damped over 0.1 s.
  void MakeMoreWet();
  /// Turns the dirty object by `dQ` in world space.
  void RotateObject(Engine::Quaternion dQ);

  DirtyObject* GetDirtyObject() const { return m_dirtyObject.get(); }
  std::vector<Engine::Collider*> GetAllColliders() const;
  float wetness() const { return m_wetness; }
  void SetWetness(float w) { m_wetness = w; }

  static void Reflect(Engine::TypeBuilder<DirtyObjectRig>& t);

 private:
  float m_wetness = 0.0f;
  float m_wetVel = 0.0f;
  bool m_handedDripPositions = false;
};
