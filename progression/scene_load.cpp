/*
 * Leaves the scene switch to SceneManager, with a fixed build index.
 */
#include "progression/scene_load.h"

#include "platform/scene/scene_manager.h"

namespace Thornvale {

void SceneLoad::LoadScene() { SceneManager::LoadScene(1); }

}  // namespace Thornvale
