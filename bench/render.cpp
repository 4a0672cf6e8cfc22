// The renderer on the gameplay scene: draw calls, triangles and state changes per frame, the
// frame through the recording device (the baseline: culling and submission only) against the
// same frame drawn by OpenGL at 1280x720 (on this machine's software renderer the time says
// little; on a GPU it is the number to watch), and start-up from nothing to the first gameplay
// frame, headless and windowed, against an empty scene.
#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/ratio.h"
#include "game/options.h"
#include "game/scenes/scenes.h"
#include "game/systems.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/recording_device.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_manager.h"

using namespace Thornvale;

namespace {

constexpr float kDt = 1.f / 60.f;

void Quiet() {
  Log::SetTerminalEnabled(false);
  // No display, sound card or home folder is needed.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  Prefs::OpenInMemory();
  static bool registered = false;
  if (!registered) RegisterScenes();
  registered = true;
}

// An engine with the run's services and the named scene loaded (null scene name: empty).
std::unique_ptr<Engine> Start(bool headless, const char* sceneName, benchmark::State& state) {
  auto engine = std::make_unique<Engine>();
  Options options;
  options.headless = headless;
  std::string error;
  if (!InstallSystems(*engine, options, error)) {
    state.SkipWithError(("could not start: " + error).c_str());
    return nullptr;
  }
  Screen::SetResolution(1280, 720, false);
  if (sceneName) {
    const SceneInfo* info = SceneManager::Get(sceneName);
    if (!info) {
      state.SkipWithError("no gameplay scene");
      return nullptr;
    }
    SceneManager::LoadNow(engine->scene(), *info);
  }
  return engine;
}

void Report(benchmark::State& state) {
  const FrameStats& s = RenderSystem::Instance()->lastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["state_changes"] = s.stateChanges;
  state.counters["instances"] = s.instances;
}

void Frame(benchmark::State& state, bool headless) {
  Quiet();
  auto engine = Start(headless, "Gameplay", state);
  if (!engine) return;
  if (headless)
    if (auto* recording = dynamic_cast<RecordingDevice*>(&RenderSystem::Instance()->device()))
      recording->SetCaptureMatrices(false);
  engine->RunFrames(30, kDt);  // settle: first uploads, bodies at rest
  for (auto _ : state) engine->Frame(kDt);
  Report(state);
}

void Frame_Recording(benchmark::State& state) { Frame(state, true); }
void Frame_GL(benchmark::State& state) { Frame(state, false); }

void StartUp(benchmark::State& state, bool headless, const char* sceneName) {
  Quiet();
  for (auto _ : state) {
    auto engine = Start(headless, sceneName, state);
    if (!engine) return;
    engine->Frame(kDt);
    benchmark::DoNotOptimize(engine.get());
    state.PauseTiming();  // shutting down is not part of starting
    engine.reset();
    state.ResumeTiming();
  }
}

void StartUp_Empty(benchmark::State& state) { StartUp(state, true, nullptr); }
void StartUp_Headless(benchmark::State& state) { StartUp(state, true, "Gameplay"); }
void StartUp_Windowed(benchmark::State& state) { StartUp(state, false, "Gameplay"); }

}  // namespace

BENCHMARK(Frame_Recording)->Name("GameplayFrame/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_GL)->Name("GameplayFrame/gl_1280x720")->Unit(benchmark::kMillisecond);
BENCHMARK(StartUp_Empty)->Name("StartUp/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(StartUp_Headless)->Name("StartUp/headless_gameplay")->Unit(benchmark::kMillisecond);
BENCHMARK(StartUp_Windowed)->Name("StartUp/windowed_gameplay")->Unit(benchmark::kMillisecond);

THORNVALE_BENCH_MAIN();
