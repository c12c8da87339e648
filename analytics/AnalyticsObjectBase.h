#pragma once
// A keyed generic event owned by a plain object: opened when the object is made, filled while
// it lives, handed to the analytics service by Close. After Close the key is −1 and the calls
// below do nothing (they must not open a fresh event under the dead key); an object destroyed
// with its key still open drops its event unsent.

#include <memory>
#include <string>

#include "core/Analytics.h"

namespace TQCore::Analytics {

class AnalyticsObjectBase {
 public:
  explicit AnalyticsObjectBase(std::string eventName);
  virtual ~AnalyticsObjectBase();
  AnalyticsObjectBase(const AnalyticsObjectBase&) = delete;
  AnalyticsObjectBase& operator=(const AnalyticsObjectBase&) = delete;

  /// The live event, with its name set again; null once closed or without the analytics service.
  std::shared_ptr<GenericEvent> GetGenericEvent();
  void AddBoolParam(int index, bool value);
  void AddIntParam(int index, int value);
  void AddStringParam(int index, const std::string& value);
  void Close();

  int key() const { return m_key; }
  const std::string& eventName() const { return m_eventName; }

 protected:
  int m_key = -1;
  std::string m_eventName;
};

class ShopCosmeticAnalytics : public AnalyticsObjectBase {
 public:
  static constexpr const char* EVENT_NAME = "shop_cosmetic";
  ShopCosmeticAnalytics(const std::string& customisationId, const std::string& customisationType, int cost,
                        int remainingBalance, bool isRvPurchase, bool isRandomUnlock);
};

}  // namespace TQCore::Analytics
