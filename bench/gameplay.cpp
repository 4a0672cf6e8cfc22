// A steady headless frame of the gameplay scene: with the UI hidden (the baseline), with the HUD,
// hotbar and crosshair, and with the inventory open. Play goes on meanwhile: hunger and thirst
// tick down, the health number changes and a message line comes every few seconds, fades and
// goes. Every case also reports how many heap allocations a frame makes, counted by the replaced
// global allocator of bench/counting_allocator.h (frames that autosave are counted apart).
#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/counting_allocator.h"
#include "bench/headless_game.h"
#include "bench/ratio.h"
#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "foliage/foliage_data_serializer.h"
#include "foliage/foliage_renderer.h"
#include "game/options.h"
#include "game/scenes/scenes.h"
#include "game/systems.h"
#include "inventory/inventory_controller.h"
#include "inventory/message_displayer.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/recording_device.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_font.h"
#include "platform/render/ui_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"

using namespace Thornvale;

namespace {

constexpr float kDt = 1.f / 60.f;

enum class UIShown { None, Hud, Inventory };

// One measured frame, kept out of line so that an instruction count can be limited to it:
//   valgrind --tool=callgrind --toggle-collect='*SteadyFrame*' bench_gameplay --benchmark_filter=...
[[gnu::noinline]] void SteadyFrame(Engine& engine) { engine.Frame(kDt); }

void GameplayFrame(benchmark::State& state, UIShown ui) {
  Log::SetTerminalEnabled(false);
  Prefs::OpenInMemory();
  Engine engine;
  if (!BenchGame::InstallHeadless(engine, state)) return;
  // The frame of the game, not the recorder's copies of every drawn matrix (a million grass
  // clumps' worth through the indirect draws).
  if (auto* recorder = dynamic_cast<RecordingDevice*>(RenderDevice::current())) recorder->SetCaptureMatrices(false);
  RegisterScenes();
  InputFeed::Reset();
#ifdef THORNVALE_STREAMING_ASSETS
  // The world's forest and meadows, as the game finds them next to its binary.
  FoliageDataSerializer::SetStreamingAssetsPath(THORNVALE_STREAMING_ASSETS);
#endif
  SceneManager::LoadNow(engine.scene(), *SceneManager::Get("Gameplay"));
  engine.RunFrames(30, kDt);
  if (ui == UIShown::Inventory) {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory || !inventory->SetState.Try(ET::InventoryState::Normal)) {
      state.SkipWithError("the inventory did not open");
      return;
    }
  }
  if (ui == UIShown::None)
    for (Canvas* c : engine.scene().FindObjectsOfType<Canvas>(true)) c->SetEnabled(false);
  // What changes while the player plays: a pickup's message every four seconds and a hit that
  // moves the health number every three (the texts are made before the measurement).
  const std::string message = "Picked up <color=yellow>Stone</color> x1";
  PlayerEventHandler* player = GameController::LocalPlayer();
  MessageDisplayer* messages = MessageDisplayer::Instance();
  // Past start-up, the panel's opening animation and the first fill of every buffer and cache:
  // the first message line, the glyphs of the texts shown, the names of the first sounds (a
  // creature's first call comes some seconds into play).
  if (messages) messages->PushMessage(message);
  engine.RunFrames(1200, kDt);

  long long frame = 0;
  auto play = [&] {
    ++frame;
    if (messages && frame % 240 == 0) messages->PushMessage(message);
    if (player && frame % 180 == 0) player->Health.Set(frame % 360 == 0 ? 80.f : 79.f);
    SteadyFrame(engine);
  };
  BenchGame::FrameAllocations allocations;
  {
    const BenchAllocations::TraceScope trace;
    for (auto _ : state) allocations.Measure(play);
  }
  allocations.Report(state);
  state.counters["messages"] = messages ? static_cast<double>(frame / 240) : 0;
  // What the device was asked to draw in the last frame (the sky, the scene, the foliage, the UI),
  // and the foliage's share of it.
  if (RenderDevice* device = RenderDevice::current()) state.counters["draw_calls/frame"] = device->stats().drawCalls;
  // The glyphs the UI font holds by now, against the room its cache was made with: a first use of
  // a glyph allocates nothing while it fits.
  if (RenderSystem* render = RenderSystem::Instance())
    if (const std::shared_ptr<UIFont>& font = render->uiRenderer().font()) {
      state.counters["glyphs_cached"] = static_cast<double>(font->glyphCount());
      state.counters["glyph_room"] = static_cast<double>(font->glyphCapacity());
    }
  if (auto* foliage = engine.scene().FindObjectOfType<FoliageRenderer>()) {
    const FoliageRendererStats& f = foliage->stats();
    state.counters["foliage_draw_calls/frame"] = f.m_ProcessedDrawCalls + f.m_IndirectDrawCalls;
    state.counters["foliage_trees_drawn"] = static_cast<double>(f.m_TreesDrawn);
    // Trees looked at one by one (the rest are culled with their chunk), and of them the
    // shadow-only ones.
    state.counters["foliage_trees_tested"] = static_cast<double>(f.m_TreesTested);
    state.counters["foliage_trees_shadow"] = static_cast<double>(f.m_TreesShadowOnly);
    state.counters["foliage_tree_chunks"] = static_cast<double>(f.m_TreeChunksTested);
  }
  engine.Quit();
}

void Gameplay_NoUI(benchmark::State& s) { GameplayFrame(s, UIShown::None); }
void Gameplay_Hud(benchmark::State& s) { GameplayFrame(s, UIShown::Hud); }
void Gameplay_Inventory(benchmark::State& s) { GameplayFrame(s, UIShown::Inventory); }

}  // namespace

BENCHMARK(Gameplay_NoUI)->Name("GameplayFrame/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(Gameplay_Hud)->Name("GameplayFrame/hud_hotbar_crosshair")->Unit(benchmark::kMicrosecond);
BENCHMARK(Gameplay_Inventory)->Name("GameplayFrame/inventory_open")->Unit(benchmark::kMicrosecond);

THORNVALE_BENCH_MAIN();
