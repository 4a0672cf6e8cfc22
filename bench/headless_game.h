#pragma once
// The set-up the frame benchmarks share: the game's systems installed headless with the store in
// memory, then the gameplay scene loaded as the game loads it.
#include <benchmark/benchmark.h>

#include <string>

#include "game/options.h"
#include "game/scenes/scenes.h"
#include "game/systems.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"

namespace Thornvale::BenchGame {

// False (and the case skipped with the reason) when the systems cannot be installed.
inline bool InstallHeadless(Engine& engine, benchmark::State& state) {
  Options options;
  options.headless = true;
  std::string error;
  if (InstallSystems(engine, options, error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

inline void LoadGameplay(Engine& engine) {
  RegisterScenes();
  InputFeed::Reset();
  SceneManager::LoadNow(engine.scene(), *SceneManager::Get("Gameplay"));
}

}  // namespace Thornvale::BenchGame
