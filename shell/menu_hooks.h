#pragma once
// Where the menus and the splash reach the economy (energy, experience and rank, coins and gems,
// the shop, the reward box, the daily rewards, the character store) and the advertising and
// analytics services. The shell is built to work without them: an unset hook means the feature
// is not in this build, and the screen that would use it says "not available" instead.
#include <functional>
#include <string>

namespace Thornvale {

struct MenuHooks {
  // Energy: the units now and the meter's size, the text of the time to the next unit (or
  // "Energy Full"); whether a level may start, and spending the unit when it does (answers
  // false when there was none to spend, and then nothing is loaded). Reloaded after a reset.
  static inline std::function<float()> CurrentEnergy;
  static inline std::function<int()> MaxEnergy;
  static inline std::function<std::string()> EnergyTimerText;
  static inline std::function<bool()> CanStartLevel;
  static inline std::function<bool()> SpendEnergyForLevel;
  static inline std::function<void()> ReloadEnergy;

  // The profile's read-outs.
  static inline std::function<int()> Rank;
  static inline std::function<float()> CurrentXP;
  static inline std::function<float()> TargetXP;
  static inline std::function<int()> Coins;
  static inline std::function<int()> Gems;
  // The first-visit currency grant, made when the menu opens (once per save).
  static inline std::function<void()> FirstVisitGrant;

  // Screens of the economy, opened over the menu; each answers whether it opened. The shell
  // closes them by calling CloseEconomyScreen (Esc, the back button, leaving the menu) and asks
  // IsEconomyScreenOpen so Esc closes that screen before it does anything else.
  static inline std::function<bool()> OpenShop;
  static inline std::function<bool()> OpenRewardBox;
  static inline std::function<bool()> OpenDailyRewards;
  static inline std::function<bool()> OpenCharacterStore;
  static inline std::function<bool()> IsEconomyScreenOpen;
  static inline std::function<void()> CloseEconomyScreen;
  // Whether a daily reward or a reward-box reward can be taken now (a badge on the button).
  static inline std::function<bool()> DailyRewardReady;
  static inline std::function<bool()> RewardBoxReady;

  // The privacy consent: told once at start when it is already stored, and whenever it is
  // given or withdrawn in the settings. Ads and analytics must not start before it says true.
  // The stored key "PrivacyPolicy" (1 = accepted) is the same fact for whoever reads the store.
  static inline std::function<void(bool given)> ConsentChanged;

  // Analytics screen views ("MainMenu", "Settings", "Shop", "Profile", "ResetPanel", ...) and
  // menu events ("New_Game", "Continue_Game"); interstitial advertisements by placement.
  static inline std::function<void(const std::string& screen)> ScreenView;
  static inline std::function<void(const std::string& event)> MenuEvent;
  static inline std::function<void(const std::string& placement)> Interstitial;

  // Whether the device can reach the internet (for the links; unset = assume it can).
  static inline std::function<bool()> InternetReachable;

  static void Reset() {
    CurrentEnergy = nullptr;
    MaxEnergy = nullptr;
    EnergyTimerText = nullptr;
    CanStartLevel = nullptr;
    SpendEnergyForLevel = nullptr;
    ReloadEnergy = nullptr;
    Rank = nullptr;
    CurrentXP = nullptr;
    TargetXP = nullptr;
    Coins = nullptr;
    Gems = nullptr;
    FirstVisitGrant = nullptr;
    OpenShop = nullptr;
    OpenRewardBox = nullptr;
    OpenDailyRewards = nullptr;
    OpenCharacterStore = nullptr;
    IsEconomyScreenOpen = nullptr;
    CloseEconomyScreen = nullptr;
    DailyRewardReady = nullptr;
    RewardBoxReady = nullptr;
    ConsentChanged = nullptr;
    ScreenView = nullptr;
    MenuEvent = nullptr;
    Interstitial = nullptr;
    InternetReachable = nullptr;
  }
};

// The stored key of the privacy consent, for the parts that start ads and analytics.
inline constexpr const char* kPrivacyPolicyKey = "PrivacyPolicy";

}  // namespace Thornvale
