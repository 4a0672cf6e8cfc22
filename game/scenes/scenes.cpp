/*
 * Gives the scene manager a name, a build index and a builder function per scene; the builders are
 * passed, not called.
 */
#include "game/scenes/scenes.h"

#include "game/scenes/gameplay.h"
#include "game/scenes/movement_test.h"
#include "game/scenes/shell_scenes.h"
#include "platform/scene/scene_manager.h"

namespace Thornvale {

void RegisterScenes() {
  RegisterShellScenes();
  SceneManager::Register({"Gameplay", 5, BuildGameplayScene});
  SceneManager::Register({"world-edge", -1, BuildWorldEdgeScene});
  RegisterMovementTestScene();
}

}  // namespace Thornvale
