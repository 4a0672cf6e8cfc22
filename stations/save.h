#pragma once
// The scene's global save: one object that, when asked, has every part of the game write its
// state (boxes, stations, the inventory, the player, the buildings: each owner adds its writer to
// GameSave) and marks that a saved game exists, all in the one transaction GameSave flushes.
#include <string>

#include "core/mono_singleton.h"
#include "platform/math/color.h"

namespace Thornvale {

class Save : public Component {
 public:
  float SaveTimer = 0;
  Color m_MessageColor{1, 0, 0, 1};

  static Save* instance() { return s_Instance.get(); }

  // Runs the whole save now. Returns whether it reached disk.
  bool SaveGame(const std::string& reason = "level");

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Written with everything else, before the single flush: a game killed right after a save
  // still finds its hotbar and its continue button.
  void WriteMarkers();
  static inline Ref<Save> s_Instance;
};

}  // namespace Thornvale
