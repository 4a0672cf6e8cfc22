#include "game/scenes/scenes.h"

#include "game/scenes/gameplay.h"
#include "platform/scene/scene_manager.h"

namespace Thornvale {

void RegisterScenes() {
  SceneManager::Register({"Gameplay", 5, BuildGameplayScene});
}

}  // namespace Thornvale
