/*
 * Gives the economy tests a shared setup and turns static events into lists that can be compared.
 * A recorder subscribes when it is constructed, notes the arguments of each event and reads the
 * state behind it at the same moment, then unsubscribes when destroyed. Reading inside the handler
 * lets a test tell whether the state was written before the event was sent.
 */
#pragma once
// A running hub with the economy's types registered, and recorders for its notifications
// that unsubscribe when they go out of scope.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/BaseBank.h"
#include "economy/EconomyTypes.h"
#include "economy/StoreService.h"
#include "economy/UpgradeManager.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"
#include "tests/core/core_fixture.h"

namespace MillraceTest {

struct BankNote {
  int64_t total;
  std::string currency;
  int64_t diff;
  friend bool operator==(const BankNote&, const BankNote&) = default;
  // Lets GoogleTest print a readable note when a comparison fails.
  friend std::ostream& operator<<(std::ostream& o, const BankNote& n) {
    return o << "(" << n.total << ", \"" << n.currency << "\", " << n.diff << ")";
  }
};

/// Every MoneyValueChanged while alive, with the balance the bank reported inside the handler.
class BankRecorder {
 public:
  BankRecorder() { TQGameplay::BaseBank::MoneyValueChanged += Handler(); }
  ~BankRecorder() { TQGameplay::BaseBank::MoneyValueChanged -= Handler(); }
  // The handler captures `this`, so a copy would be unsubscribed on destruction without ever
  // having been subscribed.
  BankRecorder(const BankRecorder&) = delete;
  BankRecorder& operator=(const BankRecorder&) = delete;

  std::vector<BankNote> notes;
  std::vector<int64_t> balanceSeen;

 private:
  // Builds a new delegate on each call. Removal depends on it matching the one added earlier,
  // which is why both are made here with the same owner.
  TQGameplay::BaseBank::BankTransactionDelegate Handler() {
    return TQGameplay::BaseBank::BankTransactionDelegate::FromCallable(this, [this](int64_t total, const std::string& id, int64_t diff) {
      notes.push_back({total, id, diff});
      auto* bank = TQGameplay::BaseBank::Instance();
      // Without a bank instance INT64_MIN is recorded, which keeps both lists the same length.
      balanceSeen.push_back(bank ? bank->Money(id) : INT64_MIN);
    });
  }
};

/// Names announced by UpgradeUpgraded, with the level the registry held at that moment.
class UpgradeRecorder {
 public:
  UpgradeRecorder() { TQGameplay::UpgradeManager::UpgradeUpgraded += Handler(); }
  ~UpgradeRecorder() { TQGameplay::UpgradeManager::UpgradeUpgraded -= Handler(); }
  UpgradeRecorder(const UpgradeRecorder&) = delete;
  UpgradeRecorder& operator=(const UpgradeRecorder&) = delete;

  std::vector<std::string> names;
  std::vector<int> levelsSeen;

 private:
  TQGameplay::UpgradeManager::StringDelegate Handler() {
    return TQGameplay::UpgradeManager::StringDelegate::FromCallable(this, [this](const std::string& name) {
      names.push_back(name);
      // The registry instance is used without a null check, so it must exist whenever the event is
      // sent.
      levelsSeen.push_back(TQGameplay::UpgradeManager::Instance()->GetLevel(name));
    });
  }
};

class EconomyFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::RegisterEngineObjectTypes(Engine::TypeRegistry::Get());
    RegisterEconomyTypes(Engine::TypeRegistry::Get());
  }
  void TearDown() override {
    // The store service and the offline earnings are static, so they are cleared before the base
    // teardown; otherwise they would carry over into the next test.
    TQCore::StoreService::Install(nullptr);
    TQGameplay::UpgradeManager::SetOfflineEarnings(nullptr);
    CoreFixture::TearDown();
  }
};

}  // namespace MillraceTest
