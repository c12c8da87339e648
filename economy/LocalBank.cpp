/*
 * Each change reads the old balance, writes the new one and then announces it with a signed delta.
 */
#include "economy/LocalBank.h"

#include "core/Tarquel.h"
#include "economy/MoneyMath.h"

namespace TQGameplay {

void LocalBank::Init() { RegisterAndAnnounce(); }

void LocalBank::OnDestroy() {
  BaseBank::OnDestroy();
  StopBookkeeping();
}

void LocalBank::AddMoney(int64_t money, const std::string&, const std::string&, const std::string& currencyID) {
  int64_t total = MoneyMath::Add(Money(currencyID), money);
  Tarquel::SetLong(MONEY_KEY, total, currencyID);
  SendMoneyValueChanged(total, currencyID, money);
}

void LocalBank::OverrideMoney(int64_t money, const std::string& currencyId) {
  // Read before the write, since the delta is new minus old: a balance of 100 overridden to 30
  // announces -70.
  int64_t old = Money(currencyId);
  Tarquel::SetLong(MONEY_KEY, money, currencyId);
  SendMoneyValueChanged(money, currencyId, MoneyMath::Sub(money, old));
}

bool LocalBank::Purchase(int64_t cost, const std::string&, const std::string& currencyID) {
  int64_t balance = Money(currencyID);
  if (balance < cost) return false;
  int64_t total = MoneyMath::Sub(balance, cost);
  Tarquel::SetLong(MONEY_KEY, total, currencyID);
  // The delta is the negated cost: 100 less a cost of 30 announces a total of 70 and a delta of
  // -30.
  SendMoneyValueChanged(total, currencyID, MoneyMath::Negate(cost));
  return true;
}

int64_t LocalBank::Money(const std::string& currencyID) { return Tarquel::GetLong(MONEY_KEY, 0, currencyID); }

}  // namespace TQGameplay
