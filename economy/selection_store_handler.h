#pragma once
// The character store: one character shown at a time, arrows to the others, and a character
// bought for coins or chosen once it is owned. Character 0 is always owned.
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class GameObject;
class Image;
class Text;
struct AsyncOperation;

class SelectionStoreHandler : public Component {
 public:
  std::vector<Ref<GameObject>> objectSelected;
  int currentSelected = 0;
  Ref<GameObject> cameraLookingAtPlayer, leftButton, rightButton, selectPlayer, buyPlayer, costOfPlayer, notEnoughCoins;
  Ref<Text> costOfPlayerText, UserCoinsText;
  bool isLoading = false;
  Ref<Image> LoadingBar;
  Ref<Text> loading_Text;
  Ref<GameObject> loadingPanel;
  float loadingDelayTime = 0;
  // Where "play" and "back" lead (build indices).
  int playSceneIndex = 4, backSceneIndex = 2;
  // The interface click.
  std::function<void()> onClickSound;
  // Where a chosen character goes to play when the store is a screen of the menu rather than a
  // scene of its own: the menu's own way into play. Unset, "play" loads `playSceneIndex`.
  std::function<void()> onPlay;

  void Start() override;

  void leftRightState(bool temp);
  void buyProduct();
  void selectedPlayer();
  void BackBtn();
  void PlayButtonClickSound();
  bool unlocked(int index) const;

 private:
  void Arrange();
  Task C_Load(int buildIndex);
};

}  // namespace Thornvale
