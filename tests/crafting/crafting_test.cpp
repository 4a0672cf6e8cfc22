// The crafting screen and queue as the player uses them: requests paid from the inventory, run
// first in first out, cancelled with a refund, delivered only when there is room.
#include "crafting/crafting_list.h"
#include "crafting/crafting_menu.h"
#include "crafting/crafting_queue.h"
#include "crafting/queue_element.h"
#include "crafting/recipe_panel.h"
#include "crafting/recipe_slot.h"
#include "core/game_save.h"
#include "core/level_events.h"
#include "inventory/message_displayer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/crafting/craft_fixture.h"

namespace Thornvale::Testing {
namespace {

// Building in the constructor means the screens have run a frame before SetUp and the test body.
class CraftingTest : public CraftTest {
 protected:
  CraftingTest() { BuildScreen(); }
  // Read afresh on each call, so after a rebuild it gives the new screen's queue.
  CraftingQueue* queue() { return crafting.queue; }
  bool Craft(const char* name, int amount) { return controller()->CraftItem.Try(Request(name, amount)); }
  // Matches the item's own name, not the one on the button: "Axe" finds the slot that reads "Stone
  // Axe". An item without a recipe gives null.
  RecipeSlot* SlotFor(const char* name) {
    for (GameObject* go : crafting.list->RecipeList())
      if (auto* s = go->GetComponent<RecipeSlot>(); s && s->Result()->Name() == name) return s;
    return nullptr;
  }
};

TEST_F(CraftingTest, RecipeButtonsAreGroupedByCategoryAndFilteredByTab) {
  const auto& groups = crafting.list->RecipesByCategory();
  // One group per category in database order: Materials, Food, Tools, Empty. Index 2 is therefore
  // Tools, with Axe and Club.
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].Name(), "Materials");
  EXPECT_EQ(groups[0].ObjectList().size(), 1u) << "only Rope is craftable there";
  EXPECT_EQ(groups[2].ObjectList().size(), 2u);
  EXPECT_TRUE(groups[3].ObjectList().empty()) << "an empty category gives an empty group";
  EXPECT_EQ(groups[2].ObjectList()[0]->name(), "Recipe Slot (Axe)");
  EXPECT_EQ(SlotFor("Axe")->m_RecipeName->text(), "Stone Axe");

  // The first tab is Tools.
  EXPECT_TRUE(SlotFor("Axe")->gameObject()->activeSelf());
  EXPECT_FALSE(SlotFor("Rope")->gameObject()->activeSelf());
  // The tabs have their own order: index 2 is Materials here, but Tools in the groups above.
  CraftingCategory* materials = crafting.menu->Categories()[2];
  crafting.menu->On_CategorySelected(materials);
  EXPECT_FALSE(SlotFor("Axe")->gameObject()->activeSelf());
  EXPECT_TRUE(SlotFor("Rope")->gameObject()->activeSelf());
  // A button of another tab wakes only when its tab opens: then it shows its recipe and takes the
  // tint of its state (the template leaves it white until it wakes).
  RecipeSlot* rope = SlotFor("Rope");
  EXPECT_EQ(rope->m_RecipeName->text(), "Rope");
  EXPECT_TRUE(rope->isActiveAndEnabled());
  EXPECT_NE(rope->GetComponent<Image>()->color, Color::white());
}

TEST_F(CraftingTest, RequestsArePaidAtOnceAndRunInTheOrderTheyCame) {
  Give("Wood", 10);
  Give("Stone", 5);
  ASSERT_TRUE(Craft("Axe", 1));
  ASSERT_TRUE(Craft("Rope", 2));
  ASSERT_TRUE(Craft("Axe", 1));
  // Everything is paid when requested, before any unit is made: 2 for the first axe, 2 for two
  // ropes at 1 each and 2 for the second axe, which leaves 4 of 10.
  EXPECT_EQ(Has("Wood"), 10 - 2 - 2 - 2);
  EXPECT_EQ(Has("Stone"), 5 - 1 - 1);
  auto elements = queue()->Elements();
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0], queue()->ActiveElement());
  EXPECT_EQ(elements[1]->GetCraftData().Result->Name(), "Rope");

  // Just short of the axe's 2 s. The ropes need no time, so only their place in the queue holds
  // them back.
  StepSeconds(1.9f);
  EXPECT_EQ(Has("Axe"), 0);
  EXPECT_EQ(Has("Rope"), 0) << "the rope waits for the axe before it";
  StepSeconds(0.2f);  // the axe, and the rope (no craft time) at once after it
  EXPECT_EQ(Has("Axe"), 1);
  EXPECT_EQ(Has("Rope"), 2);
  // The second axe starts at about 2 s and is due at about 4 s; the three waits add up to 4.2 s.
  StepSeconds(2.1f);
  EXPECT_EQ(Has("Axe"), 2);
  EXPECT_TRUE(queue()->Elements().empty());
}

// The stone would cover two axes but the wood would not, so a payment that took one material
// before checking the other would show in the counts.
TEST_F(CraftingTest, ARequestTheInventoryCannotPayIsRefusedAndTakesNothing) {
  Give("Wood", 3);  // two axes need four
  Give("Stone", 2);
  EXPECT_FALSE(Craft("Axe", 2));
  // Zero units would cost nothing, yet the request is refused too.
  EXPECT_FALSE(Craft("Axe", 0));
  EXPECT_EQ(Has("Wood"), 3);
  EXPECT_EQ(Has("Stone"), 2);
  EXPECT_TRUE(queue()->Elements().empty());
  EXPECT_TRUE(Craft("Axe", 1));
}

TEST_F(CraftingTest, TheQueueHoldsEightRequestsAndCancellingTheRunningOneStartsTheOldestWaiting) {
  Give("Wood", 30);
  Give("Stone", 20);
  // Seven axes and a club cost 7 x 2 + 10 = 24 wood and 7 + 5 = 12 stone. That leaves 6 wood and 8
  // stone, enough for a ninth axe, so its refusal can only come from the queue's limit. The club
  // in second place makes the oldest waiting request recognisable.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(Craft(i == 1 ? "Club" : "Axe", 1)) << i;
  EXPECT_FALSE(Craft("Axe", 1)) << "the ninth";
  int wood = Has("Wood");
  QueueElement* running = queue()->ActiveElement();
  QueueElement* oldestWaiting = queue()->Elements()[1];
  ASSERT_EQ(oldestWaiting->GetCraftData().Result->Name(), "Club");
  running->CancelCrafting();
  Step();
  // The request that had waited longest takes over, and the other six keep waiting behind it.
  EXPECT_EQ(queue()->ActiveElement(), oldestWaiting);
  EXPECT_EQ(Has("Wood"), wood + 2) << "the cancelled axe's wood came back";
  EXPECT_TRUE(Craft("Axe", 1)) << "room again";
}

// The materials are exactly enough for three axes, so whatever is in the inventory after the
// cancel is the refund.
TEST_F(CraftingTest, CancellingRefundsTheUnitsNotMadeYet) {
  Give("Wood", 6);
  Give("Stone", 3);
  ASSERT_TRUE(Craft("Axe", 3));
  EXPECT_EQ(Has("Wood"), 0);
  StepSeconds(3);  // one axe done, the second half way
  EXPECT_EQ(Has("Axe"), 1);
  queue()->ActiveElement()->CancelCrafting();
  Step();
  // Two of the three axes were not delivered: 2 x 2 wood and 2 x 1 stone. The half-made one is
  // refunded in full.
  EXPECT_EQ(Has("Wood"), 4);
  EXPECT_EQ(Has("Stone"), 2);
  EXPECT_EQ(Has("Axe"), 1) << "the finished axe stays";
}

TEST_F(CraftingTest, AFinishedUnitWaitsForRoomInsteadOfVanishing) {
  Give("Wood", 2);
  Give("Stone", 1);
  ASSERT_TRUE(Craft("Axe", 1));
  // Filled after the request, since filling first would have replaced the wood it is paid with.
  FillInventory("Stone");
  StepSeconds(2.5f);
  QueueElement* element = queue()->ActiveElement();
  ASSERT_NE(element, nullptr) << "the axe is kept, not dropped on the floor of the queue";
  EXPECT_TRUE(element->IsWaitingForRoom());
  EXPECT_EQ(element->m_RemainedTime->text(), "Inventory full (x1)");
  // One emptied slot is enough: the waiting element finds the room by itself, without a new
  // request.
  inventory()->Slots[5]->ItemHolder()->SetItem(nullptr);
  StepSeconds(0.5f);
  EXPECT_EQ(Has("Axe"), 1);
  EXPECT_EQ(queue()->ActiveElement(), nullptr);
}

// Nothing is finished yet, so the whole payment of 6 wood and 3 stone has to come back.
TEST_F(CraftingTest, ARefundThatDoesNotFitGoesToTheHotbarThenTheGround) {
  Give("Wood", 6);
  Give("Stone", 3);
  ASSERT_TRUE(Craft("Axe", 3));
  FillInventory("Stone");
  // Twenty is a full stack of stone, so no holder can take more. The first one is then given 7
  // wood of a possible 10, which leaves room for exactly 3.
  for (const auto& h : controller()->HotbarHolders()) h->SetItem(SavableItem::Create(database->FindItem("Stone"), 20));
  controller()->HotbarHolders()[0]->SetItem(SavableItem::Create(database->FindItem("Wood"), 7));
  queue()->ActiveElement()->CancelCrafting();
  Step();
  // Of the 6 wood, 3 fill the hotbar stack to 10 and 3 fall to the ground. The stone finds no room
  // in either place, so all 3 fall.
  EXPECT_EQ(controller()->HotbarHolders()[0]->CurrentItem()->CurrentInStack(), 10);
  EXPECT_EQ(Dropped("Wood"), 3);
  EXPECT_EQ(Dropped("Stone"), 3);
}

TEST_F(CraftingTest, EachDeliveredUnitIsReportedToTheLevelHook) {
  std::vector<std::string> crafted;
  LevelEvents::Achieved().AddListener(Callback<void(LevelEvents::Kind, const std::string&, int)>(
      screen.controller, [&](LevelEvents::Kind kind, const std::string& name, int amount) {
        // Other kinds of level event pass through the same hook and are left out of the list.
        if (kind == LevelEvents::Kind::Craft) crafted.push_back(name + " x" + std::to_string(amount));
      }));
  Give("Wood", 2);
  ASSERT_TRUE(Craft("Rope", 2));
  Step(3);
  // One report per unit, so a request for two gives "x1" twice and not "x2" once.
  EXPECT_EQ(crafted, (std::vector<std::string>{"Rope x1", "Rope x1"}));
}

TEST_F(CraftingTest, WaitingRequestsAreSavedAndComeBackPaid) {
  Give("Wood", 6);
  Give("Stone", 3);
  ASSERT_TRUE(Craft("Axe", 2));
  ASSERT_TRUE(Craft("Rope", 1));
  StepSeconds(2.1f);  // one axe delivered
  GameSave::SaveAll("test");
  // Removes the old queue and inventory at once, so whatever the rebuilt screen holds was read
  // from the save.
  scene().DestroyImmediate(screen.root);
  BuildScreen();
  auto elements = queue()->Elements();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->GetCraftData().Result->Name(), "Axe");
  // Two axes were asked for and one was delivered, so the request comes back with the one still
  // owed.
  EXPECT_EQ(elements[0]->AmountRemained(), 1);
  EXPECT_EQ(elements[1]->GetCraftData().Result->Name(), "Rope");
  // The save also wrote the inventory: what was left after paying (6 - 2 x 2 - 1), charged once.
  EXPECT_EQ(Has("Wood"), 1) << "nothing is taken twice";
  EXPECT_EQ(Has("Axe"), 1) << "the axe delivered before the save";
}

// ---- the recipe panel ----

class InspectorTest : public CraftingTest {
 protected:
  RecipeInspector* inspector() { return crafting.inspector; }
  std::vector<std::string> panelMessages;
  // The hook set in SetUp captures this fixture, so it must be cleared before the fixture is gone.
  void TearDown() override { LevelEvents::Reset(); }
  void SetUp() override {
    LevelEvents::NotEnoughResources = [this](const std::string& m) { panelMessages.push_back(m); };
  }
};

TEST_F(InspectorTest, ShowsTheRecipeAgainstWhatThePlayerHas) {
  Give("Wood", 3);
  inspector()->Inspect(SlotFor("Axe"));
  EXPECT_EQ(inspector()->m_ItemName->text(), "Stone Axe");
  EXPECT_EQ(inspector()->m_Description->text(), "Chops trees.");
  EXPECT_EQ(inspector()->m_TotalTime->text(), "Craft Time: 2s");
  // The same row object is read again after the amount changes, so these checks also show that
  // rows are updated in place.
  RequiredItemRow* wood = inspector()->m_RequiredItemsTable[0];
  EXPECT_EQ(wood->m_Type->text(), "Wood");
  EXPECT_EQ(wood->m_Have->text(), "3");
  EXPECT_EQ(wood->m_Have->color, wood->m_HaveEnoughColor);
  // Two axes need 4 wood against the 3 in hand, so the total rises and the colour switches to the
  // one for too little.
  inspector()->TryIncreaseAmount();
  EXPECT_EQ(inspector()->m_DesiredAmount->text(), "x2");
  EXPECT_EQ(wood->m_Total->text(), "4");
  EXPECT_EQ(wood->m_Have->color, wood->m_DontHaveEnoughColor);
  EXPECT_EQ(inspector()->m_TotalTime->text(), "Craft Time: 4s");
  EXPECT_EQ(inspector()->m_RequiredItemsTable[2]->m_Type->text(), "") << "a row past the recipe is empty";
}

TEST_F(InspectorTest, TheAmountCountsPast999UpButComesDownWithinOneTo999) {
  inspector()->Inspect(SlotFor("Axe"));
  // The amount starts at 1, so 1005 steps give 1006: going up has no limit at 999.
  for (int i = 0; i < 1005; ++i) inspector()->TryIncreaseAmount();
  EXPECT_EQ(inspector()->DesiredAmount(), 1006);
  // One step down from 1006 would be 1005, but the way down is clamped, so it lands on 999. The
  // loop after it stops at 1.
  inspector()->TryDecreaseAmount();
  EXPECT_EQ(inspector()->DesiredAmount(), 999);
  for (int i = 0; i < 1200; ++i) inspector()->TryDecreaseAmount();
  EXPECT_EQ(inspector()->DesiredAmount(), 1);
}

TEST_F(InspectorTest, MissingMaterialsNameTheFirstOneWithItsPerUnitAmount) {
  Give("Wood", 5);
  Give("Stone", 1);
  inspector()->Inspect(SlotFor("Axe"));
  inspector()->TryIncreaseAmount();
  inspector()->TryIncreaseAmount();  // three axes: six wood
  EXPECT_FALSE(inspector()->Try_StartCrafting());
  ASSERT_EQ(panelMessages.size(), 1u);
  // Stone is short as well (1 of 3), but the message stops at the first missing material and gives
  // the 2 wood of one axe, not the 6 of three.
  EXPECT_EQ(panelMessages[0], "You don't have all the required materials: <color=yellow>Wood</color> x 2, ");
  EXPECT_EQ(Prefs::GetInt("AxeCraftTut"), 1);
  // A refused craft leaves the chosen amount alone, so the player can lower it from there.
  EXPECT_EQ(inspector()->DesiredAmount(), 3);
  EXPECT_TRUE(queue()->Elements().empty());

  // From three axes down to one, which 5 wood and 1 stone can pay. The successful start also sets
  // the stored flag back to 0.
  inspector()->TryDecreaseAmount();
  inspector()->TryDecreaseAmount();
  EXPECT_TRUE(inspector()->Try_StartCrafting());
  EXPECT_EQ(Prefs::GetInt("AxeCraftTut"), 0);
  EXPECT_EQ(queue()->Elements().size(), 1u);
}

// ---- the add button ----

class AddButtonTest : public CraftingTest {
 protected:
  // The three switches are static, so one left on would change what the add button does in later
  // tests.
  void TearDown() override { ShopItems::for_testing = ShopItems::buy_with_Gems = ShopItems::buy_with_Ads = false; }
  // Installs a video service that answers at once with the given result. The base fixture's reset
  // removes it again.
  void Watch(bool watched) {
    CraftingHooks::ShowRewardedVideo = [watched](std::function<void(bool)> done) { done(watched); };
  }
};

TEST_F(AddButtonTest, FreeItemsAreOffUnlessATestingBuildTurnsThemOn) {
  EXPECT_FALSE(ShopItems::for_testing);
  SlotFor("Axe")->AddBtn();
  EXPECT_EQ(Has("Axe"), 0);
  ShopItems::for_testing = true;
  SlotFor("Axe")->AddBtn();
  EXPECT_EQ(Has("Axe"), 1);
}

TEST_F(AddButtonTest, OnlyWatchedVideosCountAndTheThirdGrantsTheItemByItsName) {
  ShopItems::buy_with_Ads = true;
  RecipeSlot* axe = SlotFor("Axe");  // shown as "Stone Axe", named "Axe"
  axe->ShowRecipeForItem(axe->Result());
  for (int i = 0; i < 3; ++i) axe->AddBtn();  // no video service: not available
  EXPECT_EQ(axe->ads_count, 0);
  Watch(false);
  axe->AddBtn();
  EXPECT_EQ(axe->ads_count, 0) << "a video closed early earns nothing";
  Watch(true);
  axe->AddBtn();
  axe->AddBtn();
  // Progress is stored under the displayed name, while the item granted below is found by its own
  // name.
  EXPECT_EQ(Prefs::GetInt("ads_countStone Axe"), 2);
  EXPECT_EQ(Has("Axe"), 0);
  // The third watched video pays out and sets both the slot's counter and the stored one back to
  // 0, so the next item takes three more.
  axe->AddBtn();
  EXPECT_EQ(Has("Axe"), 1);
  EXPECT_EQ(axe->ads_count, 0);
  EXPECT_EQ(Prefs::GetInt("ads_countStone Axe"), 0);
}

}  // namespace
}  // namespace Thornvale::Testing
