#pragma once
// The stored keys of the level flow and of each level's progress.
#include <string>

namespace Thornvale::LevelKeys {

inline constexpr const char* kTutLevel = "tut_level";
inline constexpr const char* kSelectedLevel = "SelectedLevel";
inline constexpr const char* kTotalLevelsUnlocked = "TotalLevelsUnlocked";
inline constexpr const char* kComingFromGP = "ComingFromGP";
// The level the saved place belongs to (-1: none; the next start is at the level's spawn).
inline constexpr const char* kSavedInLevel = "SavedInLevel";

inline std::string TaskCount(int level) { return "levelTaskCount" + std::to_string(level); }
inline std::string TargetPoint(int level) { return "currentTargetPoint" + std::to_string(level); }
// Sub-steps done of one task. Level and task are apart, so no two pairs share a key.
inline std::string SubTask(int level, int task) {
  return "subTaskCounter_" + std::to_string(level) + "_" + std::to_string(task);
}
// The form older saves used: task and level run together ("subTaskCounter112" is task 1 of
// level 12 and task 11 of level 2 alike), read only when the key above is missing.
inline std::string OldSubTask(int level, int task) {
  return "subTaskCounter" + std::to_string(task) + std::to_string(level);
}

}  // namespace Thornvale::LevelKeys
