/*
 * Drives a picker that shows one entry of objectSelected at a time, with currentSelected as the
 * shared cursor. Start fixes the cursor and the first picture, leftRightState moves it, and
 * Arrange then derives arrows, price and buttons from it. Ownership is read from Prefs on each
 * question, so a purchase shows as soon as Arrange runs again. Choosing an owned character saves
 * its index before control leaves through onPlay or a scene load.
 */
#include "economy/selection_store_handler.h"

#include <algorithm>

#include "economy/economy_keys.h"
#include "economy/store_script_handler.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {
void Show(const Ref<GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
// The key is built from the position in objectSelected, so reordering that list would hand a
// stored purchase to a different character.
std::string UnlockKey(int i) { return EconomyKeys::kUnlockedPlayer + std::to_string(i); }
}  // namespace

bool SelectionStoreHandler::unlocked(int index) const { return Prefs::GetInt(UnlockKey(index)) == 1; }

void SelectionStoreHandler::Start() {
  if (Prefs::GetInt(UnlockKey(0)) == 0) Prefs::SetInt(UnlockKey(0), 1);
  const int count = static_cast<int>(objectSelected.size());
  // An index set outside the list is pulled in: with 3 objects, 7 becomes 2. An empty list takes 0
  // directly, because clamp is undefined when its upper bound is below its lower one.
  currentSelected = count > 0 ? std::clamp(currentSelected, 0, count - 1) : 0;
  for (int i = 0; i < count; ++i) Show(objectSelected[static_cast<size_t>(i)], i == currentSelected);
  Arrange();
  if (UserCoinsText) UserCoinsText->SetText(std::to_string(StoreScriptHandler::Coins()));
}

void SelectionStoreHandler::Arrange() {
  const int count = static_cast<int>(objectSelected.size());
  Show(leftButton, currentSelected > 0);
  Show(rightButton, currentSelected < count - 1);
  const bool owned = unlocked(currentSelected);
  Show(costOfPlayer, !owned);
  Show(buyPlayer, !owned);
  Show(selectPlayer, owned);
  // Hidden on each pass, so a refusal doesn't linger after moving to another character.
  Show(notEnoughCoins, false);
  if (!owned && costOfPlayerText) {
    const StoreScriptHandler* store = StoreScriptHandler::storeScript();
    // -1 covers both a missing store and an unset price, and shows as "-"; a price of 0 is valid
    // and shows as "0".
    const int price = store ? store->returnCostOfProduct(currentSelected) : -1;
    costOfPlayerText->SetText(price >= 0 ? std::to_string(price) : std::string("-"));
  }
}

void SelectionStoreHandler::leftRightState(bool temp) {
  const int count = static_cast<int>(objectSelected.size());
  const int next = currentSelected + (temp ? 1 : -1);
  if (next < 0 || next >= count) return;
  Show(objectSelected[static_cast<size_t>(currentSelected)], false);
  currentSelected = next;
  Arrange();
  Show(objectSelected[static_cast<size_t>(currentSelected)], true);
}

void SelectionStoreHandler::buyProduct() {
  StoreScriptHandler* store = StoreScriptHandler::storeScript();
  if (unlocked(currentSelected)) return;
  // This call only compares price and balance; the coins are taken further down.
  if (!store || !store->buyCurrentProduct(currentSelected)) {
    Show(notEnoughCoins, true);
    return;
  }
  // The check above has ruled out the -1 price, so this can't add a coin. With 500 coins and a
  // price of 200, 300 are left.
  store->setTotalEarnedCoins(store->getTotalEarnedCoins() - store->returnCostOfProduct(currentSelected));
  Prefs::SetInt(UnlockKey(currentSelected), 1);
  Prefs::Save();
  Arrange();
  if (UserCoinsText) UserCoinsText->SetText(std::to_string(StoreScriptHandler::Coins()));
}

void SelectionStoreHandler::selectedPlayer() {
  // Only an owned character can be chosen (the select button shows only for those).
  if (!unlocked(currentSelected)) return;
  Prefs::SetInt(EconomyKeys::kSelectedPlayer, currentSelected);
  Prefs::Save();
  if (onPlay) {
    onPlay();
    return;
  }
  StartCoroutine(C_Load(playSceneIndex), "C_Load");
}

void SelectionStoreHandler::BackBtn() { StartCoroutine(C_Load(backSceneIndex), "C_Load"); }

void SelectionStoreHandler::PlayButtonClickSound() {
  if (onClickSound) onClickSound();
}

Task SelectionStoreHandler::C_Load(int buildIndex) {
  // Tested before the loading panel appears, so a wrong index leaves the store usable.
  if (!SceneManager::Get(buildIndex)) {
    Log::Warning("There is no scene " + std::to_string(buildIndex) + " to go to from the character store.");
    co_return;
  }
  Show(loadingPanel, true);
  std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(buildIndex);
  while (op && !op->isDone) {
    if (loading_Text) loading_Text->SetText(std::to_string(static_cast<int>(op->progress * 100)) + "%");
    if (LoadingBar) LoadingBar->SetFillAmount(op->progress);
    co_await NextFrame{};
  }
}

}  // namespace Thornvale
