/*
 * Fills an event through its key: GetGenericEvent looks the event up anew for each write, so no
 * pointer to it is kept here. The analytics service is also asked for again in each method, since
 * the getter may give null. ShopCosmeticAnalytics fills its parameters while it is being
 * constructed and leaves sending to its owner, who must call Close before the object goes.
 */
#include "analytics/AnalyticsObjectBase.h"

#include <utility>

#include "core/Ostrum.h"
#include "core/Tarquel.h"

namespace TQCore::Analytics {

AnalyticsObjectBase::AnalyticsObjectBase(std::string eventName) : m_eventName(std::move(eventName)) {
  // Without the service the key keeps its −1, so this object stays inert even if the service
  // appears later.
  if (auto* analytics = Ostrum::Analytics()) m_key = analytics->AddEventWithKey(std::make_shared<GenericEvent>(m_eventName));
}

AnalyticsObjectBase::~AnalyticsObjectBase() {
  // An owner that never closed its key stands for a flow the player abandoned: no record.
  if (m_key < 0) return;
  if (auto* analytics = Ostrum::Analytics()) analytics->DropEventWithKey(m_key);
}

std::shared_ptr<GenericEvent> AnalyticsObjectBase::GetGenericEvent() {
  auto* analytics = Ostrum::Analytics();
  if (m_key < 0 || !analytics || !analytics->IsOpen(m_key)) return nullptr;
  auto e = analytics->GetOrJoinEventWithKey<GenericEvent>(m_key);
  e->SetEventName(m_eventName);
  return e;
}

void AnalyticsObjectBase::AddBoolParam(int index, bool value) {
  if (auto e = GetGenericEvent()) e->AddBoolParam(index, value);
}

void AnalyticsObjectBase::AddIntParam(int index, int value) {
  if (auto e = GetGenericEvent()) e->AddIntParam(index, value);
}

void AnalyticsObjectBase::AddStringParam(int index, const std::string& value) {
  if (auto e = GetGenericEvent()) e->AddStringParam(index, value);
}

void AnalyticsObjectBase::Close() {
  if (m_key < 0) return;
  if (auto* analytics = Ostrum::Analytics()) analytics->CloseEventWithKey(m_key);
  m_key = -1;
}

ShopCosmeticAnalytics::ShopCosmeticAnalytics(const std::string& customisationId, const std::string& customisationType,
                                             int cost, int remainingBalance, bool isRvPurchase, bool isRandomUnlock)
    : AnalyticsObjectBase(EVENT_NAME) {
  // Each kind of parameter is numbered from 0 on its own, so reordering these indices changes
  // which value a slot carries.
  AddStringParam(0, customisationType);
  AddStringParam(1, customisationId);
  AddBoolParam(0, isRvPurchase);
  AddBoolParam(1, isRandomUnlock);
  AddIntParam(0, cost);
  AddIntParam(1, remainingBalance);
  AddIntParam(2, Tarquel::CurrentLevel());
  AddIntParam(3, Tarquel::CurrentStage());
}

}  // namespace TQCore::Analytics
