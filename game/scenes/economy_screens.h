#pragma once
// The economy's screens over the main menu (and wherever else they are built): the shop, the
// reward box, the daily rewards and the character store, on one canvas of their own. One is
// open at a time; Esc or its close button closes it.
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace Thornvale {

class GameObject;
class ItemShop;
class RewardBox;
class SelectionStoreHandler;
class Text;
class Button;
class Scene;

class EconomyScreens : public Component {
 public:
  enum class Kind { None, Shop, RewardBox, DailyRewards, CharacterStore };

  Ref<GameObject> shop, rewardBox, dailyRewards, characterStore;
  Ref<ItemShop> shopLogic;
  Ref<RewardBox> rewardBoxLogic;
  Ref<SelectionStoreHandler> characters;
  Ref<Text> dailyStatus;
  Ref<Button> dailyClaim;
  // One per calendar day: the tile, its "today" frame and its claimed mark.
  struct DailyTile {
    Ref<GameObject> tile, today, claimed;
  };
  std::vector<DailyTile> dailyTiles;

  static EconomyScreens* instance() { return s_Instance.get(); }
  void Awake() override;
  void OnDestroy() override;

  bool Open(Kind kind);
  void Close();
  Kind open() const { return m_Open; }
  static const char* Name(Kind kind);
  void RefreshDaily();
  void RefreshBalances();

 private:
  GameObject* Panel(Kind kind) const;
  Kind m_Open = Kind::None;
  static inline Ref<EconomyScreens> s_Instance;
};

// Builds the four screens (closed) on their own canvas.
EconomyScreens* BuildEconomyScreens(Scene& scene);

}  // namespace Thornvale
