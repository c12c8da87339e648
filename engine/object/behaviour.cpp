/*
 * Switches behaviours on and off, passes their coroutines to the scheduler and deals with their
 * failures. A reported failure is logged, then the behaviour's routines are stopped and it is
 * disabled through the same SetEnabled that other callers use.
 */
#include "engine/object/behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/routine_scheduler.h"
#include "engine/object/type_registry.h"
#include "engine/object/world_internal.h"

namespace Engine {

void Behaviour::SetEnabled(bool e) {
  if (m_enabled == e) return;
  m_enabled = e;
  // The flag is kept even when the object is inactive or gone, but the world is told only about a
  // live behaviour in an active hierarchy.
  if (!IsAlive() || !gameObject()->activeInHierarchy()) return;
  if (e) WorldInternal::EnableBehaviour(this);
  else WorldInternal::DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const { return m_enabled && gameObject() && gameObject()->activeInHierarchy(); }

RoutineHandle Behaviour::StartCoroutine(Routine r) { return RoutineScheduler::Start(this, std::move(r)); }
void Behaviour::StopCoroutine(const RoutineHandle& h) { RoutineScheduler::Stop(h); }
void Behaviour::StopAllCoroutines() { RoutineScheduler::StopAllOf(this); }

// ---- faults ----

namespace {
std::string ComponentTypeName(const Component* c) {
  if (const TypeInfo* t = TypeRegistry::Get().FindByObject(c)) return t->name;
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : typeid(*c).name();
}
}  // namespace

void ReportBehaviourFault(Component* c, const std::string& what, const std::string& message) {
  if (!c) {
    Log::Error(what, " failed: ", message);
    return;
  }
  // A destroyed component is still logged, but without touching its object, and nothing is
  // disabled.
  const bool alive = c->IsAlive() && c->gameObject();
  const std::string object = alive ? c->gameObject()->name() : std::string("(destroyed)");
  auto* b = dynamic_cast<Behaviour*>(c);
  Log::Error("object '", object, "', component ", ComponentTypeName(c), ": ", what, " failed: ", message,
             b && b->enabled() ? "; that behaviour is disabled" : "");
  if (!b || !alive) return;
  RoutineScheduler::StopAllOf(b);
  // Its OnDisable may fail as well; that is reported once more and changes nothing.
  RunGuarded(nullptr, "OnDisable after a failure", [b] { b->SetEnabled(false); });
}

}  // namespace Engine
