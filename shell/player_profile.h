#pragma once
// The player's profile: a name and an icon, with the rank, experience, coins and gems of the
// economy shown beside them when the economy is in the game.
#include <vector>

#include "platform/scene/component.h"

namespace Thornvale {

class Button;
class GameObject;
class Image;
class InputField;
class Text;

class PlayerProfile : public Component {
 public:
  static constexpr const char* kUsernameKey = "Username";
  static constexpr const char* kDefaultName = "Player";
  static constexpr const char* kNotSavedLog = "Username not saved yet";
  // Names longer than this do not fit the menu's badge.
  static constexpr int kMaxNameLength = 16;

  Ref<InputField> usernameInput;
  Ref<Text> usernameText;
  Ref<GameObject> profilePanel;
  std::vector<Ref<Image>> playerIcon;    // the icon shown on the menu and in the panel
  std::vector<Ref<Button>> playerSprites;  // the choices
  Ref<Text> rankText, xpText, coinsText, gemsText;
  Ref<Image> xpBar;

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void SaveUsername();
  void SavePlayerIcon(int i);
  // The economy's read-outs, again each time the panel opens.
  void RefreshStats();

 private:
  bool m_SelectNameField = false;
};

class LevelSelection : public Component {
 public:
  Ref<GameObject> levelSelection, levelsParent;
  // Child i of the parent is level i (0 is the tutorial); its first child is the lock.
  std::vector<Ref<GameObject>> Levels;
  Ref<Text> UserCoinsText;

  void Start() override;
  void OnEnable() override;
  // A locked level does nothing; another is stored as "SelectedLevel" and played through the
  // menu's energy gate.
  void selectLevel(int i);
  void BackBtn();
  bool unlocked(int i) const;

 private:
  void ShowLocks();
  int totalLevelsUnlocked = 0;
};

}  // namespace Thornvale
