#pragma once
// The creatures' part of `--report`: every creature (type, position, health, alive, what it does
// and why) and every group and spawner (how many of how many are alive).
#include "platform/data/json.h"

namespace Thornvale {

class Scene;

// {"creatures": [...], "spawners": [...]}.
JsonValue CreaturesReport(Scene& scene);

}  // namespace Thornvale
