/*
 * Runs the main menu: Start fills labels and switches from the store, Update refreshes the energy
 * display and sends keys to the screen on top, and the button handlers open and close panels.
 * Features outside the menu are reached through MenuHooks, and each hook is tested before it is
 * called. A new game goes from NewGamePlay, through the reset panel if a save exists, to Play,
 * which checks and spends energy, and then to loadscene, whose coroutine loads the gameplay scene.
 * From then on m_LoadStarted stays set, and it blocks the menu keys and a second start.
 */
#include "shell/main_menu_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/device/application.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/level_keys.h"
#include "shell/game_settings.h"
#include "shell/menu_hooks.h"
#include "shell/player_profile.h"
#include "shell/settings_screen.h"
#include "shell/shell_texts.h"
#include "shell/sound_manager.h"

namespace Thornvale {
namespace {

constexpr const char* kContinueKey = "ContinueBtn";
// Seconds a message under the menu stays.
constexpr float kMessageSeconds = 4;

// An unassigned reference is ignored, so a scene may leave out panels or switch images.
void Show(const Ref<GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

void ScreenView(const char* screen) {
  if (MenuHooks::ScreenView) MenuHooks::ScreenView(screen);
}

}  // namespace

void MainMenu_Manager::Start() {
  if (!s_Mmsh) s_Mmsh = this;
  Cursor::SetLockState(CursorLockMode::None);
  Cursor::SetVisible(true);
  OnStart();
  ScreenView("MainMenu");
}

void MainMenu_Manager::OnDestroy() {
  // Only the registered menu clears the reference; another instance going away leaves it alone.
  if (s_Mmsh.get() == this) s_Mmsh = nullptr;
}

void MainMenu_Manager::OnStart() {
  // The time scale is global, so a value left by the previous scene would otherwise carry into the
  // menu.
  Time::SetTimeScale(1);
  if (SoundManager* sm = SoundManager::_SoundManager()) sm->playMainMenuSounds();
  if (Prefs::GetInt(LevelKeys::kComingFromGP) == 1) Prefs::SetInt(LevelKeys::kComingFromGP, 0);
  // Runs before updateCoins, so whatever it grants is already in the totals shown.
  if (MenuHooks::FirstVisitGrant) MenuHooks::FirstVisitGrant();
  updateCoins();
  UpdateButtons();
  // The switches show what is stored, not "on" each time the menu opens.
  soundState = GameSettings::SoundOn();
  vibrateState = GameSettings::VibrationOn();
  Show(soundOn, soundState);
  Show(SoundOff, !soundState);
  Show(vibrateOn, vibrateState);
  Show(vibrateOff, !vibrateState);
  // A store found damaged at start was set aside: the player hears it here, not only in the log.
  if (!Prefs::DamageNotice().empty()) {
    ShowMessage(Prefs::DamageNotice());
    // Has to follow ShowMessage, which sets the time to 4 seconds; this notice stays for 12.
    m_MessageTime = 3 * kMessageSeconds;
  }
  // The profile opens by itself until a name was saved.
  if (Prefs::GetInt("profile") == 0) openProfile();
}

void MainMenu_Manager::UpdateButtons() {
  const bool saved = Prefs::GetInt(kContinueKey) != 0;
  if (continueBtn) continueBtn->SetInteractable(saved);
  if (!saved && newGameBtn) newGameBtn->SetInteractable(true);
}

void MainMenu_Manager::updateCoins() {
  // A dash stands for a balance nobody provides, so it cannot be taken for zero.
  const std::string coins = MenuHooks::Coins ? std::to_string(MenuHooks::Coins()) : "-";
  const std::string gems = MenuHooks::Gems ? std::to_string(MenuHooks::Gems()) : "-";
  for (const Ref<Text>& t : UserCoinsText)
    if (t) t->SetText(coins);
  for (const Ref<Text>& t : UserGemsText)
    if (t) t->SetText(gems);
}

void MainMenu_Manager::UpdateEnergy() {
  std::string line, timer;
  float fill = 0;
  if (MenuHooks::CurrentEnergy && MenuHooks::MaxEnergy) {
    const float now = MenuHooks::CurrentEnergy();
    // At least 1, so the division below never meets zero. With 7.6 of 10 the text shows 7, rounded
    // down, and the fill is 0.76.
    const int max = std::max(1, MenuHooks::MaxEnergy());
    line = ShellTexts::Format("menu.energy", {std::to_string(static_cast<int>(std::floor(now))), std::to_string(max)});
    fill = now / static_cast<float>(max);
    if (MenuHooks::EnergyTimerText) timer = MenuHooks::EnergyTimerText();
  } else {
    line = Tr("menu.energy_unknown");
  }
  // Built each frame only as a comparison; the texts change when the energy does.
  if (line + timer == m_EnergyShown) return;
  m_EnergyShown = line + timer;
  if (energyText) energyText->SetText(line);
  if (energyTimerText) energyTimerText->SetText(timer);
  if (energyBar) energyBar->SetFillAmount(fill);
}

void MainMenu_Manager::Update() {
  Engine::SetTargetFrameRate(60);
  if (isLoading && LoadingBar && LoadingBar->fillAmount() < 1)
    LoadingBar->SetFillAmount(std::min(1.f, LoadingBar->fillAmount() + 0.006f));
  UpdateEnergy();
  // The time runs down only while a message is shown, and in unscaled time. Clearing goes through
  // ShowMessage, so the label empties too.
  if (!m_Message.empty() && (m_MessageTime -= Time::unscaledDeltaTime()) <= 0) ShowMessage("");
  // Energy and messages above still update during loading; the keys below do not.
  if (m_LoadStarted) return;
  // The settings screen reads its own keys (and Esc) while it is open.
  if (settingsDialoug && settingsDialoug->isOpen()) return;
  // Esc ends the frame's key handling whether or not a screen was closed.
  if (Input::GetKeyDown(KeyCode::Escape)) {
    CloseTopScreen();
    return;
  }
  // While the question is open every other key is swallowed, so N or C cannot start a game behind
  // it.
  if (Shown(resetPanel)) {
    if (Input::GetKeyDown(KeyCode::Y)) ConfirmReset();
    return;
  }
  // The keys go to what is on top: Enter keeps the name in the field (the default one too), so a
  // player on the keyboard gets past the first visit's profile without typing.
  if (Shown(profilePanel)) {
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) SaveProfileAndClose();
    return;
  }
  if (Shown(infoPanel) || Shown(levelsPanel) || Shown(Shop) ||
      (MenuHooks::IsEconomyScreenOpen && MenuHooks::IsEconomyScreenOpen()))
    return;
  // One action per frame, in this order. C also needs an interactable continue button, so the key
  // does no more than a click could.
  if (Input::GetKeyDown(KeyCode::N)) NewGamePlay();
  else if (Input::GetKeyDown(KeyCode::C) && continueBtn && continueBtn->interactable()) Play();
  else if (Input::GetKeyDown(KeyCode::S)) settingsDialougStatus(true);
  else if (Input::GetKeyDown(KeyCode::L)) OpenLevels();
}

// Closes one screen per call and returns false when none is open. The order matches openScreen, so
// what is reported as on top is what Esc closes. The settings screen is absent because Update
// returns before this while it is open.
bool MainMenu_Manager::CloseTopScreen() {
  if (MenuHooks::IsEconomyScreenOpen && MenuHooks::IsEconomyScreenOpen()) {
    if (MenuHooks::CloseEconomyScreen) MenuHooks::CloseEconomyScreen();
    // The balance may have changed in there, so the labels are read again.
    updateCoins();
    ScreenView("MainMenu");
    return true;
  }
  if (Shown(resetPanel)) {
    cancelReset();
    return true;
  }
  if (Shown(infoPanel)) {
    closeInfo();
    return true;
  }
  if (Shown(profilePanel)) {
    closeProfile();
    return true;
  }
  if (Shown(levelsPanel)) {
    CloseLevels();
    return true;
  }
  if (Shown(Shop)) {
    closeShop();
    return true;
  }
  return false;
}

std::string MainMenu_Manager::openScreen() const {
  // Tested first, because panels may still be active underneath once loading has begun.
  if (m_LoadStarted || Shown(loadingPanel)) return "loading";
  if (settingsDialoug && settingsDialoug->isOpen()) return "settings";
  if (MenuHooks::IsEconomyScreenOpen && MenuHooks::IsEconomyScreenOpen()) return "economy";
  if (Shown(resetPanel)) return "reset";
  if (Shown(infoPanel)) return "info";
  if (Shown(profilePanel)) return "profile";
  if (Shown(levelsPanel)) return "levels";
  if (Shown(Shop)) return "shop";
  return "main";
}

void MainMenu_Manager::NewGamePlay() {
  PlayButtonClickSound();
  if (Prefs::GetInt(kContinueKey) == 1) {
    Show(resetPanel, true);
    ScreenView("ResetPanel");
  } else {
    Play();
  }
  // Both calls are made on either path, including when only the reset question was opened.
  if (MenuHooks::MenuEvent) MenuHooks::MenuEvent("New_Game");
  if (MenuHooks::Interstitial) MenuHooks::Interstitial("New_Game");
}

void MainMenu_Manager::Play() {
  // Before the energy check, so a second press during loading does not spend energy again.
  if (m_LoadStarted) return;
  PlayButtonClickSound();
  // Without the energy meter in the game there is nothing to gate on.
  const bool canStart = !MenuHooks::CanStartLevel || MenuHooks::CanStartLevel();
  // A missing hook counts as a yes. Spending is tried only after the check has passed, and a
  // refusal from either one leads to the info panel instead of the load.
  const bool spent = canStart && (!MenuHooks::SpendEnergyForLevel || MenuHooks::SpendEnergyForLevel());
  if (spent) {
    Show(infoPanel, false);
    Show(loadingPanel, true);
    isLoading = true;
    loadscene();
  } else {
    Show(infoPanel, true);
    Log::Debug(kNoEnergyLog);
  }
  if (MenuHooks::MenuEvent) MenuHooks::MenuEvent("Continue_Game");
  if (MenuHooks::Interstitial) MenuHooks::Interstitial("Continue_Game");
}

void MainMenu_Manager::loadscene() {
  if (m_LoadStarted) return;
  // Set before the coroutine starts, so a repeated call returns above and cannot begin a second
  // load.
  m_LoadStarted = true;
  // What was changed on the way (the energy spent, a setting) is on disk before play begins.
  Prefs::Save();
  StartCoroutine(C_LoadGameplay(), "C_LoadGameplay");
}

Task MainMenu_Manager::C_LoadGameplay() {
  std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(kGameplayScene);
  // Polls once per frame until the load is done; without an operation the loop is skipped. The
  // percentage is cut, not rounded: a progress of 0.256 shows as 25%.
  while (op && !op->isDone) {
    if (loading_Text) loading_Text->SetText(std::to_string(static_cast<int>(op->progress * 100)) + "%");
    if (LoadingBar) LoadingBar->SetFillAmount(op->progress);
    Log::Debug(kLoadingLog);
    co_await NextFrame{};
  }
}

void MainMenu_Manager::cancelReset() {
  PlayButtonClickSound();
  Show(resetPanel, false);
  ScreenView("MainMenu");
}

// The delete has to come first, since everything after it refreshes from the emptied store. The
// mixer would otherwise hold its old levels, though both volumes now read as 0.5.
void MainMenu_Manager::ResetGame() {
  GameSettings::DeleteAllKeepingDeviceSettings();
  UpdateButtons();
  if (MenuHooks::ReloadEnergy) MenuHooks::ReloadEnergy();
  // The consent was one of the keys: ads and analytics stop until it is given again.
  if (MenuHooks::ConsentChanged) MenuHooks::ConsentChanged(false);
  // The stored volumes and quality choice are gone with the rest.
  GameSettings::ApplyVolumes(GameSettings::GameMixer());
  updateCoins();
}

void MainMenu_Manager::ConfirmReset() {
  PlayButtonClickSound();
  // Must precede Play, which spends energy and saves the store; in the other order the reset would
  // wipe what the new game had just written. If Play is then refused for lack of energy, the reset
  // still stands.
  ResetGame();
  Show(resetPanel, false);
  Play();
}

void MainMenu_Manager::SoundToggle() {
  // Flips the state OnStart read from the store, then saves at once, so the choice does not depend
  // on a later save.
  soundState = !soundState;
  GameSettings::SetSoundOn(soundState);
  Prefs::Save();
  Show(soundOn, soundState);
  Show(SoundOff, !soundState);
}

void MainMenu_Manager::VibrateToggle() {
  vibrateState = !vibrateState;
  GameSettings::SetVibrationOn(vibrateState);
  Prefs::Save();
  Show(vibrateOn, vibrateState);
  Show(vibrateOff, !vibrateState);
}

void MainMenu_Manager::Exitbtn() {
  // Saved before quitting, so settings that were only set in memory are written out.
  Prefs::Save();
  Application::Quit();
}

// Replaces any message still showing and restarts its 4 seconds; an empty text clears the label.
void MainMenu_Manager::ShowMessage(const std::string& text) {
  m_Message = text;
  m_MessageTime = kMessageSeconds;
  if (messageText) messageText->SetText(text);
}

void MainMenu_Manager::NotAvailable(const std::string& feature) {
  ShowMessage(ShellTexts::Format("menu.not_available", {feature}));
}

void MainMenu_Manager::GotoShop() {
  PlayButtonClickSound();
  // The hook has first claim. If it is missing or returns false the scene's own panel opens, and
  // with neither the player gets a message.
  if (MenuHooks::OpenShop && MenuHooks::OpenShop()) {
    ScreenView("Shop");
  } else if (Shop) {
    Show(Shop, true);
    ScreenView("Shop");
  } else {
    NotAvailable(Tr("menu.shop"));
  }
}

void MainMenu_Manager::closeShop() {
  PlayButtonClickSound();
  Show(Shop, false);
  updateCoins();
  ScreenView("MainMenu");
}

void MainMenu_Manager::OpenRewardBox() {
  PlayButtonClickSound();
  // A missing hook and one that returns false end the same way, in the message; the two methods
  // below follow this pattern.
  if (!MenuHooks::OpenRewardBox || !MenuHooks::OpenRewardBox()) NotAvailable(Tr("menu.reward_box"));
}

void MainMenu_Manager::OpenDailyRewards() {
  PlayButtonClickSound();
  if (!MenuHooks::OpenDailyRewards || !MenuHooks::OpenDailyRewards()) NotAvailable(Tr("menu.rewards"));
}

void MainMenu_Manager::OpenCharacterStore() {
  PlayButtonClickSound();
  if (!MenuHooks::OpenCharacterStore || !MenuHooks::OpenCharacterStore()) NotAvailable(Tr("menu.characters"));
}

void MainMenu_Manager::openProfile() {
  Show(profilePanel, true);
  ScreenView("Profile");
}

// Closes without saving the name; SaveProfileAndClose is the path that keeps it.
void MainMenu_Manager::closeProfile() {
  PlayButtonClickSound();
  Show(profilePanel, false);
  ScreenView("MainMenu");
}

void MainMenu_Manager::SaveProfileAndClose() {
  // A panel without a PlayerProfile component is simply closed, with nothing saved.
  if (PlayerProfile* profile = profilePanel ? profilePanel->GetComponent<PlayerProfile>() : nullptr)
    profile->SaveUsername();
  closeProfile();
}

// Reports no screen view, as Play reports none when it opens this panel.
void MainMenu_Manager::closeInfo() {
  PlayButtonClickSound();
  Show(infoPanel, false);
}

void MainMenu_Manager::settingsDialougStatus(bool temp) {
  PlayButtonClickSound();
  // Without a settings screen the button only clicks, and no screen view is reported.
  if (!settingsDialoug) return;
  if (temp) {
    settingsDialoug->Open();  // reports "Settings"
  } else {
    settingsDialoug->Close();
    ScreenView("MainMenu");
  }
}

void MainMenu_Manager::OpenLevels() {
  PlayButtonClickSound();
  Show(levelsPanel, true);
  ScreenView("LevelSelection");
}

void MainMenu_Manager::CloseLevels() {
  PlayButtonClickSound();
  Show(levelsPanel, false);
  ScreenView("MainMenu");
}

void MainMenu_Manager::OpenLink(const std::string& url) {
  PlayButtonClickSound();
  // The hook's answer is used when there is one, and the device is asked only without it. Offline,
  // the link is not tried at all.
  const bool online = MenuHooks::InternetReachable
                          ? MenuHooks::InternetReachable()
                          : Application::internetReachability() != NetworkReachability::NotReachable;
  if (!online) {
    ShowMessage(Tr("menu.link_offline"));
    return;
  }
  // Confirmed only when OpenURL reports success; a failure shows no message.
  if (Application::OpenURL(url)) ShowMessage(Tr("menu.link_opened"));
}

void MainMenu_Manager::OpenPrivacyLink() { OpenLink(privacy_URL); }
void MainMenu_Manager::OpenMoreapps() { OpenLink(more_URL); }
void MainMenu_Manager::rateUsApp() { OpenLink(rateus_URL); }
void MainMenu_Manager::OpenSocialLinks(const std::string& url) { OpenLink(url); }

void MainMenu_Manager::PlayButtonClickSound() {
  // Without a sound manager the menu works silently.
  if (SoundManager* sm = SoundManager::_SoundManager()) sm->playButtonClickSound();
}

}  // namespace Thornvale
