#pragma once
// One task of a level: its row text, how many sub-steps it needs and has, and the events the
// level data binds to it.
#include <string>

#include "core/level_events.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_event.h"

namespace Thornvale {

class Toggle;

struct LevelTasks {
  std::string taskText;
  Ref<Toggle> taskToggle;
  int subTaskCounter = 0;
  int totalSubTaskCounter = 1;
  bool showCounter = false;
  UIEvent<> OnSubTask_Start;
  UIEvent<> OnSubTaskComplete;
  bool isCraftLevel = false;
  int craftTaskNo = 0;
  UIEvent<> OnCraftComplete;
  bool isBuildLevel = false;
  int buildTaskNo = 0;
  UIEvent<> OnBuildComplete;

  // What the task counts, from the level data (the binder listens for it).
  LevelEvents::Kind kind = LevelEvents::Kind::PickUp;
  std::string item;  // "" counts any
  int point = -1;
  float radius = 3;

  // The row's text: with its counter "Chop wood : 1/3".
  std::string RowText() const {
    return showCounter ? taskText + " : " + std::to_string(subTaskCounter) + "/" + std::to_string(totalSubTaskCounter)
                       : taskText;
  }
};

}  // namespace Thornvale
