#pragma once
// One recipe button of the crafting list: the item's name and icon, and an add button that buys
// the item for gems or for watched rewarded videos.
#include <functional>
#include <string>

#include "core/callback.h"
#include "items/item_data.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace Thornvale {

class Button;
class Image;
class Text;

class RecipeSlot : public Selectable {
 public:
  static constexpr int kAdsForReward = 3;
  static constexpr const char* kNoVideoMessage = "No video is available right now, try again later.";

  CallbackList<void(BaseEventData&, RecipeSlot&)> E_Deselect;
  CallbackList<void(PointerEventData&, RecipeSlot&)> PointerUp;
  Ref<Text> m_RecipeName;
  Ref<Image> m_Icon;
  Ref<Button> m_AddBtn;
  int ads_count = 0;
  UIEvent<> m_OnClick;

  const ItemDataPtr& Result() const { return m_Result; }
  // The name shown: the display name, or the item name when there is none.
  std::string ShownName() const;
  void ShowRecipeForItem(const ItemDataPtr& item);
  void AddBtn();
  void ShowRewardedADs() {}

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDeselect(BaseEventData& data) override;

 private:
  void On_RewardedVideo(bool watched);
  void SetAddLabel(const std::string& text);
  Task C_SelectAgain();
  ItemDataPtr m_Result;
};

}  // namespace Thornvale
