#pragma once
// The economy and the advertising and analytics services in a scene: the objects that live for
// the whole run (made in the first scene, kept after), the screens of the economy, and the
// hooks through which the level flow, crafting and the menus reach them.
#include <optional>

#include "platform/data/json.h"

namespace Thornvale {

class Scene;
struct Options;

// Tuning of the meta-game chosen by playing: a unit of energy every 10 minutes, ten at most.
inline constexpr int kMaxEnergy = 10;
inline constexpr int kEnergyRestoreMinutes = 10;

// What the command line changes for this run: the clock offset, the house advertisements'
// fill and latency, and whether the device is taken as offline.
void ApplyEconomyOptions(const Options& options);
// Builds the run-long objects when they are missing, the economy's screens, and sets the hooks.
void BuildEconomy(Scene& scene);
// The "economy" member of the report: energy, coins, gems, rank, consent, advertising.
JsonValue EconomyReport();

}  // namespace Thornvale
