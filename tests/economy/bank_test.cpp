/*
 * Checks two banks behind the BaseBank interface: one that keeps balances in the saved values and
 * one that keeps none and passes on what a store service reports. Most tests create a bank through
 * the fixture, attach a BankRecorder, perform an operation and compare the announcement with the
 * resulting balance. The order of creation matters: a recorder made before the bank also hears its
 * first announcement, one made after it does not. The bank instance and the event lists are
 * static, so the tests also check that destroying a bank leaves neither behind.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "core/GameplayEvents.h"
#include "core/Tarquel.h"
#include "economy/LocalBank.h"
#include "economy/RindleBank.h"
#include "tests/economy/economy_fixture.h"

using namespace TQGameplay;
using MillraceTest::BankNote;
using MillraceTest::BankRecorder;

namespace {

constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

class BankTest : public MillraceTest::EconomyFixture {
 protected:
  LocalBank* MakeLocalBank() { return Engine::GameObject::Create("Bank")->AddComponent<LocalBank>(); }
  // The object is inactive while the component is added, so the default currency is already set
  // when the bank is activated.
  RindleBank* MakeRindleBank(const std::string& defaultCurrency) {
    Engine::GameObject* go = Engine::GameObject::Create("Bank");
    go->SetActive(false);
    auto* bank = go->AddComponent<RindleBank>();
    bank->SetDefaultCurrency(defaultCurrency);
    go->SetActive(true);
    return bank;
  }
};

TEST_F(BankTest, LocalBankOperations) {
  enum class Op { ADD, OVERRIDE, PURCHASE };
  struct Case {
    const char* what;
    int64_t start;
    Op op;
    int64_t amount;
    int64_t balance;
    std::optional<BankNote> note;
    bool result;
  };
  // Each announcement holds the new total, the currency and the change. Overriding 40 with 100
  // announces +60, and 150 with 100 announces -50; a refused purchase announces nothing. At the
  // limits the total stops at the end of the range while the change keeps the requested amount:
  // MAX - 5 plus 10 gives MAX with a change of 10. A cost of MIN has no positive counterpart in 64
  // bits, so it pays in MAX.
  const Case cases[] = {
      {"add 5 to 10", 10, Op::ADD, 5, 15, BankNote{15, "", 5}, true},
      {"override 40 to 100", 40, Op::OVERRIDE, 100, 100, BankNote{100, "", 60}, true},
      {"override 150 to 100", 150, Op::OVERRIDE, 100, 100, BankNote{100, "", -50}, true},
      {"buy 10 with 10", 10, Op::PURCHASE, 10, 0, BankNote{0, "", -10}, true},
      {"buy 11 with 10", 10, Op::PURCHASE, 11, 10, std::nullopt, false},
      {"a negative cost pays in", 10, Op::PURCHASE, -5, 15, BankNote{15, "", 5}, true},
      {"a negative amount takes out", 10, Op::ADD, -30, -20, BankNote{-20, "", -30}, true},
      // Saturation at the ends of the 64-bit range.
      {"add past the top", MAX - 5, Op::ADD, 10, MAX, BankNote{MAX, "", 10}, true},
      {"add past the bottom", MIN + 5, Op::ADD, -10, MIN, BankNote{MIN, "", -10}, true},
      {"override: change beyond range", MAX, Op::OVERRIDE, MIN, MIN, BankNote{MIN, "", MIN}, true},
      {"buy at the lowest cost", 0, Op::PURCHASE, MIN, MAX, BankNote{MAX, "", MAX}, true},
  };
  LocalBank* bank = MakeLocalBank();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting balance goes straight into the saved values, so setting it up causes no bank
    // announcement, and the one bank can serve all the cases.
    Tarquel::SetLong("simple_bank_money", c.start, "");
    BankRecorder rec;
    // Adding and overriding return nothing, so their cases expect this initial true.
    bool result = true;
    switch (c.op) {
      case Op::ADD: bank->AddMoney(c.amount, "none", "collect", ""); break;
      case Op::OVERRIDE: bank->OverrideMoney(c.amount, ""); break;
      case Op::PURCHASE: result = bank->Purchase(c.amount, "upgrade", ""); break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(bank->Money(""), c.balance);
    // The fallback of -1 tells a missing key from a stored balance of 0, as after buying 10 with
    // 10.
    EXPECT_EQ(Tarquel::GetLong("simple_bank_money", -1, ""), c.balance) << "kept in the saved values";
    if (c.note) {
      ASSERT_EQ(rec.notes.size(), 1u);
      EXPECT_EQ(rec.notes[0], *c.note);
      EXPECT_EQ(rec.balanceSeen[0], c.balance) << "the store is written before the announcement";
    } else {
      EXPECT_TRUE(rec.notes.empty());
    }
  }
}

TEST_F(BankTest, FreshInstallAndNamedCurrencies) {
  LocalBank* bank = MakeLocalBank();
  EXPECT_EQ(bank->Money(""), 0);
  bank->AddMoney(7, "none", "collect", "gems");
  EXPECT_EQ(bank->Money("gems"), 7);
  EXPECT_EQ(bank->Money(""), 0) << "currencies are separate";
  EXPECT_EQ(Tarquel::GetLong("simple_bank_money", 0, "gems"), 7);
  // The same bank object is used after the restart, so the value must come from what was saved.
  Restart();
  EXPECT_EQ(bank->Money("gems"), 7) << "balances outlive the run";
}

TEST_F(BankTest, CanAffordAtTheBoundary) {
  struct Case {
    int64_t balance, cost;
    bool affordable;
  };
  LocalBank* bank = MakeLocalBank();
  // A balance equal to the cost is enough, at both ends of the range too. A free item is not
  // affordable with a balance of -1, so a cost of 0 gets no special treatment.
  for (Case c : {Case{9, 10, false}, Case{10, 10, true}, Case{11, 10, true}, Case{0, 0, true}, Case{-1, 0, false},
                 Case{MIN, MIN, true}, Case{MAX, MAX, true}}) {
    SCOPED_TRACE(testing::Message() << c.cost << " at " << c.balance);
    bank->OverrideMoney(c.balance, "");
    EXPECT_EQ(bank->CanAfford(c.cost, ""), c.affordable);
  }
}

TEST_F(BankTest, InitAnnouncesTheBalanceBeforeBookkeepingStarts) {
  Tarquel::SetLong("simple_bank_money", 42, "");
  // Subscribed before the bank exists; otherwise the announcement made during its creation would
  // be missed. That one carries the stored 42 with a change of 0.
  BankRecorder rec;
  EXPECT_EQ(BaseBank::Instance(), nullptr) << "asking for an abstract bank creates none";
  LocalBank* bank = MakeLocalBank();
  EXPECT_EQ(BaseBank::Instance(), bank);
  ASSERT_EQ(rec.notes.size(), 1u);
  EXPECT_EQ(rec.notes[0], (BankNote{42, "", 0}));
  EXPECT_TRUE(bank->newBankValue().empty()) << "the bank's own records did not hear the first announcement";
  EXPECT_EQ(GameplayEvents::GameStarted.Count(), 1u);
}

TEST_F(BankTest, StageEarnings) {
  LocalBank* bank = MakeLocalBank();
  bank->OverrideMoney(50, "");
  // Earnings are the difference between the latest recorded balance and the one at the start of
  // the stage. Without a starting record there is nothing to subtract from, and the call throws
  // instead of returning 0.
  EXPECT_THROW(bank->GetMoneyEarned(""), std::out_of_range) << "nothing is recorded before the game starts";
  GameplayEvents::SendGameStartedEvent();
  EXPECT_EQ(bank->moneyAtStartOfStage().at(""), 50);
  EXPECT_EQ(bank->GetMoneyEarned(""), 0);
  bank->AddMoney(7, "none", "collect", "");
  bank->AddMoney(3, "none", "collect", "");
  // The stage started at 50, so adding 7 and 3 gives 60 - 50 = 10. Buying for 4 then gives 56 - 50
  // = 6, and the refused purchase leaves it there.
  EXPECT_EQ(bank->GetMoneyEarned(""), 10);
  EXPECT_TRUE(bank->Purchase(4, "upgrade", ""));
  EXPECT_EQ(bank->GetMoneyEarned(""), 6);
  EXPECT_FALSE(bank->Purchase(1000, "upgrade", ""));
  EXPECT_EQ(bank->GetMoneyEarned(""), 6);
  EXPECT_THROW(bank->GetMoneyEarned("gems"), std::out_of_range);
  bank->AddMoney(5, "none", "collect", "gems");
  EXPECT_THROW(bank->GetMoneyEarned("gems"), std::out_of_range) << "recorded now, but not at the start";
  // Records the current 5 gems as the start, so adding 2 more gives 7 - 5 = 2.
  bank->SetStageStartingMoney("gems");
  bank->AddMoney(2, "none", "collect", "gems");
  EXPECT_EQ(bank->GetMoneyEarned("gems"), 2);

  GameplayEvents::SendGameStartedEvent();
  EXPECT_EQ(bank->GetMoneyEarned(""), 0) << "a new game starts a new count";
}

TEST_F(BankTest, OneBankPerProcessAndCleanDestruction) {
  LocalBank* first = MakeLocalBank();
  // The Ref reads as false once its object is destroyed, so the removal can be checked without
  // touching a dangling pointer.
  Engine::Ref<LocalBank> second(MakeLocalBank());
  EXPECT_FALSE(second) << "a second bank removes itself";
  EXPECT_EQ(BaseBank::Instance(), first);
  // One subscription means that the rejected bank left none of its own behind.
  EXPECT_EQ(BaseBank::MoneyValueChanged.Count(), 1u);
  Engine::DestroyImmediate(first->gameObject());
  EXPECT_EQ(BaseBank::MoneyValueChanged.Count(), 0u) << "both subscriptions are removed";
  EXPECT_EQ(GameplayEvents::GameStarted.Count(), 0u);
  EXPECT_EQ(BaseBank::Instance(), nullptr);
  GameplayEvents::SendGameStartedEvent();  // must not reach the destroyed bank
}

TEST_F(BankTest, RindleBankKeepsNoBalance) {
  auto store = std::make_shared<TQCore::DesktopStoreService>(std::vector<std::string>{"gold_pack"}, "coins");
  // The store service is installed before the bank is created, so the bank can find it when it
  // starts.
  TQCore::StoreService::Install(store);
  BankRecorder rec;
  RindleBank* bank = MakeRindleBank("coins");
  EXPECT_EQ(BaseBank::Instance(), bank);
  ASSERT_EQ(rec.notes.size(), 1u);
  // The first announcement carries the empty currency name, unlike the later ones, which replace
  // it with the default "coins".
  EXPECT_EQ(rec.notes[0], (BankNote{0, "", 0}));
  rec.notes.clear();

  EXPECT_EQ(bank->Money(""), 0);
  EXPECT_EQ(bank->Money("coins"), 0);
  bank->OverrideMoney(100, "");
  EXPECT_EQ(bank->Money(""), 0);
  EXPECT_TRUE(rec.notes.empty()) << "an override announces nothing";

  struct Case {
    int64_t cost;
    std::string currency;
    bool result;
    std::optional<BankNote> note;
  };
  // With a balance of 0, a cost of 1 is refused and a cost of 0 goes through. A negative cost is
  // announced as a payment whose total equals its change, since nothing is stored to add it to: -3
  // gives a total of 3 and a change of 3. A named currency such as "gems" is kept as given.
  for (const Case& c : {Case{1, "", false, std::nullopt}, Case{0, "", true, BankNote{0, "coins", 0}},
                        Case{-3, "", true, BankNote{3, "coins", 3}}, Case{-3, "gems", true, BankNote{3, "gems", 3}},
                        Case{MIN, "", true, BankNote{MAX, "coins", MAX}}}) {
    SCOPED_TRACE(testing::Message() << "purchase of " << c.cost << " in '" << c.currency << "'");
    rec.notes.clear();
    EXPECT_EQ(bank->Purchase(c.cost, "shop", c.currency), c.result);
    if (c.note) {
      ASSERT_EQ(rec.notes.size(), 1u);
      EXPECT_EQ(rec.notes[0], *c.note);
    } else {
      EXPECT_TRUE(rec.notes.empty());
    }
  }
  rec.notes.clear();
  bank->AddMoney(5, "none", "collect", "");
  EXPECT_EQ(rec.notes, (std::vector<BankNote>{{5, "coins", 5}})) << "announced with the default currency, stored nowhere";
  EXPECT_EQ(bank->Money("coins"), 0);
  EXPECT_FALSE(Ostrum::Core()->HasKey("simple_bank_money", "coins"));
}

TEST_F(BankTest, RindleBankAnnouncesStoreReports) {
  auto store = std::make_shared<TQCore::DesktopStoreService>(std::vector<std::string>{"gold_pack"}, "coins");
  TQCore::StoreService::Install(store);
  RindleBank* bank = MakeRindleBank("coins");
  // Created after the bank, so the notes start with the store's reports and not with the bank's
  // first announcement.
  BankRecorder rec;
  store->FetchProducts();
  EXPECT_EQ(rec.notes, (std::vector<BankNote>{{0, "coins", 0}}));
  rec.notes.clear();
  store->PurchaseProduct("gold_pack");
  EXPECT_EQ(rec.notes, (std::vector<BankNote>{{0, "coins", 0}, {0, "coins", 0}})) << "the purchase, then the currency update";
  rec.notes.clear();
  store->PurchaseProduct("no_such_pack");
  EXPECT_TRUE(rec.notes.empty());
  store->SimulateCurrencyUpdate();
  EXPECT_EQ(rec.notes.size(), 1u);

  Engine::DestroyImmediate(bank->gameObject());
  // The test still holds the store, so it can check that the destroyed bank left no handler on any
  // of the three events.
  EXPECT_FALSE(store->CurrencyUpdated.HasSubscribers());
  EXPECT_FALSE(store->ProductPurchased.HasSubscribers());
  EXPECT_FALSE(store->ProductListFetched.HasSubscribers());
  EXPECT_EQ(BaseBank::MoneyValueChanged.Count(), 1u) << "only the recorder is left";
}

TEST_F(BankTest, RindleBankWithoutAStoreOrOutlivingIt) {
  RindleBank* alone = MakeRindleBank("coins");
  EXPECT_EQ(alone->Money(""), 0) << "no store service: nothing to hear";
  Engine::DestroyImmediate(alone->gameObject());
  // Resets the singletons so that the second half starts without anything left by the first bank.
  TQCore::Utils::SingletonRegistry::ResetAll();

  auto store = std::make_shared<TQCore::DesktopStoreService>();
  TQCore::StoreService::Install(store);
  RindleBank* bank = MakeRindleBank("coins");
  EXPECT_TRUE(store->CurrencyUpdated.HasSubscribers());
  // The service is uninstalled and the test's own reference dropped while the bank is still alive,
  // so the bank's destruction has to cope with a store that went first.
  TQCore::StoreService::Install(nullptr);
  store.reset();
  Engine::DestroyImmediate(bank->gameObject());  // the service is gone; nothing to unsubscribe from
  EXPECT_EQ(BaseBank::MoneyValueChanged.Count(), 0u);
}

}  // namespace
