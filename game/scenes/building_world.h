#pragma once
// Building in the gameplay scene: the record of built pieces and its load ("SaveBuildings"), the
// pieces the building wheel offers, placement on the player and the wheel on the canvas.
#include "platform/data/json.h"

namespace Thornvale {

class Scene;
class Transform;
struct PlayerParts;

void BuildBuilding(Scene& scene, const PlayerParts& player, Transform* canvas);

// For the report: every piece with its kind, material, state and position, and the counts by
// kind and state.
JsonValue BuildingReport(Scene& scene);

}  // namespace Thornvale
