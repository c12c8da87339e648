#pragma once
// The bank that keeps each balance in the saved values ("simple_bank_money", sub-key the
// currency id). The store is written before every announcement, so a handler reading
// Money sees the new balance.

#include "economy/BaseBank.h"

namespace TQGameplay {

class LocalBank : public BaseBank {
 public:
  static constexpr const char* MONEY_KEY = "simple_bank_money";

  void Init() override;
  void OnDestroy() override;

  void AddMoney(int64_t money, const std::string& context, const std::string& rewardType, const std::string& currencyID) override;
  void OverrideMoney(int64_t money, const std::string& currencyId) override;
  /// A cost equal to the balance succeeds and leaves 0; negative costs are not rejected.
  bool Purchase(int64_t cost, const std::string& description, const std::string& currencyID) override;
  int64_t Money(const std::string& currencyID) override;
};

}  // namespace TQGameplay
