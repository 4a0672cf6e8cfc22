// A broken item database starts the game with the inventory disabled, and the player is told so
// on screen, not only the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/scenes/scenes.h"
#include "inventory/inventory_controller.h"
#include "platform/device/paths.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "player/movement/player_input_handler.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

// Each test gets its own copy of the assets in a temporary directory, so it can break a data file
// without touching the real ones. SetUp points Paths at the copy before the scenes are registered,
// and TearDown points it back before the copy is deleted. A test does its damage first, then loads
// Gameplay, steps three frames and looks for the object named Data Error, whose text is what the
// player would read.
class DataErrorTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("thornvale-assets-" + std::to_string(::getpid()));
    // A directory left by an earlier run under the same process id has to go first, since a
    // recursive copy without an overwrite option fails on files that already exist.
    fs::remove_all(dir);
    fs::copy(Paths::AssetsDir(), dir, fs::copy_options::recursive);
    oldAssets = Paths::AssetsDir();
    Paths::SetAssetsDir(dir.string());
    InputFeed::Reset();
    InputDriver::Ensure();
    RegisterScenes();
  }
  void TearDown() override {
    Paths::SetAssetsDir(oldAssets);
    InputFeed::Reset();
    PlayerControlHooks::Reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::string oldAssets;
};

TEST_F(DataErrorTest, ABrokenItemDatabaseIsShownOnScreenAndLoggedOnceWithItsPath) {
  const std::string items = (dir / "data" / "items.json").string();
  // The array is cut off on the first line, which is where the notice must place the parse error.
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // scene loads.
  std::ofstream(items, std::ios::trunc) << "{\"categories\": [";
  SceneManager::LoadNow(scene(), *SceneManager::Get("Gameplay"));
  Step(3);

  ASSERT_NE(InventoryController::Instance(), nullptr);
  int added = 0;
  EXPECT_FALSE(InventoryController::Instance()->AddItemToCollection("Wood", 1, "Inventory", added))
      << "the inventory is disabled";

  GameObject* notice = scene().Find("Data Error");
  ASSERT_NE(notice, nullptr) << "the player sees why";
  Text* text = notice->GetComponentInChildren<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->text().find("The inventory is disabled"), std::string::npos) << text->text();
  EXPECT_NE(text->text().find("items.json: parse error at line 1"), std::string::npos) << text->text();

  int mentions = 0;
  for (const LogEntry& e : log.entries) {
    if (e.text.find("items.json") == std::string::npos) continue;
    ++mentions;
    EXPECT_EQ(e.text.find("items.json"), e.text.rfind("items.json")) << "the path once: " << e.text;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(e.text.rfind(items + ": ", 0), 0u) << "led by the path: " << e.text;
  }
  EXPECT_EQ(mentions, 1);
}

TEST_F(DataErrorTest, AGoodDatabaseShowsNoNotice) {
  SceneManager::LoadNow(scene(), *SceneManager::Get("Gameplay"));
  Step(3);
  EXPECT_EQ(scene().Find("Data Error"), nullptr);
}

}  // namespace
}  // namespace Thornvale

namespace Thornvale {
namespace {

TEST_F(DataErrorTest, ADamagedSaveIsToldToThePlayerOnScreen) {
  const std::string store = (dir / "prefs.db").string();
  std::ofstream(store, std::ios::trunc) << "this is not a store, it was damaged on the way";
  Prefs::Open(store);
  SceneManager::LoadNow(scene(), *SceneManager::Get("Gameplay"));
  Step(3);
  GameObject* notice = scene().Find("Data Error");
  ASSERT_NE(notice, nullptr) << "the player is told, not only the log";
  Text* text = notice->GetComponentInChildren<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->text().find("The saved game could not be read; it was kept as 'prefs.db.damaged-1'"), std::string::npos)
      << text->text();
  // The store lies inside dir, so Prefs moves to memory before TearDown deletes that directory.
  Prefs::OpenInMemory();
}

}  // namespace
}  // namespace Thornvale
