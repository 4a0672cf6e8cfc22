#include "game/app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/game_controller.h"
#include "game/scenes/scenes.h"
#include "platform/device/paths.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/format.h"
#include "platform/time/time.h"

namespace Thornvale {
namespace {

constexpr float kDefaultFrameTime = 1.f / 60.f;

std::string Summary(const Options& o, Engine& engine, double seconds) {
  const SceneInfo* active = SceneManager::GetActiveScene();
  std::string line = Format("thornvale: {0} frames of scene '{1}' ({2} s of game time) in {3:F2} s, {4} objects",
                            Time::frameCount(), active ? active->name : std::string("none"), Time::time(), seconds,
                            engine.scene().objectCount());
  if (PlayerEventHandler* player = GameController::LocalPlayer()) {
    Vector3 p = player->transform()->position();
    line += Format(", player at ({0:F2}, {1:F2}, {2:F2})", p.x, p.y, p.z);
  }
  return line;
}

}  // namespace

int RunGame(const Options& options) {
  if (!options.dataDir.empty()) Paths::SetUserDataDir(options.dataDir);
  const std::string dataDir = Paths::UserDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  FileLogSink fileLog(dataDir + "/thornvale.log");
  if (fileLog.ok()) Log::AddSink(&fileLog);

  Prefs::Open(dataDir + "/prefs.db");
  Random::InitState(options.seed.value_or(20261222ull));

  RegisterScenes();
  int exitCode = 0;
  {
    Engine engine;
    const std::string first = options.scene.empty() ? "Gameplay" : options.scene;
    const SceneInfo* info = SceneManager::Get(first);
    if (!info) {
      Log::Error("There is no scene named '" + first + "'.");
      exitCode = 2;
    } else {
      SceneManager::LoadNow(engine.scene(), *info);
      const float dt = options.fixedDt > 0 ? options.fixedDt : kDefaultFrameTime;
      auto start = std::chrono::steady_clock::now();
      int frames = options.frames >= 0 ? options.frames : (options.headless ? 600 : 600);
      engine.RunFrames(frames, dt);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      engine.Quit();
      std::printf("%s\n", Summary(options, engine, seconds).c_str());
    }
  }
  Log::RemoveSink(&fileLog);
  Prefs::Close();
  return exitCode;
}

}  // namespace Thornvale
