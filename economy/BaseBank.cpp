#include "economy/BaseBank.h"

#include <stdexcept>

#include "core/GameplayEvents.h"
#include "economy/MoneyMath.h"
#include "engine/object/world.h"

namespace TQGameplay {

BaseBank* BaseBank::Instance() {
  if (s_registered) return s_registered.get();
  // A bank that came after the registered one was destroyed took over the singleton slot
  // without a second Init; it is still the bank.
  if (BaseBank* found = Engine::FindObjectOfType<BaseBank>()) {
    s_registered = found;
    return found;
  }
  return nullptr;
}

bool BaseBank::CanAfford(int64_t cost, const std::string& currencyID) { return Money(currencyID) >= cost; }

int64_t BaseBank::GetMoneyEarned(const std::string& currencyID) const {
  auto now = m_newBankValue.find(currencyID);
  auto start = m_moneyAtStartOfStage.find(currencyID);
  if (now == m_newBankValue.end() || start == m_moneyAtStartOfStage.end())
    throw std::out_of_range("bank: currency '" + currencyID + "' has not been recorded since the game started");
  return MoneyMath::Sub(now->second, start->second);
}

void BaseBank::SetStageStartingMoney() { SetStageStartingMoney(""); }

void BaseBank::SetStageStartingMoney(const std::string& currencyID) {
  TryAddMoneyEntry(currencyID, m_moneyAtStartOfStage);
  m_newBankValue = m_moneyAtStartOfStage;
}

void BaseBank::TryAddMoneyEntry(const std::string& currencyID, std::map<std::string, int64_t>& record) {
  // The bank is asked again rather than trusting a notified total.
  record[currencyID] = Money(currencyID);
}

void BaseBank::HandleBankValueChanged(int64_t, const std::string& currencyID, int64_t) { TryAddMoneyEntry(currencyID, m_newBankValue); }

void BaseBank::RegisterAndAnnounce() {
  s_registered = this;
  SendMoneyValueChanged(Money(""), "", 0);
  GameplayEvents::GameStarted += GameStartedHandler();
  MoneyValueChanged += BankChangedHandler();
}

void BaseBank::StopBookkeeping() {
  GameplayEvents::GameStarted -= GameStartedHandler();
  MoneyValueChanged -= BankChangedHandler();
}

}  // namespace TQGameplay
