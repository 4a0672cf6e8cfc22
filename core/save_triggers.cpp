#include "core/save_triggers.h"

#include "core/game_save.h"
#include "platform/prefs/prefs.h"
#include "platform/time/time.h"

namespace Thornvale {

float SaveTriggers::ConfiguredInterval() {
  if (s_IntervalOverride) return *s_IntervalOverride;
  return Prefs::GetFloat(kIntervalKey, kDefaultInterval);
}

void SaveTriggers::Awake() {
  m_Interval = ConfiguredInterval();
  // Written with the rest, before the flush: a save that reaches the disk always says that it
  // is there. Marking it only afterwards would let a crash right after the first save start a
  // new game over the saved one (the hotbar cleared, the starting items given again).
  GameSave::Writers().AddListener(this, &SaveTriggers::MarkSavedGame);
}

void SaveTriggers::MarkSavedGame() {
  Prefs::SetInt("firstTime", 1);
  Prefs::SetInt("ContinueBtn", 1);
}

void SaveTriggers::Update() {
  m_PlayTime += Time::deltaTime();
  if (m_Interval > 0 && m_PlayTime >= m_Interval) Save("autosave");
}

void SaveTriggers::Save(const char* reason) {
  GameSave::SaveAll(reason);
  m_PlayTime = 0;
}

void SaveTriggers::OnApplicationQuit() { Save("quit"); }

void SaveTriggers::OnApplicationFocus(bool focused) {
  if (!focused) Save("focus");
}

void SaveTriggers::OnApplicationPause(bool paused) {
  if (paused) Save("pause");
}

}  // namespace Thornvale
