#pragma once
// The set-up the frame benchmarks share: the game's systems installed headless with the store in
// memory, then the gameplay scene loaded as the game loads it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/counting_allocator.h"
#include "core/game_save.h"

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

// The allocations of measured frames, those of the frames that saved the game (the autosave,
// every two minutes of play, writes every stored key) apart from the rest.
struct FrameAllocations {
  long long frames = 0, allocations = 0;
  long long saveFrames = 0, saveAllocations = 0;

  template <class Frame>
  void Measure(Frame&& frame) {
    const long long before = BenchAllocations::Count();
    const int saves = GameSave::SaveCount();
    frame();
    const long long made = BenchAllocations::Count() - before;
    if (GameSave::SaveCount() != saves) {
      ++saveFrames;
      saveAllocations += made;
    } else {
      ++frames;
      allocations += made;
    }
  }
  void Report(benchmark::State& state) const {
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["autosaves"] = static_cast<double>(saveFrames);
    state.counters["allocs/autosave"] =
        saveFrames ? static_cast<double>(saveAllocations) / static_cast<double>(saveFrames) : 0;
  }
};

}  // namespace Thornvale::BenchGame
