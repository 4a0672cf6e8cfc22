#pragma once
// Saves the whole game at the moments a player would lose it otherwise: when the game quits,
// when the window loses focus or the app is sent to the background, and every few minutes of
// play. It also marks in the same save that a saved game exists, so a game that was saved once
// is continued, never started again over the top of what was kept.
#include <optional>

#include "platform/scene/component.h"

namespace Thornvale {

class SaveTriggers : public Component {
 public:
  // The stored setting: seconds of play between autosaves (0 or less: no autosave).
  static constexpr const char* kIntervalKey = "AutosaveInterval";
  static constexpr float kDefaultInterval = 120;
  // Set by "--autosave SECONDS" for one run; the stored setting is left as it was.
  static inline std::optional<float> s_IntervalOverride;

  // The interval in force: the override, else the stored setting, else the default.
  static float ConfiguredInterval();

  float m_Interval = kDefaultInterval;

  float playTimeSinceSave() const { return m_PlayTime; }

  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 private:
  void Save(const char* reason);
  void MarkSavedGame();

  // Scaled game time since the last save, so a paused game does not count as play.
  float m_PlayTime = 0;
};

}  // namespace Thornvale
