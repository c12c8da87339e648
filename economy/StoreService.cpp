/*
 * Answers each store request by raising its reports from within the call, keeping no pending
 * state.
 */
#include "economy/StoreService.h"

#include <algorithm>

#include "engine/base/log.h"

namespace TQCore {

void DesktopStoreService::FetchProducts() { ReportProductList(m_products); }

void DesktopStoreService::PurchaseProduct(const std::string& productId) {
  if (std::find(m_products.begin(), m_products.end(), productId) == m_products.end()) {
    Engine::Log::Warning("store: no product '", productId, "' in the catalogue; nothing bought");
    return;
  }
  // The purchase is reported before the currency it changes.
  ReportPurchase(productId);
  ReportCurrencyUpdate(m_currencyId);
}

}  // namespace TQCore
