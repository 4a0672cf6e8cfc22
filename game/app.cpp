#include "game/app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/game_controller.h"
#include "core/save_triggers.h"
#include "inventory/inventory_controller.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "game/report.h"
#include "game/scenes/economy_wiring.h"
#include "game/scenes/scenes.h"
#include "game/scenes/world_clock.h"
#include "game/startup_clock.h"
#include "game/systems.h"
#include "platform/device/paths.h"
#include "platform/engine/engine.h"
#include "platform/input/scripted_input.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "platform/render/devices.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/format.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"

namespace Thornvale {
namespace {

constexpr float kDefaultFrameTime = 1.f / 60.f;
// The log of this run and of the runs before it: thornvale.log, thornvale.1.log, ...
constexpr int kLogRunsKept = 5;

// Whether `path` can be created or replaced, without leaving a file behind that was not there.
bool CanWriteFile(const std::string& path, std::string& error) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    error = "'" + path + "' cannot be opened for writing";
    return false;
  }
  std::fclose(f);
  if (!existed) std::filesystem::remove(path, ec);
  return true;
}

std::string Summary(Engine& engine, double seconds) {
  const SceneInfo* active = SceneManager::GetActiveScene();
  std::string line = Format("thornvale: {0} frames of scene '{1}' ({2:F2} s of game time) in {3:F2} s, {4} objects",
                            Time::frameCount(), active ? active->name : std::string("none"), Time::time(), seconds,
                            engine.scene().objectCount());
  if (PlayerEventHandler* player = GameController::LocalPlayer()) {
    Vector3 p = player->transform()->position();
    line += Format(", player at ({0:F2}, {1:F2}, {2:F2}), health {3:F0}", p.x, p.y, p.z, player->Health.Get());
  }
  if (InventoryController* inventory = InventoryController::Instance()) {
    // What the player carries, in slot order: "carrying Axe x1, Wood x5".
    std::string carried;
    for (const auto* list : {&inventory->HotbarHolders(), &inventory->InventoryHolders()})
      for (const auto& holder : *list)
        if (holder && holder->HasItem())
          carried += (carried.empty() ? "" : ", ") +
                     Format("{0} x{1}", holder->CurrentItem()->Name(), holder->CurrentItem()->CurrentInStack());
    line += ", carrying " + (carried.empty() ? std::string("nothing") : carried);
    line += inventory->IsClosed() ? ", inventory closed" : ", inventory open";
  }
  return line;
}

// Deterministic: every frame lasts the same time. Without --frames a headless run plays ten
// seconds of game time.
void RunHeadless(Engine& engine, const Options& o) {
  const float dt = o.fixedDt > 0 ? o.fixedDt : kDefaultFrameTime;
  const int frames = o.frames >= 0 ? o.frames : static_cast<int>(10.f / dt);
  engine.RunFrames(frames, dt);
}

// As deterministic and quick as a headless run, but the last frame is drawn through the window's
// device, so it can be saved as a screenshot.
void RunDrawingTheLastFrame(Engine& engine, const Options& o) {
  RenderSystem* render = engine.GetSystem<RenderSystem>();
  if (render) render->SetStandIn(CreateRecordingDevice());
  const float dt = o.fixedDt > 0 ? o.fixedDt : kDefaultFrameTime;
  engine.RunFrames(o.frames - 1, dt);
  if (render) render->SetStandIn(nullptr);
  engine.RunFrames(1, dt);
}

// Real time: one clock read per frame, paced to the target frame rate, until quit.
void RunWindowed(Engine& engine, const Options& o) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  for (int frame = 0; !engine.quitRequested() && (o.frames < 0 || frame < o.frames); ++frame) {
    Clock::time_point now = Clock::now();
    float dt = o.fixedDt > 0 ? o.fixedDt : std::chrono::duration<float>(now - last).count();
    last = now;
    engine.Frame(dt);
    if (int fps = Engine::targetFrameRate(); fps > 0) {
      Clock::time_point next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(next);
    }
  }
}

// The player's interface size: given on the command line it is also remembered for later runs.
constexpr const char* kUIScaleKey = "UIScale";
void ApplyUIScale(const Options& options) {
  if (options.uiScale) {
    Prefs::SetFloat(kUIScaleKey, *options.uiScale);
    Prefs::Save();
  }
  Canvas::SetUIScale(Prefs::GetFloat(kUIScaleKey, 1.f));
}

// `--vitals`: the player starts hungry, thirsty or hurt, so what follows can be tried at once.
// Set in the first frame, once everything that shows or uses the vitals listens to them.
class StartingVitals final : public Component {
 public:
  std::vector<float> values;
  void Update() override {
    if (PlayerEventHandler* player = GameController::LocalPlayer()) {
      player->Health.Set(values[0]);
      player->Hunger.Set(values[1]);
      player->Thirst.Set(values[2]);
    }
    SetEnabled(false);
  }
};

void ApplyStartingVitals(Engine& engine, const Options& o) {
  if (!o.vitals) return;
  if (!GameController::LocalPlayer()) {
    Log::Warning("--vitals: this scene has no player.");
    return;
  }
  engine.scene().CreateGameObject("Starting Vitals")->AddComponent<StartingVitals>()->values = *o.vitals;
}

// `--give`: items in the inventory, on top of what the stored inventory holds. A run that starts
// at the splash or the menu reaches play a few scenes later, so this waits across scene changes
// for the first inventory to load, gives once and goes.
class StartingItems final : public Component {
 public:
  std::string list;
  void Awake() override { scene()->DontDestroyOnLoad(gameObject()); }
  void Update() override {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory || !inventory->HasLoaded()) return;
    SetEnabled(false);
    scene()->Destroy(gameObject());
    size_t start = 0;
    while (start < list.size()) {
      size_t comma = list.find(',', start);
      std::string part = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      start = comma == std::string::npos ? list.size() : comma + 1;
      size_t colon = part.rfind(':');
      int count = colon == std::string::npos ? 1 : std::atoi(part.c_str() + colon + 1);
      std::string name = part.substr(0, colon), collection = "Inventory";
      // "Hotbar/Name:count" puts it in the hotbar, ready to take in hand with a digit key.
      if (name.rfind("Hotbar/", 0) == 0) name = name.substr(7), collection = "Hotbar";
      int added = 0;
      if (count <= 0 || !inventory->AddItemToCollection(name, count, collection, added))
        Log::Warning("--give: '" + part + "' could not be put into the inventory.");
    }
  }
};

// Loads the first scene, plays it and reports; the caller owns the services around it.
int Play(Engine& engine, const Options& options) {
  std::string error;
  if (!InstallSystems(engine, options, error)) {
    Log::Error("Thornvale could not start: " + error);
    return 1;
  }
  StartupClock::Mark("systems");
  StartupClock::ReportAfterFirstFrame(engine);
  g_StartHour = options.startHour;
  // A game starts at the splash (build index 0); playtests name the scene they play.
  const SceneInfo* splash = SceneManager::Get(0);
  const std::string first = !options.scene.empty() ? options.scene : splash ? splash->name : std::string("Gameplay");
  const SceneInfo* info = SceneManager::Get(first);
  if (!info) {
    Log::Error("There is no scene named '" + first + "'.");
    return 2;
  }
  SaveTriggers::s_IntervalOverride = options.autosave;
  SceneManager::LoadNow(engine.scene(), *info);
  StartupClock::Mark("scene");
  ApplyStartingVitals(engine, options);
  if (!options.give.empty()) engine.scene().CreateGameObject("Starting Items")->AddComponent<StartingItems>()->list = options.give;
  if (!options.replay.empty() && !LoadScriptedInput(options.replay, error)) {
    Log::Error("The replay could not be loaded: " + error);
    return 2;
  }
  if (!options.record.empty() && !StartInputRecording(options.record, error)) {
    Log::Error("Input cannot be recorded: " + error);
    return 2;
  }

  // Refused now rather than after the whole session has played.
  if (!options.report.empty() && !CanWriteFile(options.report, error)) {
    Log::Error("The report cannot be written: " + error);
    return 2;
  }

  int exitCode = 0;
  auto start = std::chrono::steady_clock::now();
  if (options.drawLastOnly)
    RunDrawingTheLastFrame(engine, options);
  else if (options.headless)
    RunHeadless(engine, options);
  else
    RunWindowed(engine, options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!options.screenshot.empty()) {
    if (SaveScreenshot(engine, options.screenshot, error)) {
      Log::Info("Saved a screenshot to '" + options.screenshot + "'");
    } else {
      Log::Error("The screenshot could not be saved: " + error);
      exitCode = 1;
    }
  }
  if (!options.record.empty() && !StopInputRecording(error)) {
    Log::Error("The recording could not be written: " + error);
    exitCode = 1;
  }
  engine.Quit();
  if (!options.report.empty() && !WriteReport(engine, options.report, error)) {
    Log::Error("The report could not be written: " + error);
    exitCode = 1;
  }
  std::printf("%s\n", Summary(engine, seconds).c_str());
  return exitCode;
}

}  // namespace

int RunGame(const Options& options) {
  if (!options.dataDir.empty()) Paths::SetUserDataDir(options.dataDir);
  const std::string dataDir = Paths::UserDataDir();
  Paths::CreatePrivateDirectories(dataDir);
  Log::SetMinimumLevel(options.logLevel);
  const std::string logPath = dataDir + "/thornvale.log";
  const bool rotated = FileLogSink::Rotate(logPath, kLogRunsKept);
  FileLogSink fileLog(logPath);
  if (fileLog.ok()) Log::AddSink(&fileLog);
  if (!rotated) Log::Warning("The logs of earlier runs in '" + dataDir + "' could not all be moved aside; this run appends");
  Prefs::Open(dataDir + "/prefs.db");
  ApplyUIScale(options);
  Random::InitState(options.seed.value_or(20261222ull));
  NavMeshSurface::SetWaitForBuild(options.fixedDt > 0);
  ApplyEconomyOptions(options);
  RegisterScenes();

  int exitCode = 0;
  {
    Engine engine;
    exitCode = Play(engine, options);
  }
  Log::RemoveSink(&fileLog);
  Prefs::Close();
  return exitCode;
}

}  // namespace Thornvale
