#pragma once

namespace Thornvale {

// Registers every scene of the game with the scene manager, by build index and name.
void RegisterScenes();

}  // namespace Thornvale
