#pragma once

namespace Thornvale {

class Scene;

// The world the player survives in.
void BuildGameplayScene(Scene& scene);

// "world-edge": the same world with the player set down near its southern edge, facing out, so a
// short walk reaches the rim and the edge.
void BuildWorldEdgeScene(Scene& scene);
inline constexpr float kWorldEdgeStartInside = 25;  // metres from the edge

}  // namespace Thornvale
