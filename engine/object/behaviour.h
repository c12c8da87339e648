#pragma once
// Scripted components. The lifecycle, in the order the engine calls it:
//   Awake       once, when the object is first active in the hierarchy
//   OnEnable    each time the behaviour becomes enabled and active
//   Start       once, before the first Update (or FixedUpdate)
//   FixedUpdate each fixed step;  Update, LateUpdate each frame
//   OnDisable   each time it stops being enabled and active
//   OnDestroy   once, when destroyed (only if it was awoken)
// Application notifications (pause, focus, quit) reach every live behaviour.

#include <exception>
#include <string>

#include "engine/object/component.h"
#include "engine/object/routine.h"

namespace Engine {

class Behaviour : public Component {
 public:
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  RoutineHandle StartCoroutine(Routine r);
  void StopCoroutine(const RoutineHandle& h);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  bool awoken() const { return m_awoken; }
  bool started() const { return m_started; }

 private:
  friend class World;
  friend class WorldInternal;
  friend class GameObject;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool m_destroyed = false;
};

/// Logs an exception that escaped `what` (a callback, routine or handler) of `c`, naming its
/// object and component type, and disables `c` when it is a behaviour, so the rest of the game
/// goes on.
void ReportBehaviourFault(Component* c, const std::string& what, const std::string& message);

/// Runs `callback` on behalf of `c`; an exception escaping it is reported as above. False
/// when it threw.
template <typename F>
bool RunGuarded(Component* c, const char* what, F&& callback) {
  try {
    callback();
    return true;
  } catch (const std::exception& e) {
    ReportBehaviourFault(c, what, e.what());
  } catch (...) {
    ReportBehaviourFault(c, what, "an exception of unknown type");
  }
  return false;
}

}  // namespace Engine
