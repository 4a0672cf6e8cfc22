// Campfires and furnaces burning in 0.1 s steps, the anvil's repairs, boxes and crates, and
// everything they keep in the store.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "core/game_save.h"
#include "inventory/window.h"
#include "items/item_to_generate.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "stations/anvil.h"
#include "stations/loot_object.h"
#include "stations/save.h"
#include "stations/smelting_station.h"
#include "stations/station_screens.h"
#include "stations/storage_names.h"
#include "tests/crafting/craft_fixture.h"

namespace Thornvale::Testing {
namespace {

// Puts stacks into campfires, furnaces, anvils and boxes, lets game time pass, and checks slots,
// screens and stored keys. Setting an item in a holder is itself the trigger: fires light or go
// out and repairs stop without any further call, and StepSeconds then drives the 0.1 s steps. The
// inventory controller's state decides which station screen is open, and it needs a pause between
// changes, so tests wait with Settle() before the next one. GameSave::SaveAll writes the contents
// to Prefs under each object's save name, and a new object with that name reads them back. Derived
// fixtures add a store in a real file and an anvil with materials.
class StationTest : public CraftTest {
 protected:
  // BuildScreen is called here and not left to the base constructor because a virtual call during
  // base construction would reach the base's AddScreens, not the one below. By the time this body
  // runs, the screens member is constructed and can be assigned.
  StationTest() {
    BuildScreen();
    Create("Save")->AddComponent<Save>();
    Step();
  }
  void AddScreens() override { screens = StationScreens::Build(screen); }

  SavableItemPtr Stack(const char* name, int count) { return SavableItem::Create(database->FindItem(name), count); }
  // A stack whose property starts lowered, as if partly used.
  SavableItemPtr Used(const char* name, int count, const char* property, float current) {
    SavableItemPtr s = Stack(name, count);
    ItemProperty::Value* v = s->GetPropertyValue(property);
    // Only the current value is lowered; the default stays, so the share that is left can still be
    // worked out. A Club with 5 of 10 durability counts as half worn.
    v->SetValue(ItemProperty::Type::Float, ItemProperty::Float{current, v->Float().Default()});
    return s;
  }
  // An empty holder counts as 0, and NameIn gives an empty name for it, so a failed expectation
  // reports a difference instead of dereferencing null.
  static int Count(const ItemHolderPtr& h) { return h->HasItem() ? h->CurrentItem()->CurrentInStack() : 0; }
  static std::string NameIn(const ItemHolderPtr& h) { return h->HasItem() ? h->CurrentItem()->Name() : ""; }
  // Unlike the two helpers above, this needs a filled holder whose item has the property.
  static float Current(const ItemHolderPtr& h, const char* property) {
    return h->CurrentItem()->GetPropertyValue(property)->Float().Current();
  }

  template <class T>
  T* Make(const char* name, std::function<void(T&)> setup = {}) {
    // The setup runs before EndBuild, so the type, save name and starting items are in place
    // before the component's first frame. Set later, they would come after the station had already
    // chosen its name and loaded its slots.
    scene().BeginBuild();
    T* c = Create(name)->AddComponent<T>();
    if (setup) setup(*c);
    scene().EndBuild();
    Step();
    return c;
  }
  SmeltingStation* Campfire(const char* name = "Camp Fire", bool stored = true) {
    return Make<SmeltingStation>(name, [stored](SmeltingStation& s) {
      // The type has to be set for a campfire; a station made without it serves as the furnace in
      // the screen tests.
      s.m_Type = SmeltingStationType::Campfire;
      s.StorageSave = stored;
    });
  }
  LootObject* Box(const char* name, const std::string& saveName = {}) {
    return Make<LootObject>(name, [saveName](LootObject& b) {
      b.StorageSave = true;
      b.RespawnAktif = false;
      b.SetSaveName(saveName);
    });
  }
  // Waits out the inventory's half-second guard between screen changes.
  void Settle() { StepSeconds(0.6f); }

  StationScreens screens;
};

// ---- burning ----

TEST_F(StationTest, WhenTheFuelRunsOutMidUnitTheInputKeepsItsProgressAndNewFuelGoesOn) {
  SmeltingStation* fire = Campfire();
  fire->InputSlot()->SetItem(Stack("Raw Meat", 1));                      // 0.5 s
  // Each step takes 0.1 s from the fuel: 0.25, 0.15, 0.05, then empty on the third.
  fire->FuelSlot()->SetItem(Used("Wood", 1, "Fuel Time", 0.25f));        // three steps left
  EXPECT_TRUE(fire->IsBurning.Get());
  StepSeconds(0.5f);
  EXPECT_FALSE(fire->IsBurning.Get());
  EXPECT_FALSE(fire->FuelSlot()->HasItem());
  ASSERT_EQ(NameIn(fire->InputSlot()), "Raw Meat");
  // Three steps took 0.3 s from the meat's 0.5 s, which leaves 0.2 s. The tolerance is far below
  // one step, so a step too many or too few fails.
  EXPECT_NEAR(Current(fire->InputSlot(), "Burn Time"), 0.2f, 0.011f);
  EXPECT_EQ(fire->Progress.Get(), 0.f) << "a fire that is out shows no progress";

  fire->FuelSlot()->SetItem(Stack("Wood", 1));
  EXPECT_TRUE(fire->IsBurning.Get());
  // The 0.2 s left need two steps; 0.35 s leaves room for them and for rounding.
  StepSeconds(0.35f);
  EXPECT_EQ(NameIn(fire->LootSlots()[0]), "Cooked Meat");
  EXPECT_FALSE(fire->InputSlot()->HasItem());
  EXPECT_FALSE(fire->IsBurning.Get());
  EXPECT_EQ(NameIn(fire->FuelSlot()), "Wood") << "the rest of the fuel stays";
}

TEST_F(StationTest, StepsKeepTheirPaceWhenFramesDoNotDivideThem) {
  // Frames of a display a little faster than 60 Hz do not divide 0.1 s steps: each step must
  // still take 0.1 s on average, not the 7 frames (0.116 s) a fresh wait from the frame it ended
  // on would take.
  SmeltingStation* fire = Campfire();
  // Both times are longer than the first second, so neither stack runs out before the pace is
  // measured.
  fire->InputSlot()->SetItem(Used("Raw Meat", 1, "Burn Time", 2.f));
  fire->FuelSlot()->SetItem(Used("Wood", 1, "Fuel Time", 3.f));
  // Six frames are 0.099 s, just short of a step, and seven are 0.1155 s. Waiting afresh after
  // each step would fit only nine steps into 1.05 s and leave 1.1 s on the meat, outside the
  // tolerance.
  const float frame = 0.0165f;
  StepSeconds(1.05f, frame);
  ASSERT_TRUE(fire->IsBurning.Get());
  EXPECT_NEAR(Current(fire->InputSlot(), "Burn Time"), 1.f, 0.011f) << "ten steps in a second";
  EXPECT_NEAR(Current(fire->FuelSlot(), "Fuel Time"), 2.f, 0.011f);
  StepSeconds(1.f, frame);
  EXPECT_EQ(NameIn(fire->LootSlots()[0]), "Cooked Meat") << "done in its two seconds";
}

TEST_F(StationTest, AnotherStackPutInWhileBurningBurnsWithItsOwnTimeAndProduct) {
  SmeltingStation* fire = Campfire();
  fire->FuelSlot()->SetItem(Stack("Wood", 5));
  // The pointer is kept so that the stack can still be read after it has left the slot.
  SavableItemPtr meat = Stack("Raw Meat", 2);
  fire->InputSlot()->SetItem(meat);
  // Two steps fit into 0.25 s, so the meat goes from 0.5 s to 0.3 s before the fish replaces it.
  StepSeconds(0.25f);
  fire->InputSlot()->SetItem(Stack("Raw Fish", 1));  // 0.3 s
  EXPECT_TRUE(fire->IsBurning.Get());
  StepSeconds(0.7f);
  EXPECT_EQ(NameIn(fire->LootSlots()[0]), "Cooked Fish");
  EXPECT_EQ(Count(fire->LootSlots()[0]), 1);
  EXPECT_NEAR(meat->GetPropertyValue("Burn Time")->Float().Current(), 0.3f, 0.011f)
      << "the meat taken out keeps its progress and burns no further";

  // The same goes for the fuel: a fresh stack brings its own fuel time.
  fire->InputSlot()->SetItem(Stack("Raw Meat", 5));
  // Taken before the swap, because the holder gives only the new stack afterwards.
  SavableItemPtr oldFuel = fire->FuelSlot()->CurrentItem();
  fire->FuelSlot()->SetItem(Stack("Wood", 2));
  StepSeconds(0.3f);
  EXPECT_LT(Current(fire->FuelSlot(), "Fuel Time"), 1.f);
  float oldLeft = oldFuel->GetPropertyValue("Fuel Time")->Float().Current();
  StepSeconds(0.3f);
  // Compared exactly: the stack is out of the fire, so its value must not change at all between
  // the two readings.
  EXPECT_EQ(oldFuel->GetPropertyValue("Fuel Time")->Float().Current(), oldLeft) << "the stack taken out stopped burning";
}

TEST_F(StationTest, FullProductSlotsNeverTakeTheInput) {
  SmeltingStation* fire = Campfire();
  for (const auto& h : fire->LootSlots()) h->SetItem(Stack("Cooked Meat", 2));  // full stacks
  fire->FuelSlot()->SetItem(Stack("Wood", 5));
  fire->InputSlot()->SetItem(Stack("Raw Meat", 2));
  StepSeconds(1.5f);
  EXPECT_FALSE(fire->IsBurning.Get()) << "no room: no fire, no fuel spent";
  EXPECT_EQ(Count(fire->InputSlot()), 2);
  EXPECT_EQ(Count(fire->FuelSlot()), 5);

  fire->LootSlots()[3]->SetItem(nullptr);
  // Emptying one product slot is enough to light the fire again; nothing else is touched and no
  // frame passes.
  EXPECT_TRUE(fire->IsBurning.Get());
  StepSeconds(0.25f);
  // Two steps are done and the meat needs five, so the room is lost after the unit was started.
  fire->LootSlots()[3]->SetItem(Stack("Cooked Fish", 5));  // the player fills the gap mid-unit
  StepSeconds(0.5f);
  EXPECT_FALSE(fire->IsBurning.Get());
  // Both units are still there: an input is used up only when its product has found a slot.
  EXPECT_EQ(Count(fire->InputSlot()), 2) << "the done unit waits in the input";
  EXPECT_EQ(NameIn(fire->LootSlots()[3]), "Cooked Fish");

  fire->LootSlots()[3]->SetItem(nullptr);
  StepSeconds(0.5f);
  EXPECT_EQ(NameIn(fire->LootSlots()[3]), "Cooked Meat");
  EXPECT_EQ(Count(fire->InputSlot()), 1);
}

TEST_F(StationTest, AStationSavesEverySlotWithItsCountAndLoadsThemBack) {
  SmeltingStation* fire = Campfire("Camp Fire", true);
  EXPECT_EQ(fire->SaveName(), "Camp Fire");
  fire->FuelSlot()->SetItem(Stack("Wood", 7));
  fire->LootSlots()[1]->SetItem(Stack("Cooked Fish", 3));
  fire->LootSlots()[5]->SetItem(Stack("Cooked Meat", 2));
  GameSave::SaveAll("test");
  // The key is the save name, then the station type, then the slot, so stations with different
  // save names write different keys.
  EXPECT_EQ(Prefs::GetString("Camp FireCampfireFuelSlot"), "Wood");
  EXPECT_EQ(Prefs::GetInt("Camp FireCampfireFuelAmount"), 7) << "the count, not the stack size";
  EXPECT_EQ(Prefs::GetString("Camp FireCampfireLootSlot_5"), "Cooked Meat");
  // The empty input slot leaves no key at all, not an empty entry.
  EXPECT_FALSE(Prefs::HasKey("Camp FireCampfireInputSlot"));

  // Destroyed at once so that its save name is free. With the old station still present, the new
  // one could be treated as a second user of the same name, as the boxes in the next test are.
  scene().DestroyImmediate(fire->gameObject());
  SmeltingStation* again = Campfire("Camp Fire", true);
  EXPECT_EQ(Count(again->FuelSlot()), 7);
  EXPECT_EQ(Count(again->LootSlots()[1]), 3);
  EXPECT_EQ(NameIn(again->LootSlots()[5]), "Cooked Meat");
}

// ---- names and the global save ----

TEST_F(StationTest, DefaultNamesGetAFreshNameOnceAndSameNamesNeverShareKeys) {
  // The first two boxes have the default name, with and without the clone suffix, and draw
  // numbered names. Cellar is kept for the first box that has it, and the second gets the next
  // number.
  LootObject* a = Box("Storage Box(Clone)");
  LootObject* b = Box("Storage Box");
  LootObject* c = Box("Cellar");
  LootObject* d = Box("Cellar");
  EXPECT_EQ(a->SaveName(), "Storage - 1");
  EXPECT_EQ(b->SaveName(), "Storage - 2");
  EXPECT_EQ(c->SaveName(), "Cellar");
  EXPECT_EQ(d->SaveName(), "Storage - 3") << "a second box of the same name would overwrite the first";
  // The one warning belongs to the second Cellar; drawing a name for a default box is normal and
  // is not logged.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  a->ItemHolders()[0]->SetItem(Stack("Stone", 4));
  c->ItemHolders()[0]->SetItem(Stack("Wood", 9));
  GameSave::SaveAll("test");
  // The second save would reveal a box that draws a new name each time it is saved.
  GameSave::SaveAll("test again");
  EXPECT_EQ(a->SaveName(), "Storage - 1") << "named once, kept for later saves";
  EXPECT_EQ(Prefs::GetString("Storage - 1Storage_0"), "Stone");
  EXPECT_EQ(Prefs::GetInt("CellarStorageAmount_0"), 9);
  EXPECT_FALSE(Prefs::HasKey("Storage - 3Storage_0"));
}

TEST_F(StationTest, TheMarkersAreInTheSameWriteAsEverythingElse) {
  GameSave::SaveAll("test");
  EXPECT_EQ(Prefs::GetInt("ContinueBtn"), 1);
  EXPECT_EQ(Prefs::GetInt("firstTime"), 1);
  // SaveAll must have written out everything by the time it returns, including the two markers
  // checked above.
  EXPECT_FALSE(Prefs::HasUnsavedChanges()) << "nothing is left for a later flush";
}

class StoredStationTest : public StationTest {
 protected:
  // The process id in the file name keeps test runs at the same time apart. The base fixture has
  // already used its own store by now, so that one is closed before this file is opened in its
  // place.
  StoredStationTest() : path(::testing::TempDir() + "stations_" + std::to_string(::getpid()) + ".db") {
    std::remove(path.c_str());
    Prefs::Close();
    Prefs::Open(path);
  }
  ~StoredStationTest() override {
    Prefs::Close();
    // SQLite keeps its write-ahead log and shared memory in files beside the database, and these
    // are removed with it.
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  }
  // The game quits (without saving) and starts again from the file.
  void Restart() {
    // The boxes go before the store is closed and without a save, so whatever is found afterwards
    // came from the file. It also frees their save names for the boxes made next.
    for (auto* o : scene().FindObjectsOfType<LootObject>()) scene().DestroyImmediate(o->gameObject());
    Prefs::Close();
    Prefs::Open(path);
  }
  std::string path;
};

TEST_F(StoredStationTest, BoxesFindTheirItemsAfterARestart) {
  LootObject* camp = Box("Camp Box");
  LootObject* placed = Box("Storage Box(Clone)");  // placed by the player this run
  camp->ItemHolders()[2]->SetItem(Stack("Wood", 6));
  placed->ItemHolders()[7]->SetItem(Stack("Stone", 11));
  // Copied as a string because Restart destroys the box that holds it.
  std::string placedName = placed->SaveName();
  ASSERT_TRUE(GameSave::SaveAll("quit"));
  Restart();

  LootObject* campAgain = Box("Camp Box");
  // Building persistence gives the re-created box the name kept with its record.
  LootObject* placedAgain = Box("Storage Box(Clone)", placedName);
  // Made after placedAgain, so the name of the earlier run is in use and the fresh one has to
  // differ from it. The empty slots below show that it did not read the other box's keys.
  LootObject* newOne = Box("Storage Box(Clone)");
  EXPECT_EQ(Count(campAgain->ItemHolders()[2]), 6);
  EXPECT_EQ(Count(placedAgain->ItemHolders()[7]), 11);
  EXPECT_NE(newOne->SaveName(), placedName) << "a fresh name is never one drawn before";
  for (const auto& h : newOne->ItemHolders()) EXPECT_FALSE(h->HasItem());
  EXPECT_EQ(Prefs::GetInt("ContinueBtn"), 1);
}

TEST_F(StoredStationTest, AGameKilledDuringSavesKeepsItsLastWholeSave) {
  LootObject* box = Box("Camp Box");
  // The rounds cut the child off at different moments: 1000 µs plus round * 7919 modulo 25000, so
  // 1.0 ms in round 0, 8.9 ms in round 1 and 7.7 ms in round 4.
  for (int round = 0; round < 12; ++round) {
    // The child reports its first finished save through this pipe. Without that, a kill could come
    // before there is any save to keep.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves over and over, each time with every slot at the save's number.
      ::close(ready[0]);
      for (int generation = 1;; ++generation) {
        // Every slot of one save holds the same count, so a mix of two saves shows up as unequal
        // slots. The count runs from 1 to 20 and starts over: save 19 writes 20 and save 20 writes
        // 1.
        for (const auto& h : box->ItemHolders()) h->SetItem(Stack("Stone", 1 + generation % 20));
        GameSave::SaveAll("autosave");
        // If the byte cannot be written, the child leaves, its end of the pipe closes, and the
        // parent's read returns 0 instead of 1.
        if (generation == 1 && ::write(ready[1], "x", 1) != 1) ::_exit(2);
      }
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the child saved once";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(1000 + (round * 7919) % 25000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    // The parent's connection was open before the fork, so it is closed and opened again to read
    // what the child left in the file.
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("ContinueBtn"), 1) << round;
    int first = Prefs::GetInt("Camp BoxStorageAmount_0");
    // The counts start at 1, so a 0 would mean that no save survived.
    EXPECT_GT(first, 0) << round;
    for (int i = 1; i < LootObject::kStoredSlots; ++i)
      EXPECT_EQ(Prefs::GetInt("Camp BoxStorageAmount_" + std::to_string(i)), first) << "slot " << i << " round " << round;
  }
}

// ---- the anvil ----

TEST(AnvilNeeds, AShareOfTheRecipeByWearAndAlwaysAtLeastOne) {
  // The results follow amount * (1 - ratio) * 0.6, rounded, plus one. 10 at 0.5 is 3 + 1 = 4; 5 at
  // 0.5 is 1.5, rounded to 2, + 1 = 3; 10 at 0.95 is 0.3, rounded to 0, + 1 = 1. The added one can
  // exceed the recipe: 1 at 0.1 is 0.54, rounded to 1, + 1 = 2.
  struct Case {
    int amount;
    float ratio;
    int needs;
  } cases[] = {{10, 0.5f, 4}, {5, 0.5f, 3}, {10, 0.95f, 1}, {3, 0.999f, 1}, {10, 0.f, 7}, {1, 0.1f, 2}};
  for (const Case& c : cases) EXPECT_EQ(Anvil::Needs(0.6f, c.ratio, c.amount), c.needs) << c.amount << " at " << c.ratio;
}

class AnvilTest : public StationTest {
 protected:
  // The stock covers one repair of a half-worn club, which takes 4 wood and 3 stone, but not a
  // second: 2 stone would be left.
  AnvilTest() {
    anvil = Make<Anvil>("Camp Anvil");
    Give("Wood", 10);
    Give("Stone", 5);
  }
  SavableItemPtr WornClub(float durability) { return Used("Club", 1, "Durability", durability); }
  Anvil* anvil = nullptr;
};

TEST_F(AnvilTest, ARepairTakesItsTimeAndMaterialsAndGivesTheItemBackWhole) {
  anvil->InputHolder()->SetItem(WornClub(5));  // half worn: 5 s, wood 4, stone 3
  ASSERT_TRUE(anvil->InputItemReadyForRepair.Get());
  ASSERT_EQ(anvil->RequiredItems().size(), 2u);
  EXPECT_EQ(anvil->RequiredItems()[0].Needs, 4);
  EXPECT_EQ(anvil->RequiredItems()[1].Needs, 3);
  ASSERT_TRUE(anvil->Repairing.TryStart());
  StepSeconds(2.5f);
  // Steps of 0.1 s: 2.5 s of the 5 s repair.
  EXPECT_NEAR(anvil->RepairProgress.Get(), 0.5f, 0.021f);
  EXPECT_TRUE(anvil->InputHolder()->HasItem());
  // Together with the 2.5 s before, this is 6.5 s, well past the 5 s the repair needs.
  StepSeconds(4);
  EXPECT_FALSE(anvil->InputHolder()->HasItem());
  ASSERT_EQ(NameIn(anvil->ResultHolder()), "Club");
  EXPECT_EQ(Current(anvil->ResultHolder(), "Durability"), 10.f);
  // The materials are taken from the player: 10 - 4 wood and 5 - 3 stone.
  EXPECT_EQ(Has("Wood"), 6);
  EXPECT_EQ(Has("Stone"), 2);
  EXPECT_FALSE(anvil->Repairing.Active);
  EXPECT_EQ(anvil->RepairProgress.Get(), 0.f);
}

TEST_F(AnvilTest, ARepairIsRefusedWhileTheResultSlotHoldsSomething) {
  SavableItemPtr earlier = Stack("Axe", 1);
  anvil->ResultHolder()->SetItem(earlier);
  anvil->InputHolder()->SetItem(WornClub(5));
  // The club is worn and the materials are there, so the occupied result slot is the only reason
  // to refuse.
  EXPECT_FALSE(anvil->Repairing.TryStart());
  // Longer than a whole repair, so one that had started in spite of the refusal would have
  // replaced the axe by now.
  StepSeconds(6);
  EXPECT_EQ(anvil->ResultHolder()->CurrentItem(), earlier);
  EXPECT_EQ(Has("Wood"), 10);
  anvil->ResultHolder()->SetItem(nullptr);
  EXPECT_TRUE(anvil->Repairing.TryStart());
}

TEST_F(AnvilTest, TooFewMaterialsOrTheItemTakenOutStopTheRepairAndLeaveTheItem) {
  anvil->InputHolder()->SetItem(WornClub(5));
  ASSERT_TRUE(anvil->Repairing.TryStart());
  StepSeconds(1);
  // This leaves 2 wood where 4 are needed. The repair must stop on the inventory's change itself,
  // as no frame passes before the check.
  inventory()->RemoveItems("Wood", 8);
  EXPECT_FALSE(anvil->Repairing.Active);
  EXPECT_EQ(anvil->RepairProgress.Get(), 0.f);
  EXPECT_EQ(NameIn(anvil->InputHolder()), "Club");
  EXPECT_FALSE(anvil->Repairing.TryStart());

  Give("Wood", 8);
  ASSERT_TRUE(anvil->Repairing.TryStart());
  StepSeconds(1);
  SavableItemPtr club = anvil->InputHolder()->CurrentItem();
  anvil->InputHolder()->SetItem(nullptr);
  EXPECT_FALSE(anvil->Repairing.Active);
  // A repair that is stopped gives nothing back in part: after 1 s of 5 s the durability is still
  // 5.
  EXPECT_EQ(club->GetPropertyValue("Durability")->Float().Current(), 5.f);
}

TEST_F(AnvilTest, TheScreenSaysWhatTheRepairTakes) {
  Settle();
  ASSERT_TRUE(controller()->OpenAnvil.Try(anvil));
  AnvilGUI* gui = screens.anvil;
  EXPECT_EQ(gui->m_RequiredItemsText->text(), AnvilGUI::kPlaceItemText);
  anvil->InputHolder()->SetItem(Stack("Club", 1));  // whole
  EXPECT_EQ(gui->m_RequiredItemsText->text(), AnvilGUI::kNoRepairText);
  anvil->InputHolder()->SetItem(Stack("Stone", 1));  // nothing to repair at all
  EXPECT_EQ(gui->m_RequiredItemsText->text(), AnvilGUI::kNoRepairText);
  // Two of the five stones stay, fewer than the three needed, so the stone line is red while the
  // wood line keeps the colour for enough.
  inventory()->RemoveItems("Stone", 3);
  anvil->InputHolder()->SetItem(WornClub(5));
  EXPECT_EQ(gui->m_RequiredItemsText->text(),
            "Requires: \n<color=#FFEB04>Wood x 4</color> \n<color=#FF0000>Stone x 3</color> \n");
  // Pressing the button with too little stone does nothing; the same press works once the stones
  // are back.
  gui->m_RepairButton->onClick.Invoke();
  EXPECT_FALSE(anvil->Repairing.Active);
  Give("Stone", 3);
  gui->m_RepairButton->onClick.Invoke();
  EXPECT_TRUE(anvil->Repairing.Active);
}

TEST_F(AnvilTest, ThePlayerPressesTheRepairButton) {
  Settle();
  ASSERT_TRUE(controller()->OpenAnvil.Try(anvil));
  anvil->InputHolder()->SetItem(WornClub(5));
  StepSeconds(0.5f);  // the screen has shown itself
  // The button's rectangle is only right after a layout pass, and the click is aimed at its
  // centre.
  UISystem::UpdateLayout();
  Vector2 at = RectTransform::Of(screens.anvil->m_RepairButton->gameObject())->screenRect().center();
  // The click goes through the event system and does not invoke the handler directly, so a panel
  // lying over the button would make this test fail.
  EventSystem::current()->InjectPointerDown(at);
  EventSystem::current()->InjectPointerUp(at);
  EXPECT_TRUE(anvil->Repairing.Active);
}

TEST_F(AnvilTest, StationScreensWhosePartsAreDestroyedStillOpen) {
  // The parts a station screen refers to go first (a screen rebuilt, a panel closed for good).
  Destroy(screens.anvil->m_RequiredItemsText->gameObject());
  Destroy(screens.anvil->m_ProgressBar->gameObject());
  Destroy(screens.campfire->m_ProgressBar->gameObject());
  // For these two only the container component is destroyed and its game object stays, while the
  // text and the bars above go with their whole objects.
  ItemContainer* products = screens.campfire->m_LootContainer;
  ItemContainer* boxSlots = screens.loot->m_ItemContainer;
  Destroy(products);
  Destroy(boxSlots);
  SmeltingStation* fire = Campfire();
  LootObject* box = Box("Camp Box");
  Step();

  Settle();
  ASSERT_TRUE(controller()->OpenAnvil.Try(anvil));
  anvil->InputHolder()->SetItem(WornClub(5));
  EXPECT_EQ(screens.anvil->CurrentAnvil(), anvil);
  controller()->ForceClose();
  Settle();
  ASSERT_TRUE(controller()->OpenCampfire.Try(fire));
  fire->FuelSlot()->SetItem(Stack("Wood", 1));
  fire->InputSlot()->SetItem(Stack("Raw Meat", 1));
  // Two burning steps make the screen report progress although its bar is gone.
  StepSeconds(0.2f);
  EXPECT_EQ(screens.campfire->CurrentStation(), fire);
  controller()->ForceClose();
  Settle();
  box->OnInteract(player);
  EXPECT_EQ(screens.loot->CurrentLootObject(), box);
}

// ---- boxes, crates and their screens ----

TEST_F(StationTest, OpeningABoxManyTimesListensToTheInventoryOnce) {
  LootObject* box = Box("Camp Box");
  // Counted after the box exists but before it is first opened, so the difference at the end comes
  // from the opening alone.
  size_t before = controller()->State.ListenerCount();
  for (int i = 0; i < 4; ++i) {
    Settle();
    box->OnInteract(player);
    ASSERT_EQ(controller()->State.Get(), ET::InventoryState::Loot) << i;
    EXPECT_EQ(screens.loot->CurrentLootObject(), box);
    Settle();
    ASSERT_TRUE(controller()->SetState.Try(ET::InventoryState::Closed));
    EXPECT_FALSE(box->IsOpen());
  }
  // Four openings add one listener in all. A box that subscribed each time would end at four more
  // and react several times to one closing.
  EXPECT_EQ(controller()->State.ListenerCount(), before + 1);
}

TEST_F(StationTest, ACrateWithALidSwingsOpenAndFillsAgainOnlyAfterStayingOpenTwoMinutes) {
  GameObject* lid = nullptr;
  int looted = 0;
  LootObject* crate = Make<LootObject>("Crate", [&](LootObject& c) {
    lid = Create("Lid", c.transform());
    c.m_Cover = lid->transform();
    c.m_InitialItems = {ItemToGenerate{false, "Stone", 3}, ItemToGenerate{false, "Wood", 2}};
    c.OnLoot.AddListener([&] { ++looted; });
  });
  // The starting items are there as soon as the crate is built, before anyone opens it.
  ASSERT_EQ(Count(crate->ItemHolders()[0]), 3);
  crate->ItemHolders()[0]->SetItem(nullptr);
  crate->ItemHolders()[1]->SetItem(Stack("Raw Fish", 1));  // the player leaves something
  Settle();
  crate->OnInteract(player);
  EXPECT_EQ(looted, 1);
  StepSeconds(1);
  EXPECT_NEAR(crate->m_CurrentRotation, 60, 0.11f);
  // With the second before it the crate has been open for 61 s. Another 100 s follow after
  // closing, so a timer that kept running would pass 120 s and refill it. The coarse 0.25 s frames
  // only save work.
  StepSeconds(60, 0.25f);
  ASSERT_TRUE(controller()->SetState.Try(ET::InventoryState::Closed));
  StepSeconds(100, 0.25f);
  EXPECT_FALSE(crate->ItemHolders()[0]->HasItem()) << "closing cancelled the refill";
  EXPECT_NEAR(crate->m_CurrentRotation, 0, 0.11f);

  crate->OnInteract(player);
  // Just over two minutes in one stretch; the time from the first opening does not count.
  StepSeconds(121, 0.25f);
  EXPECT_EQ(Count(crate->ItemHolders()[0]), 3);
  EXPECT_EQ(NameIn(crate->ItemHolders()[1]), "Raw Fish") << "what the player left is not replaced";
}

TEST_F(StationTest, ACrateWithoutALidOpensButNeverFillsAgain) {
  int looted = 0;
  LootObject* crate = Make<LootObject>("Crate", [&](LootObject& c) {
    c.m_InitialItems = {ItemToGenerate{false, "Stone", 3}};
    c.OnLoot.AddListener([&] { ++looted; });
  });
  crate->ItemHolders()[0]->SetItem(nullptr);
  Settle();
  crate->OnInteract(player);
  EXPECT_EQ(controller()->State.Get(), ET::InventoryState::Loot);
  // Longer than the two minutes after which a crate with a lid would refill.
  StepSeconds(130, 0.25f);
  EXPECT_EQ(looted, 0);
  EXPECT_FALSE(crate->ItemHolders()[0]->HasItem());
}

TEST_F(StationTest, EveryStationScreenClosesWithItsButtonAndWithTabOrEsc) {
  SmeltingStation* fire = Campfire();
  SmeltingStation* furnace = Make<SmeltingStation>("Camp Furnace", [](SmeltingStation& s) { s.StorageSave = true; });
  Anvil* anvil = Make<Anvil>("Camp Anvil");
  LootObject* box = Box("Camp Box");
  // The campfire and the box appear twice, so both are closed by the button as well as by a key.
  struct Case {
    InteractableObject* target;
    ET::InventoryState state;
    const char* key;  // none: the close button
  } cases[] = {{fire, ET::InventoryState::Campfire, nullptr},  {furnace, ET::InventoryState::Furnace, "Tab"},
               {anvil, ET::InventoryState::Anvil, "Escape"},   {box, ET::InventoryState::Loot, nullptr},
               {fire, ET::InventoryState::Campfire, "Escape"}, {box, ET::InventoryState::Loot, "Tab"}};
  for (const Case& c : cases) {
    Settle();
    c.target->OnInteract(player);
    ASSERT_EQ(controller()->State.Get(), c.state) << c.target->gameObject()->name();
    Settle();
    if (c.key) {
      std::string error;
      // The key is pressed in frame 0 and released in frame 2; the four steps below run past both.
      ASSERT_TRUE(LoadScriptedInputFromString(std::string(R"({"events":[{"frame":0,"press":[")") + c.key +
                                                   R"("]},{"frame":2,"release":[")" + c.key + R"("]}]})",
                                               error))
          << error;
      Step(4);
    } else {
      Button* close = nullptr;
      // Several windows have a button called Close, so the search takes the one whose parent
      // window is open. Invoking another window's button would prove nothing.
      for (Button* b : screen.root->GetComponentsInChildren<Button>())
        if (b->gameObject()->name() == "Close" && b->gameObject()->activeInHierarchy() &&
            b->transform()->parent()->GetComponent<Window>() && b->transform()->parent()->GetComponent<Window>()->IsOpen())
          close = b;
      ASSERT_NE(close, nullptr) << c.target->gameObject()->name();
      close->onClick.Invoke();
    }
    EXPECT_TRUE(controller()->IsClosed()) << c.target->gameObject()->name() << " " << (c.key ? c.key : "button");
  }
  EXPECT_EQ(screens.furnace->CurrentStation(), nullptr) << "a closed screen forgets its station";
}

TEST_F(StationTest, TheStationScreenShowsTheOpenStationsSlotsAndFire) {
  SmeltingStation* furnace = Make<SmeltingStation>("Camp Furnace", [](SmeltingStation& s) { s.StorageSave = true; });
  Settle();
  furnace->OnInteract(player);
  ASSERT_EQ(screens.furnace->CurrentStation(), furnace);
  EXPECT_EQ(screens.campfire->CurrentStation(), nullptr);
  furnace->FuelSlot()->SetItem(Stack("Wood", 3));
  furnace->InputSlot()->SetItem(Stack("Raw Meat", 1));
  EXPECT_TRUE(screens.furnace->IsBurning.Get());
  StepSeconds(0.25f);
  // Two steps of 0.1 s on a 0.5 s piece of meat are 0.4.
  EXPECT_GT(screens.furnace->m_ProgressBar->fillAmount(), 0.3f);
  // The screen shows the station's own holders and not copies, so an item taken out on screen
  // leaves the station.
  EXPECT_EQ(screens.furnace->m_LootContainer->Holders(), furnace->LootSlots());
}

TEST_F(StationTest, ShiftClickPutsFuelAndFoodIntoTheOpenStationAndWornToolsOnTheAnvil) {
  SmeltingStation* fire = Campfire();
  Anvil* anvil = Make<Anvil>("Camp Anvil");
  Give("Wood", 4);
  Give("Raw Meat", 2);
  // The two gifts above lie in slots 0 and 1, so the club takes slot 2; the clicks below rely on
  // this order.
  inventory()->Slots[2]->ItemHolder()->SetItem(Used("Club", 1, "Durability", 3));
  auto shiftClick = [&](int slot, ItemContainer* in = nullptr) {
    UISystem::UpdateLayout();
    ItemContainer* c = in ? in : inventory();
    Vector2 at = RectTransform::Of(c->Slots[static_cast<size_t>(slot)]->gameObject())->screenRect().center();
    // Shift is held only around this click and released at the end, so it does not leak into later
    // input.
    EventSystem::current()->SetKeyHeld(UIKey::LeftShift, true);
    EventSystem::current()->InjectPointerDown(at);
    EventSystem::current()->InjectPointerUp(at);
    EventSystem::current()->SetKeyHeld(UIKey::LeftShift, false);
  };
  Settle();
  fire->OnInteract(player);
  StepSeconds(0.3f);
  shiftClick(0);
  shiftClick(1);
  EXPECT_EQ(NameIn(fire->FuelSlot()), "Wood");
  EXPECT_EQ(NameIn(fire->InputSlot()), "Raw Meat");
  EXPECT_TRUE(fire->IsBurning.Get());
  EXPECT_EQ(Has("Wood"), 0);
  shiftClick(2);
  EXPECT_EQ(NameIn(controller()->HotbarHolders()[0]), "Club") << "a club neither burns nor fuels: the usual move";

  Settle();
  ASSERT_TRUE(controller()->SetState.Try(ET::InventoryState::Closed));
  Settle();
  anvil->OnInteract(player);
  StepSeconds(0.3f);
  // The earlier shift-click moved the club to the first hotbar slot, so it is picked up from
  // there.
  shiftClick(0, screen.hotbar);
  EXPECT_EQ(NameIn(anvil->InputHolder()), "Club");
  EXPECT_TRUE(anvil->InputItemReadyForRepair.Get());
}

TEST(ColorToHex, ClampsRoundsHalfToEvenAndDropsAlpha) {
  // 0.9215686 * 255 is 235, or EB, and 0.0156863 * 255 is 4, or 04; the anvil screen uses this
  // colour for materials the player has enough of.
  EXPECT_EQ(ColorToHex(Color{1, 0.9215686f, 0.0156863f, 1}), "#FFEB04");
  // 2 and -1 are cut to FF and 00, and 0.5 * 255 = 127.5 goes to the even 128, or 80. The alpha of
  // 0 leaves no digits.
  EXPECT_EQ(ColorToHex(Color{2, -1, 0.5f, 0}), "#FF0080");
}

}  // namespace
}  // namespace Thornvale::Testing
