/*
 * Forwards a component's transform, name and tag to the game object that holds it, with fallbacks
 * while there is none.
 */
#include "engine/object/component.h"

#include "engine/object/game_object.h"

namespace Engine {

Component::~Component() = default;

Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }

const std::string& Component::name() const {
  // Static, because the returned reference has to outlive the call.
  static const std::string empty;
  return m_gameObject ? m_gameObject->name() : empty;
}

void Component::SetName(std::string n) {
  if (m_gameObject) m_gameObject->SetName(std::move(n));
}

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return m_gameObject ? m_gameObject->tag() : untagged;
}

}  // namespace Engine
