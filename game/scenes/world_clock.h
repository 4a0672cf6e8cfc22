#pragma once
// The gameplay world's day and night: the clock that drives sun, moon, sky, fog and ambience,
// the player's sleep, and a sleeping bag and a bed near the start.
#include <optional>

#include "game/content/world_content.h"
#include "game/scenes/player_template.h"

namespace Thornvale {

class TimeOfDay;

// The hour the next gameplay scene starts at (`--time HH:MM`); unset: the clock's own start hour.
inline std::optional<float> g_StartHour;

TimeOfDay* BuildWorldClock(Scene& scene, Content::World& world, PlayerParts& player);

}  // namespace Thornvale
