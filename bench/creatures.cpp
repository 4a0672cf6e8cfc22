// A steady headless frame of the gameplay world with 20 raiders and 10 animals (5 deer, 5 boars)
// around the player — seeing him or not, chasing, attacking, patrolling, on the navigation mesh —
// against the same world with no creature at all (the baseline). Each case also reports the heap
// allocations of a frame, counted by the replaced global allocator of bench/counting_allocator.h.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

#include "ai/ai_settings.h"
#include "ai/creature_data.h"
#include "ai/spawning.h"
#include "bench/counting_allocator.h"
#include "bench/headless_game.h"
#include "bench/ratio.h"
#include "core/ai_event_handler.h"
#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "game/options.h"
#include "game/scenes/creatures_scene.h"
#include "game/scenes/scenes.h"
#include "game/systems.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/prefs/prefs.h"
#include "platform/render/recording_device.h"
#include "platform/render/render_device.h"
#include "platform/render/terrain.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

using namespace Thornvale;

namespace {

constexpr float kDt = 1.f / 60.f;

[[gnu::noinline]] void SteadyFrame(Engine& engine) { engine.Frame(kDt); }

// Raiders and animals in rings around the player: the nearer ones see him, the farther ones patrol.
void Populate(Scene& scene, int raiders, int animals) {
  std::vector<std::string> errors;
  std::shared_ptr<CreatureDatabase> db = CreatureDatabase::LoadDefault(errors);
  auto* terrain = scene.FindObjectOfType<Terrain>();
  PlayerEventHandler* player = GameController::LocalPlayer();
  if (!db || !terrain || !player) return;
  const Vector3 centre = player->transform()->position();
  auto place = [&](const TemplateRef& tmpl, int i, int n, float radius) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    Vector3 at = centre + Vector3{std::sin(a), 0, std::cos(a)} * radius;
    at.y = terrain->SampleHeight(at) + terrain->transform()->position().y;
    GameObject* go = scene.Instantiate(*tmpl, at);
    // The player must live through the measurement: the raiders swing but do not hurt.
    if (auto* settings = go->GetComponent<AISettings>()) settings->m_HitDamage = 0;
  };
  const TemplateRef raider = CreatureTemplate(*db, "raider"), deer = CreatureTemplate(*db, "deer"),
                    boar = CreatureTemplate(*db, "boar");
  for (int i = 0; i < raiders; ++i) place(raider, i, raiders, i % 2 ? 20.f : 45.f);
  for (int i = 0; i < animals; ++i) place(i % 2 ? deer : boar, i, animals, i % 3 ? 35.f : 12.f);
}

void CreatureFrame(benchmark::State& state, int raiders, int animals) {
  Log::SetTerminalEnabled(false);
  Prefs::OpenInMemory();
  Engine engine;
  if (!BenchGame::InstallHeadless(engine, state)) return;
  // The frame of the game, not the recorder's copies of every drawn matrix (its tests read them;
  // a device that draws keeps none).
  if (auto* recorder = dynamic_cast<RecordingDevice*>(RenderDevice::current())) recorder->SetCaptureMatrices(false);
  BenchGame::LoadGameplay(engine);
  engine.RunFrames(5, kDt);
  // The world's own creatures go; only the measured ones are there.
  Scene& scene = engine.scene();
  for (AIGroup* g : scene.FindObjectsOfType<AIGroup>()) g->SetEnabled(false);
  for (CannibalSpawner* s : scene.FindObjectsOfType<CannibalSpawner>()) s->SetEnabled(false);
  for (AIEventHandler* c : scene.FindObjectsOfType<AIEventHandler>()) scene.Destroy(c->gameObject());
  if (auto* surface = scene.FindObjectOfType<NavMeshSurface>())
    while (!surface->isReady() && !surface->failed()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      surface->Update();
    }
  Populate(scene, raiders, animals);
  // Past the first plans, the first paths and the chase reaching the player.
  engine.RunFrames(600, kDt);

  BenchGame::FrameAllocations allocations;
  {
    const BenchAllocations::TraceScope trace;
    for (auto _ : state) allocations.Measure([&] { SteadyFrame(engine); });
  }
  allocations.Report(state);
  state.counters["creatures"] = static_cast<double>(scene.FindObjectsOfType<AIEventHandler>().size());
  engine.Quit();
}

void Creatures_None(benchmark::State& s) { CreatureFrame(s, 0, 0); }
void Creatures_Thirty(benchmark::State& s) { CreatureFrame(s, 20, 10); }

}  // namespace

BENCHMARK(Creatures_None)->Name("CreatureFrame/baseline")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(Creatures_Thirty)->Name("CreatureFrame/20_raiders_10_animals")->Unit(benchmark::kMicrosecond)->MinTime(2);

THORNVALE_BENCH_MAIN();
