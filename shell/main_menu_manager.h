#pragma once
// The main menu: new game (with a reset to confirm when a save exists), continue, the energy
// gate before play, the economy's screens (shop, rewards, characters) through MenuHooks, the
// profile, the settings, the level selection, links and exit. Esc closes the screen on top and
// never quits.
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class Button;
class GameObject;
class Image;
class SettingsScreen;
class Text;
struct AsyncOperation;

class MainMenu_Manager : public Component {
 public:
  static constexpr const char* kGameplayScene = "Gameplay";
  static constexpr const char* kNoEnergyLog =
      "<color=red>Insufficient Eenrgy</color> Goto shop And buy Energy Or watch Video Ads";
  static constexpr const char* kLoadingLog = "Loading gameplay here!";

  // Loading.
  bool isLoading = false;
  Ref<Image> LoadingBar;
  Ref<Text> loading_Text;
  Ref<GameObject> loadingPanel;
  float loadingDelayTime = 0.5f;
  // Panels.
  Ref<GameObject> mainMenu, Shop, resetPanel, infoPanel, profilePanel, levelsPanel;
  Ref<SettingsScreen> settingsDialoug;
  // The sound and vibration switches show their state by which of the two is shown.
  Ref<GameObject> soundOn, SoundOff, vibrateOn, vibrateOff;
  std::vector<Ref<Text>> UserCoinsText, UserGemsText;
  Ref<Text> energyText, energyTimerText, messageText;
  Ref<Image> energyBar;
  Ref<Button> newGameBtn, continueBtn;
  std::string more_URL = "more_URL", privacy_URL = "privacy_URL", rateus_URL = "rateus_URL";

  static MainMenu_Manager* mmsh() { return s_Mmsh.get(); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void NewGamePlay();
  void Play();
  void cancelReset();
  void ResetGame();
  // The reset panel's confirm button: reset, then start the new game.
  void ConfirmReset();
  void loadscene();
  void SoundToggle();
  void VibrateToggle();
  void Exitbtn();
  void GotoShop();
  void closeShop();
  void openProfile();
  void closeProfile();
  // Enter on the profile: the name in the field is saved and the panel closes.
  void SaveProfileAndClose();
  void openInfo() {}
  void closeInfo();
  void settingsDialougStatus(bool temp);
  void OpenLevels();
  void CloseLevels();
  void OpenRewardBox();
  void OpenDailyRewards();
  void OpenCharacterStore();
  void OpenPrivacyLink();
  void OpenMoreapps();
  void rateUsApp();
  void OpenSocialLinks(const std::string& url);
  void PlayButtonClickSound();
  void updateCoins();

  bool loadingStarted() const { return m_LoadStarted; }
  // The panel or screen on top, for the report: "main", "reset", "info", "settings", "profile",
  // "levels", "shop", "economy", "loading".
  std::string openScreen() const;
  const std::string& lastMessage() const { return m_Message; }

 private:
  void OnStart();
  void UpdateButtons();
  void UpdateEnergy();
  void ShowMessage(const std::string& text);
  void NotAvailable(const std::string& feature);
  void OpenLink(const std::string& url);
  bool CloseTopScreen();
  Task C_LoadGameplay();

  bool soundState = true;
  bool vibrateState = true;
  bool m_LoadStarted = false;
  float m_MessageTime = 0;
  std::string m_Message;
  std::string m_EnergyShown;
  static inline Ref<MainMenu_Manager> s_Mmsh;
};

}  // namespace Thornvale
