/*
 * Turns the store's reports into balance announcements, for which Init subscribes and OnDestroy
 * unsubscribes. Amounts passed in by callers are combined with Money and announced but not kept.
 */
#include "economy/RindleBank.h"

#include "economy/MoneyMath.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

namespace {
using StringHandler = Engine::Delegate<void(const std::string&)>;
using ListHandler = Engine::Delegate<void(const std::vector<std::string>&)>;
}  // namespace

void RindleBank::Init() {
  // Without a service the bank still registers and just hears no reports.
  if (auto store = TQCore::StoreService::Current()) {
    m_store = store;
    store->CurrencyUpdated += StringHandler::Bind<&RindleBank::OnCurrencyUpdated>(this);
    store->ProductPurchased += StringHandler::Bind<&RindleBank::OnProductPurchased>(this);
    store->ProductListFetched += ListHandler::Bind<&RindleBank::OnProductListFetched>(this);
  }
  RegisterAndAnnounce();
}

void RindleBank::OnDestroy() {
  if (auto store = m_store.lock()) {
    // The handlers are bound to this object, so they must go first: a store that outlives the bank
    // would otherwise call into a dead object.
    store->CurrencyUpdated -= StringHandler::Bind<&RindleBank::OnCurrencyUpdated>(this);
    store->ProductPurchased -= StringHandler::Bind<&RindleBank::OnProductPurchased>(this);
    store->ProductListFetched -= ListHandler::Bind<&RindleBank::OnProductListFetched>(this);
  }
  m_store.reset();
  StopBookkeeping();
  BaseBank::OnDestroy();
}

void RindleBank::AddMoney(int64_t money, const std::string&, const std::string&, const std::string& currencyID) {
  const std::string id = CurrencyOrDefault(currencyID);
  // Nothing accumulates: adding 50 twice announces a total of 50 both times.
  SendMoneyValueChanged(MoneyMath::Add(money, Money(id)), id, money);
}

void RindleBank::OverrideMoney(int64_t, const std::string&) {}

bool RindleBank::Purchase(int64_t cost, const std::string&, const std::string& currencyID) {
  const std::string id = CurrencyOrDefault(currencyID);
  int64_t balance = Money(id);
  // Against a balance of 0, a cost of 1 is refused and a cost of 0 passes.
  if (balance < cost) return false;
  SendMoneyValueChanged(MoneyMath::Sub(balance, cost), id, MoneyMath::Negate(cost));
  return true;
}

int64_t RindleBank::Money(const std::string&) { return 0; }

// The delta of 0 marks a refresh, not money earned or spent.
void RindleBank::AnnounceStoreBalance() { SendMoneyValueChanged(Money(m_defaultCurrency), m_defaultCurrency, 0); }

void RindleBank::Reflect(Engine::TypeBuilder<RindleBank>& t) {
  t.Field("m_defaultCurrency", &RindleBank::m_defaultCurrency);
}

}  // namespace TQGameplay
