#pragma once
// The scenes around play (the splash with the consent at build index 0, the main menu at 1) and
// what the shell adds to the gameplay scene: the sound manager, the tutorial's hints and
// dialogues, and the settings reached from the pause menu.

namespace Thornvale {

class Scene;

void RegisterShellScenes();
void BuildSplashScene(Scene& scene);
void BuildMainMenuScene(Scene& scene);
// Called once the gameplay scene's levels are built (it needs their canvas and level flow).
void BuildShellForGameplay(Scene& scene);

}  // namespace Thornvale
