#pragma once
// The bank that mirrors the hub's store: it keeps no balance (every balance reads 0), ignores
// overrides, refuses purchases of positive cost, and announces whenever the store reports a
// currency update, a purchase or a product list.

#include <memory>
#include <string>
#include <vector>

#include "economy/BaseBank.h"
#include "economy/StoreService.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class RindleBank : public BaseBank {
 public:
  void Init() override;
  void OnDestroy() override;

  void AddMoney(int64_t money, const std::string& context, const std::string& rewardType, const std::string& currencyID) override;
  void OverrideMoney(int64_t money, const std::string& currencyId) override;
  bool Purchase(int64_t cost, const std::string& description, const std::string& currencyID) override;
  int64_t Money(const std::string& currencyID) override;

  const std::string& defaultCurrency() const { return m_defaultCurrency; }
  void SetDefaultCurrency(std::string id) { m_defaultCurrency = std::move(id); }

  static void Reflect(Engine::TypeBuilder<RindleBank>& t);

 private:
  std::string CurrencyOrDefault(const std::string& currencyID) const {
    return currencyID.empty() ? m_defaultCurrency : currencyID;
  }
  void AnnounceStoreBalance();
  void OnCurrencyUpdated(const std::string&) { AnnounceStoreBalance(); }
  void OnProductPurchased(const std::string&) { AnnounceStoreBalance(); }
  void OnProductListFetched(const std::vector<std::string>&) { AnnounceStoreBalance(); }

  std::string m_defaultCurrency;
  /// The service subscribed to in Init; weak, so a service ended first is simply skipped.
  std::weak_ptr<TQCore::StoreService> m_store;
};

}  // namespace TQGameplay
