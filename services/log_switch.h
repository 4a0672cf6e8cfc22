#pragma once
// Whether the game's log is shown. Only the player's choice (and the developer setting on the
// log switch object) turns it on or off; no service start overrides it.
#include "platform/scene/component.h"

namespace Thornvale {

class LogSwitch {
 public:
  static void Set(bool enabled);
  static bool enabled() { return s_Enabled; }

 private:
  static inline bool s_Enabled = true;
};

class DisableLogs : public Component {
 public:
  bool ShowLogs = true;
  void Start() override { LogSwitch::Set(ShowLogs); }
};

}  // namespace Thornvale
