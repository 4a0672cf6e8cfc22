#pragma once
// Where crafting meets the parts of the game built on top of it (the tutorial, the shop and the
// advertisements; level tasks and the information panel are reached through LevelEvents). Those
// parts fill these in when they are in the game; until then crafting works on its own and a
// rewarded video is "not available".
#include <functional>
#include <string>


namespace Thornvale {

struct CraftingHooks {
  // Advances the tutorial to a step / hides its hints.
  static inline std::function<void(int step)> TutorialNext;
  static inline std::function<void()> TutorialOff;
  // Hides the tutorial's first hint image.
  static inline std::function<void()> HideFirstHint;
  // Whether the tutorial level is the one being played.
  static inline std::function<bool()> IsTutorialLevel;
  // Plays a rewarded video and answers once whether it was watched to the end.
  static inline std::function<void(std::function<void(bool watched)> done)> ShowRewardedVideo;
  // Buys the item for gems.
  static inline std::function<void(const std::string& itemName)> PurchaseItem;

  static void Reset() {
    TutorialNext = nullptr;
    TutorialOff = nullptr;
    HideFirstHint = nullptr;
    IsTutorialLevel = nullptr;
    ShowRewardedVideo = nullptr;
    PurchaseItem = nullptr;
  }
};

// How a recipe button's add button hands out its item. Free items are for testing builds only.
struct ShopItems {
  static inline bool for_testing = false;
  static inline bool buy_with_Gems = false;
  static inline bool buy_with_Ads = false;
};

}  // namespace Thornvale
