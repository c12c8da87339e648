/*
 * Joins the saved values, the two pointer sources, the network check and the pop-up service behind
 * one object, mostly by forwarding.
 */
#include "core/hub/CoreAccess.h"

#include "engine/input/input.h"
#include "engine/net/network_check.h"

namespace TQCore {

void CoreAccess::SaveBucketData() {
  // The store is saved first, so the callback runs after it; the callback runs even when there is
  // no store.
  if (m_store) m_store->SaveBucketData();
  if (m_afterSave) m_afterSave();
}

// A pointer index is a mouse button on the desktop and a finger on a touch screen.
bool CoreAccess::GetMouseButtonDown(int finger) const {
  return Engine::Input::GetMouseButtonDown(finger) || Engine::Input::GetFingerDown(finger);
}
bool CoreAccess::GetMouseButton(int finger) const { return Engine::Input::GetMouseButton(finger) || Engine::Input::GetFinger(finger); }
bool CoreAccess::GetMouseButtonUp(int finger) const {
  return Engine::Input::GetMouseButtonUp(finger) || Engine::Input::GetFingerUp(finger);
}

bool CoreAccess::TryShowIDFAUsingTimeBomb() {
  // Only the fact that the prompt was considered is recorded; without a store, Set drops it.
  Set<bool>("core_idfa_prompt_considered", true, "");
  return false;
}

bool CoreAccess::IsInAirplaneMode() const { return !Engine::Net::HasNetworkInterface(); }
bool CoreAccess::CheckCanPlay(const std::function<void()>&) const { return !IsInAirplaneMode(); }

void CoreAccess::ShowPopUpInfo(std::function<void()> closedCallback, const std::string& overrideBodyText) {
  // m_info starts as the default service, so this works before another is installed. Installing
  // null would break this call.
  m_info->Show(std::move(closedCallback), overrideBodyText);
}

}  // namespace TQCore
