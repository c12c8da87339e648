#pragma once
// The player's money. The concrete bank placed in the scene registers itself as the one
// instance when it initialises; everything that pays, spends or shows money goes through it
// and listens to its one change notification.
//
// Amounts are whole units in 64 bits. An empty currency id is the default currency.
// Arithmetic saturates at the ends of the 64-bit range (MoneyMath).

#include <cstdint>
#include <map>
#include <string>

#include "core/MonoSingleton.h"
#include "engine/base/event.h"

namespace TQGameplay {

class BaseBank : public TQCore::Utils::MonoSingleton<BaseBank> {
 public:
  /// (balance after the change, currency id, signed change; 0 for a plain announcement)
  using BankTransactionDelegate = Engine::Delegate<void(int64_t totalAmount, const std::string& currencyID, int64_t diffAmount)>;

  /// Shared by all banks; handlers add and remove themselves.
  static inline Engine::Event<int64_t, const std::string&, int64_t> MoneyValueChanged;

  /// The bank of the scene, or null: the bank is abstract, so asking never creates one.
  static BaseBank* Instance();

  void Init() override {}
  virtual void AddMoney(int64_t money, const std::string& context, const std::string& rewardType, const std::string& currencyID) = 0;
  virtual void OverrideMoney(int64_t money, const std::string& currencyId) = 0;
  /// False, with nothing changed or announced, when the balance does not cover `cost`.
  virtual bool Purchase(int64_t cost, const std::string& description, const std::string& currencyID) = 0;
  virtual int64_t Money(const std::string& currencyID) = 0;
  virtual bool CanAfford(int64_t cost, const std::string& currencyID);

  static void SendMoneyValueChanged(int64_t totalAmount, const std::string& currencyID, int64_t diffAmount) {
    MoneyValueChanged.Send(totalAmount, currencyID, diffAmount);
  }

  /// Latest balance minus the balance when the game started. Throws std::out_of_range for a
  /// currency not recorded since then.
  int64_t GetMoneyEarned(const std::string& currencyID) const;
  void SetStageStartingMoney();
  void SetStageStartingMoney(const std::string& currencyID);
  void TryAddMoneyEntry(const std::string& currencyID, std::map<std::string, int64_t>& record);

  const std::map<std::string, int64_t>& moneyAtStartOfStage() const { return m_moneyAtStartOfStage; }
  const std::map<std::string, int64_t>& newBankValue() const { return m_newBankValue; }

 protected:
  /// Makes this bank the instance, announces the default balance, then starts the stage
  /// bookkeeping (after the announcement, so the records do not see it).
  void RegisterAndAnnounce();
  /// Ends the stage bookkeeping.
  void StopBookkeeping();

 private:
  void HandleBankValueChanged(int64_t totalAmount, const std::string& currencyID, int64_t diffAmount);
  BankTransactionDelegate BankChangedHandler() { return BankTransactionDelegate::Bind<&BaseBank::HandleBankValueChanged>(this); }
  Engine::Delegate<void()> GameStartedHandler() {
    return Engine::Delegate<void()>::Bind<static_cast<void (BaseBank::*)()>(&BaseBank::SetStageStartingMoney)>(this);
  }

  static inline Engine::Ref<BaseBank> s_registered;
  std::map<std::string, int64_t> m_moneyAtStartOfStage;
  std::map<std::string, int64_t> m_newBankValue;
};

}  // namespace TQGameplay
