#pragma once
// Where the level flow reaches the parts of the game that come later: the tutorial hints, the
// coin store and experience, the sound manager, advertising and analytics. Each does nothing
// until its part fills it in.
#include <functional>
#include <string>

namespace Thornvale {

struct LevelFlowHooks {
  // Tutorial hints: show step n; switch the hints off.
  static inline std::function<void(int)> NextTutorialStep;
  static inline std::function<void()> TutorialOff;
  // Adds a level's coin reward to the stored total and answers the new total.
  static inline std::function<int(int level, int coins)> AddCoins;
  static inline std::function<void(int)> AddXP;
  // Sounds: "click", "level complete", "gameplay music", "wind".
  static inline std::function<void(const std::string& sound, float volume)> PlaySound;
  // Advertising: an interstitial for a placement; a rewarded video whose answer says whether
  // it was watched to the end. Unset, no video is available.
  static inline std::function<void(const std::string& placement)> Interstitial;
  static inline std::function<bool(std::function<void(bool watched)> done)> ShowRewardedVideo;
  // Analytics: screen views and level events ("level_start", "level_complete", "level_fail").
  static inline std::function<void(const std::string& screen)> ScreenView;
  static inline std::function<void(const std::string& event, const std::string& level)> LevelEvent;

  static void Reset() {
    NextTutorialStep = nullptr;
    TutorialOff = nullptr;
    AddCoins = nullptr;
    AddXP = nullptr;
    PlaySound = nullptr;
    Interstitial = nullptr;
    ShowRewardedVideo = nullptr;
    ScreenView = nullptr;
    LevelEvent = nullptr;
  }
};

}  // namespace Thornvale
