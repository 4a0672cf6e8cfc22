#pragma once

namespace Thornvale {

class Scene;

// The world the player survives in.
void BuildGameplayScene(Scene& scene);

}  // namespace Thornvale
