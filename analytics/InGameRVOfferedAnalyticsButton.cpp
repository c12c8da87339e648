/*
 * Follows one offer button from Awake to OnDestroy and reports it as one event. Clicks only set a
 * flag, and Start opens the event without data. Reward, location and flag are written in
 * OnDestroy, so values set at any time before then still count.
 */
#include "analytics/InGameRVOfferedAnalyticsButton.h"

#include <memory>

#include "core/Analytics.h"
#include "core/Ostrum.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQCore::Analytics {

namespace {
using ClickListener = Engine::UiEvent::Listener;
}

void InGameRVOfferedAnalyticsButton::Awake() {
  if (auto* button = gameObject()->GetComponent<Engine::Button>()) {
    m_button = Engine::Ref<Engine::Button>(button);
    button->onClick().AddListener(ClickListener::Bind<&InGameRVOfferedAnalyticsButton::OnButtonClicked>(this));
  }
}

void InGameRVOfferedAnalyticsButton::Start() {
  if (auto* analytics = Ostrum::Analytics()) m_evKey = analytics->AddEventWithKey(std::make_shared<GenericEvent>(EVENT_NAME));
}

void InGameRVOfferedAnalyticsButton::OnDestroy() {
  // Binds the same method and object as Awake did, so that the listener matches the one added. The
  // button may already be gone, hence the test.
  if (m_button) m_button->onClick().RemoveListener(ClickListener::Bind<&InGameRVOfferedAnalyticsButton::OnButtonClicked>(this));
  auto* analytics = Ostrum::Analytics();
  if (m_evKey < 0 || !analytics) return;
  // An event closed earlier under this key is neither filled nor closed again.
  if (analytics->IsOpen(m_evKey)) {
    auto e = analytics->GetOrJoinEventWithKey<GenericEvent>(m_evKey);
    e->SetEventName(EVENT_NAME);
    e->AddStringParam(0, m_offerReward);
    e->AddStringParam(1, m_adLocation);
    e->AddBoolParam(0, m_accepted);
    analytics->CloseEventWithKey(m_evKey);
  }
  m_evKey = -1;
}

void InGameRVOfferedAnalyticsButton::Reflect(Engine::TypeBuilder<InGameRVOfferedAnalyticsButton>& t) {
  t.Field("m_offerReward", &InGameRVOfferedAnalyticsButton::m_offerReward)
      .Field("m_adLocation", &InGameRVOfferedAnalyticsButton::m_adLocation);
}

}  // namespace TQCore::Analytics
