#pragma once
// The services hub's store: products bought with real money and the store's own currency.
// Banks that mirror the store listen to its three reports. Desktop builds have no store
// front; DesktopStoreService completes every request at once, as the hub's adverts do.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/event.h"

namespace TQCore {

class StoreService {
 public:
  virtual ~StoreService() = default;

  /// Asks for the product list; ProductListFetched reports it.
  virtual void FetchProducts() = 0;
  /// Starts buying a product; ProductPurchased reports a completed purchase.
  virtual void PurchaseProduct(const std::string& productId) = 0;

  /// The balance of a store currency changed (its id).
  Engine::Event<const std::string&> CurrencyUpdated;
  /// A purchase completed (the product id).
  Engine::Event<const std::string&> ProductPurchased;
  /// The product list arrived (the product ids).
  Engine::Event<const std::vector<std::string>&> ProductListFetched;

  /// The installed service; null when the build has none.
  static std::shared_ptr<StoreService> Current() { return s_current; }
  static void Install(std::shared_ptr<StoreService> service) { s_current = std::move(service); }

 protected:
  void ReportCurrencyUpdate(const std::string& currencyId) { CurrencyUpdated.Send(currencyId); }
  void ReportPurchase(const std::string& productId) { ProductPurchased.Send(productId); }
  void ReportProductList(const std::vector<std::string>& productIds) { ProductListFetched.Send(productIds); }

 private:
  static inline std::shared_ptr<StoreService> s_current;
};

/// A store with a fixed catalogue: fetching reports it, buying a listed product succeeds at
/// once and updates the currency; an unknown product is refused with a warning.
class DesktopStoreService : public StoreService {
 public:
  explicit DesktopStoreService(std::vector<std::string> products = {}, std::string currencyId = "")
      : m_products(std::move(products)), m_currencyId(std::move(currencyId)) {}

  void FetchProducts() override;
  void PurchaseProduct(const std::string& productId) override;
  /// As if the store's server had changed the balance (tools and tests).
  void SimulateCurrencyUpdate() { ReportCurrencyUpdate(m_currencyId); }

  const std::vector<std::string>& products() const { return m_products; }

 private:
  std::vector<std::string> m_products;
  std::string m_currencyId;
};

}  // namespace TQCore
