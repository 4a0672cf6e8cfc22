#pragma once
// Coins and gems. The balances live in the store and are read afresh on every question, so
// every screen shows the same numbers; the first visit grants the starting coins once, and
// finishing a level pays that level's reward.
#include <vector>

#include "platform/scene/component.h"

namespace Thornvale {

class StoreScriptHandler : public Component {
 public:
  static constexpr int kFirstVisitCoins = 250;

  int totalEarnedCoins = 0;
  int totalEarnedGems = 0;
  std::vector<int> rewardPerLevels;  // coins for completing level i
  std::vector<int> costOfProduct;    // price of character i

  static StoreScriptHandler* storeScript() { return s_Store.get(); }

  // The first instance is kept across scene loads; any later one removes its own object.
  void Awake() override;
  void OnDestroy() override;

  static void firstTimeComing(int amount);
  int getTotalEarnedCoins();
  void setTotalEarnedCoins(int coins);
  int getTotalEarned_Gems();
  void setTotalEarned_Gems(int gems);
  // Out of range is an error in the scene's data: it pays (costs) nothing and says so.
  int getRewardOfLevel(int level) const;
  int returnCostOfProduct(int i) const;
  bool buyCurrentProduct(int i);

  // The balances without a store object (the menu before it wakes, the report).
  static int Coins();
  static void SetCoins(int coins);
  static int Gems();
  static void SetGems(int gems);

 private:
  static inline Ref<StoreScriptHandler> s_Store;
};

// The reward box's own tally of what it paid, kept beside the balances (shown nowhere).
struct GameData {
  static int Coins();
  static void SetCoins(int coins);
  static int Gems();
  static void SetGems(int gems);
};

}  // namespace Thornvale
