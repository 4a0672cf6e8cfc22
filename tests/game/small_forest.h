#pragma once
// The gameplay world's foliage for in-process scene tests: the world's own layout with fewer
// pines and grass (quick to make and load), written once per test program to a temporary folder
// that the foliage reader is pointed at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foliage/foliage_data_serializer.h"
#include "foliage/foliage_painter.h"
#include "game/content/foliage_world.h"
#include "game/scenes/scenes.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "player/movement/player_input_handler.h"

namespace Thornvale::Testing {

inline void UseSmallForest() {
  static const std::string folder = [] {
    const std::string dir = ::testing::TempDir() + "thornvale-small-forest";
    std::filesystem::create_directories(dir);
    FoliageData data;
    Content::FoliageWorldSettings settings;
    settings.trees = 700;
    settings.grass = 20000;
    Content::GenerateGameplayFoliage(Content::WorldSettings{}, settings, data);
    EXPECT_TRUE(FoliageDataSerializer::SaveToPath(dir + "/" + Content::kGameplayFoliageFile, data));
    return dir;
  }();
  FoliageDataSerializer::SetStreamingAssetsPath(folder);
}

// The foot of the foliage pine nearest `at` (the origin when the scene has none).
inline Vector3 NearestFoliagePine(const Scene& scene, Vector3 at) {
  Vector3 best;
  float bestDistance = 1e30f;
  if (auto* painter = scene.FindObjectOfType<FoliagePainter>(); painter && painter->data())
    for (const auto& [hash, cell] : painter->data()->m_FoliageData)
      for (const auto& pair : cell.m_TypeHashLocationsRuntime)
        for (const FoliageInstance& tree : pair.Value.m_EditTime)
          if (float d = (tree.m_Position - at).sqrMagnitude(); d < bestDistance) {
            bestDistance = d;
            best = tree.m_Position;
          }
  return best;
}

// The gameplay scene loaded into `scene` with the small forest, from clean input and control
// hooks (the fixture steps it on from there).
inline void LoadSmallGameplay(Scene& scene) {
  InputFeed::Reset();
  PlayerControlHooks::Reset();
  InputDriver::Ensure();
  UseSmallForest();
  RegisterScenes();
  SceneManager::LoadNow(scene, *SceneManager::Get("Gameplay"));
}

}  // namespace Thornvale::Testing
