/*
 * Keeps the coin and gem balances in Prefs and answers what levels pay and characters cost. The
 * static accessors work without an instance, while the price and reward lists need the one
 * registered in s_Store. The total fields are only copies, refreshed by each get and set.
 */
#include "economy/store_script_handler.h"

#include "economy/economy_keys.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace Thornvale {

void StoreScriptHandler::Awake() {
  if (s_Store && s_Store.get() != this) {
    // The duplicate leaves before touching s_Store, so the first instance and its lists stay in
    // use.
    scene()->Destroy(gameObject());
    return;
  }
  s_Store = this;
  scene()->DontDestroyOnLoad(gameObject());
}

void StoreScriptHandler::OnDestroy() {
  // A duplicate being destroyed gets here too; without the comparison it would clear the pointer
  // to the kept instance.
  if (s_Store.get() == this) s_Store = nullptr;
}

void StoreScriptHandler::firstTimeComing(int amount) {
  // A separate flag marks the grant, so a player who has spent down to 0 isn't paid again. The
  // amount replaces the balance rather than adding to it.
  if (Prefs::GetInt(EconomyKeys::kFirstTimeComing) != 0) return;
  Prefs::SetInt(EconomyKeys::kFirstTimeComing, 1);
  SetCoins(amount);
}

int StoreScriptHandler::Coins() { return Prefs::GetInt(EconomyKeys::kCoins); }
void StoreScriptHandler::SetCoins(int coins) { Prefs::SetInt(EconomyKeys::kCoins, coins); }
int StoreScriptHandler::Gems() { return Prefs::GetInt(EconomyKeys::kGems); }
void StoreScriptHandler::SetGems(int gems) { Prefs::SetInt(EconomyKeys::kGems, gems); }

int StoreScriptHandler::getTotalEarnedCoins() { return totalEarnedCoins = Coins(); }

void StoreScriptHandler::setTotalEarnedCoins(int coins) {
  totalEarnedCoins = coins;
  SetCoins(coins);
}

int StoreScriptHandler::getTotalEarned_Gems() { return totalEarnedGems = Gems(); }

void StoreScriptHandler::setTotalEarned_Gems(int gems) {
  totalEarnedGems = gems;
  SetGems(gems);
}

int StoreScriptHandler::getRewardOfLevel(int level) const {
  if (level < 0 || level >= static_cast<int>(rewardPerLevels.size())) {
    Log::Error("No coin reward is set for level " + std::to_string(level) + ".");
    return 0;
  }
  return rewardPerLevels[static_cast<size_t>(level)];
}

int StoreScriptHandler::returnCostOfProduct(int i) const {
  if (i < 0 || i >= static_cast<int>(costOfProduct.size())) {
    Log::Error("No price is set for character " + std::to_string(i) + ".");
    // Not 0, which would read as a free character; callers test for a price of at least 0.
    return -1;
  }
  return costOfProduct[static_cast<size_t>(i)];
}

// Answers whether the purchase is affordable and deducts nothing. Exactly enough passes: 250 coins
// buy a price of 250.
bool StoreScriptHandler::buyCurrentProduct(int i) {
  const int price = returnCostOfProduct(i);
  return price >= 0 && getTotalEarnedCoins() >= price;
}

int GameData::Coins() { return Prefs::GetInt(EconomyKeys::kBoxCoins); }
void GameData::SetCoins(int coins) { Prefs::SetInt(EconomyKeys::kBoxCoins, coins); }
int GameData::Gems() { return Prefs::GetInt(EconomyKeys::kBoxGems); }
void GameData::SetGems(int gems) { Prefs::SetInt(EconomyKeys::kBoxGems, gems); }

}  // namespace Thornvale
