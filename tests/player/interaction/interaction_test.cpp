/*
 * Puts objects in front of a simulated player, steps the engine frame by frame and checks what
 * looking at them and using them does. Control runs from the view ray, which publishes its find in
 * player->RaycastData, through player->InteractOnce to the object found; the crosshair reads the
 * same record for its prompt. A step is therefore needed between moving or adding an object and
 * using it through the player, while tests that call OnInteract directly bypass the ray. Tool
 * hits, loot draws, terrain trees and the message list are driven by direct calls. Objects whose
 * settings must be in place when they wake are created between BeginBuild and EndBuild.
 */
#include <set>

#include "platform/log/log.h"
#include "platform/render/light.h"
#include "platform/render/terrain.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "player/interaction/crosshair_manager.h"
#include "player/interaction/door.h"
#include "player/vitals/hitbox.h"
#include "player/interaction/lamp.h"
#include "player/interaction/mineable_object.h"
#include "player/interaction/tree_manager.h"
#include "tests/player/interaction/interaction_fixture.h"

namespace Thornvale {
namespace {

// Remembers which ray-cast hooks it received.
class ProbeInteractable : public InteractableObject {
 public:
  // Hook names in order of arrival, so a test can check the exact sequence and also that a hook
  // did not come.
  std::vector<std::string> calls;
  void OnRaycastStart(PlayerEventHandler*) override { calls.push_back("start"); }
  void OnRaycastUpdate(PlayerEventHandler*) override { calls.push_back("update"); }
  void OnRaycastEnd(PlayerEventHandler*) override { calls.push_back("end"); }
  void OnInteract(PlayerEventHandler*) override { calls.push_back("interact"); }
};

using InteractionTest = Testing::InteractionTest;

TEST_F(InteractionTest, RayHooksFollowWhatTheViewMovesOnto) {
  // The two boxes stand apart, so turning the view from one to the other changes the ray's target
  // without a frame of empty sky between them.
  GameObject* a = BoxAhead("Door A", 1.f, -0.6f);
  GameObject* b = BoxAhead("Door B", 1.f, 0.6f);
  auto* first = a->AddComponent<ProbeInteractable>();
  auto* second = b->AddComponent<ProbeInteractable>();
  LookAt({0, 1.6f, -10});  // the sky behind
  Step();
  EXPECT_FALSE(player->RaycastData.Get());

  LookAt(a->transform()->position());
  Step();
  ASSERT_TRUE(player->RaycastData.Get());
  EXPECT_TRUE(player->RaycastData.Get()->ObjectIsInteractable);
  EXPECT_EQ(first->calls, std::vector<std::string>{"update"});  // from empty sky: no start

  LookAt(b->transform()->position());
  Step();
  // Coming from another interactable, the first frame brings a start and no update, the reverse of
  // what the first box got when the ray came from the sky.
  EXPECT_EQ(second->calls, std::vector<std::string>{"start"});
  EXPECT_EQ(first->calls.size(), 1u);  // leaving one interactable for another ends nothing

  LookAt({0, 1.6f, -10});
  Step();
  // Only the move from an interactable to nothing delivers the end hook, and the published record
  // is cleared in that same step.
  EXPECT_EQ(second->calls.back(), "end");
  EXPECT_FALSE(player->RaycastData.Get());
}

TEST_F(InteractionTest, ADisabledInteractableIsNoneAndCloseObjectsAreFlagged) {
  GameObject* wall = BoxAhead("Wall", 0.4f);
  // Disabling the component leaves the object and its collider in place: the ray still reports the
  // wall, but with ObjectIsInteractable false.
  wall->AddComponent<ProbeInteractable>()->SetEnabled(false);
  Step();
  // The pointer is copied, so the comparison after the second step is still against the first
  // frame's record although the hub has moved on to another.
  const RaycastDataPtr data = player->RaycastData.Get();
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->ObjectIsInteractable);
  EXPECT_EQ(data->GameObject.get(), wall);
  EXPECT_TRUE(player->IsCloseToAnObject.Get());  // 0.4 < 1
  Step();
  EXPECT_NE(player->RaycastData.Get(), data);  // a fresh record every frame
}

TEST_F(InteractionTest, InteractingCallsTheInteractableAndSucceedsWithNothingInView) {
  // No step has run and nothing stands ahead, yet the attempt succeeds. A true result from
  // InteractOnce therefore does not show that an object was used.
  EXPECT_TRUE(player->InteractOnce.Try());
  auto* probe = BoxAhead("Box", 1.f)->AddComponent<ProbeInteractable>();
  // The ray has to find the box in a frame before the attempt can reach it.
  Step();
  EXPECT_TRUE(player->InteractOnce.Try());
  EXPECT_EQ(probe->calls.back(), "interact");
}

TEST_F(InteractionTest, PickupTakesWhatFitsAndLeavesTheRestInTheWorld) {
  GameObject* go = BoxAhead("Arrows", 1.f);
  auto* pickup = go->AddComponent<ItemPickup>();
  pickup->ItemToAdd = Stack("Arrow", 3);
  int picked = 0;
  // Counts how often the event is raised, not how many arrows are taken.
  pickup->onPick.AddListener([&] { ++picked; });
  // Starts with no free slot. The test then opens up space in two stages, first part of a stack
  // and then a whole slot, while the same pickup stays in view.
  FillInventory();
  Step();

  // Full: nothing added, the player is told, the arrows stay.
  EXPECT_TRUE(player->InteractOnce.Try());
  // A refused pickup still leaves the attempt successful, so the refusal shows only in the
  // unchanged counts, the silent event and the message.
  EXPECT_EQ(InventoryCount("Arrow"), 0);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(pickup->ItemToAdd->CurrentInStack(), 3);
  EXPECT_EQ(picked, 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No room in the inventory for <color=yellow>Arrow</color>"});

  // Room for two: two go in and the message says so; one arrow is left lying.
  Inv(5)->ItemHolder()->SetItem(Stack("Arrow", 8));
  EXPECT_TRUE(player->InteractOnce.Try());
  // The slot held 8 and the pile 3. Two arrows bring the stack to 10, and the third finds no place
  // because the other slots are still taken.
  EXPECT_EQ(InventoryCount("Arrow"), 10);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(pickup->ItemToAdd->CurrentInStack(), 1);
  // The message gives the two arrows that went in, not the three that were on offer.
  EXPECT_EQ(Messages().back(), "Picked up <color=yellow>Arrow</color> x 2");

  // A free slot takes the last arrow, 10 + 1 = 11, and only now that the pile is used up does its
  // object leave the world.
  Inv(6)->ItemHolder()->SetItem(nullptr);
  EXPECT_TRUE(player->InteractOnce.Try());
  EXPECT_EQ(InventoryCount("Arrow"), 11);
  EXPECT_FALSE(go->activeSelf());
  // The partial pickup and the final one raise the event once each; the refused attempt raised
  // nothing.
  EXPECT_EQ(picked, 2);
}

TEST_F(InteractionTest, APickupKeepsItsStacksWearAndMadeFromItsDefaultItem) {
  GameObject* go = BoxAhead("Axe", 1.f);
  // The pickup wakes at EndBuild and makes ItemToAdd from the default name and amount, so both
  // must be set before that call.
  scene().BeginBuild();
  auto* pickup = go->AddComponent<ItemPickup>();
  pickup->m_DefaultItem = "Wood";
  pickup->m_DefaultAmount = 4;
  scene().EndBuild();
  ASSERT_TRUE(pickup->ItemToAdd);
  EXPECT_EQ(pickup->ItemToAdd->CurrentInStack(), 4);

  SavableItemPtr axe = Stack("Axe");
  // The durability of 20 is written on this very stack. Finding 20 in the inventory slot
  // afterwards shows that the stack's own properties travelled with it, not just its name and
  // count.
  axe->GetPropertyValue("Durability")->SetValue(ItemProperty::Type::Float, ItemProperty::Float{20, 50});
  // Replaces the four wood made at waking. What the player then takes is the carried axe, and the
  // default item plays no further part.
  static_cast<IItemCarrier*>(pickup)->SetCarriedItem(axe);
  Step();
  player->InteractOnce.Try();
  ASSERT_TRUE(Inv(0)->HasItem());
  EXPECT_FLOAT_EQ(Inv(0)->CurrentItem()->GetPropertyValue("Durability")->Float().Current(), 20.f);

  // A scene places its piles while it builds, before they wake: the pile keeps its five.
  GameObject* pileObject = BoxAhead("Pile", 4.f, 3);
  scene().BeginBuild();
  auto* pile = pileObject->AddComponent<ItemPickup>();
  // A default name is set here as well, to show that a stack already assigned before waking is not
  // overwritten by the default.
  pile->m_DefaultItem = "Wood";
  pile->ItemToAdd = Stack("Wood", 5);
  scene().EndBuild();
  // The pile is called directly because the axe, not the pile, was placed for the view ray.
  pile->OnInteract(player);
  EXPECT_EQ(InventoryCount("Wood"), 5);
  EXPECT_FALSE(pileObject->activeSelf());
}

// Supplies a choppable tree with settings that make the numbers easy to follow; single tests then
// override its loot or resistance.
class MineTest : public InteractionTest {
 protected:
  // With a resistance of 0.5, a hit of 20 takes 10 off the starting health of 100.
  MineableObject* Tree(float resistance = 0.5f) {
    GameObject* go = BoxAhead("Pine", 1.f);
    auto* tree = go->AddComponent<MineableTree>();
    tree->m_Resistance = resistance;
    tree->m_RequiredToolPurpose = ToolPurpose::CutWood;
    // The numbers after the name are the weight in the choice of loot, the smallest amount and an
    // upper bound that is itself not drawn. 1, 1, 2 therefore gives exactly one wood at each draw.
    tree->m_Loot = {LootItem{"Wood", 1, 1, 2}};
    tree->m_DestroyedObject = MakeTemplate("Stump", [](GameObject&) {});
    tree->m_DestroyedObjectOffset = {0, -0.5f, 0};
    return tree;
  }
};

TEST_F(MineTest, ATreeFallsAfterTenHitsAndEveryHitGivesLoot) {
  MineableObject* tree = Tree();
  int destroyed = 0;
  tree->Destroyed.AddListener(Callback<void()>([&] { ++destroyed; }));
  // Ten hits of 10 use up the health of 100. The check at the top of the loop shows the tree still
  // standing before the tenth hit, and the count shows that the felling hit pays out too.
  for (int hit = 1; hit <= 10; ++hit) {
    EXPECT_TRUE(tree->gameObject()->activeSelf()) << hit;
    tree->OnToolHit({ToolPurpose::CutWood}, 20, 1);
    EXPECT_EQ(InventoryCount("Wood"), hit);
  }
  EXPECT_FALSE(tree->gameObject()->activeSelf());
  EXPECT_EQ(destroyed, 1);
  // The fallen tree's replacement is a copy of the template, so it is looked up under the name
  // with the clone suffix.
  GameObject* stump = scene().Find("Stump(Clone)");
  ASSERT_TRUE(stump);
  // The tree stood at a height of 1.6, and the offset of -0.5 puts the stump at 1.1.
  EXPECT_NEAR(stump->transform()->position().y, 1.1f, 1e-5f);
  // A felled tree gives nothing more.
  tree->OnToolHit({ToolPurpose::CutWood}, 20, 1);
  // The tree object is inactive but still exists, so the extra hit does reach it; it has to be
  // turned away without adding an eleventh wood.
  EXPECT_EQ(InventoryCount("Wood"), 10);
  EXPECT_EQ(Messages().back(), "Gathered <color=#FFEB04>Wood</color> x 1");
}

TEST_F(MineTest, TheWrongToolDoesNothingAndEmptyOrWeightlessLootGivesNothing) {
  MineableObject* tree = Tree();
  tree->OnToolHit({ToolPurpose::BreakRocks}, 20, 1);
  // A tool with another purpose is refused before damage is counted, so the full 100 remains.
  EXPECT_FLOAT_EQ(tree->Health(), 100.f);
  // The weight is now 0, so the one entry in the list cannot be chosen.
  tree->m_Loot = {LootItem{"Wood", 0, 1, 2}};
  tree->OnToolHit({ToolPurpose::CutWood}, 20, 1);
  // Damage does not depend on loot: the right tool still takes 10, from 100 to 90, although the
  // hit yields nothing.
  EXPECT_FLOAT_EQ(tree->Health(), 90.f);
  EXPECT_EQ(InventoryCount("Wood"), 0);
}

TEST_F(MineTest, LootAmountsAreTheDrawScaledByEfficiencyRoundedUp) {
  // The draw is 1 or 2, since the bound of 3 is left out. Scaled by 1.5 that is 1.5, rounded up to
  // 2, or exactly 3, so 2 and 3 are the only amounts that may appear.
  LootItem loot{"Wood", 1, 1, 3};
  std::set<int> seen;
  // With two possible outcomes, 200 draws make it practically certain that both are seen.
  for (int i = 0; i < 200; ++i) {
    int added = 0;
    loot.AddToInventory(added, 1.5f);
    seen.insert(added);
    // Taking the wood out again keeps the inventory from filling up, which would cut the amounts
    // reported by later draws.
    inventory()->RemoveItems("Wood", added);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3}));
}

TEST_F(MineTest, LootIsChosenByWeight) {
  MineableObject* rock = Tree(0);
  // Weights of 3 and 1 mean about three draws in four should give stone.
  rock->m_Loot = {LootItem{"Stone", 3, 1, 2}, LootItem{"Wood", 1, 1, 2}};
  rock->m_ShowGatherMessage = false;
  for (int i = 0; i < 400; ++i) {
    // Calls the loot step on its own, so no tool or damage is involved.
    rock->GiveLootToPlayer(1);
    if (InventoryCount("Stone") + InventoryCount("Wood") >= 100) {
      inventory()->RemoveItems("Stone", 100);
      inventory()->RemoveItems("Wood", 100);
    }
  }
  rock->m_CurrentHealth = 1e9f;
  int stone = 0, wood = 0;
  for (int i = 0; i < 80; ++i) {
    rock->GiveLootToPlayer(1);
    stone += InventoryCount("Stone");
    wood += InventoryCount("Wood");
    inventory()->RemoveItems("Stone", 10);
    inventory()->RemoveItems("Wood", 10);
  }
  // Asks only for more stone than wood, not for a ratio near 3 to 1, because the draws are random.
  EXPECT_GT(stone, wood);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(InteractionTest, TerrainTreesOfKindsWithACreatorBecomeChoppable) {
  auto data = std::make_shared<TerrainData>();
  // Tree positions are fractions of this size, so differing width and length show up an axis mixed
  // up in the conversion.
  data->SetSize({100, 50, 200});
  std::vector<TreeInstance> trees;
  for (int i = 0; i < 5; ++i) {
    TreeInstance t;
    t.position = {0.1f * static_cast<float>(i + 1), 0, 0.5f};
    // Trees 0 to 2 are of kind 0 and trees 3 and 4 of kind 1, which has no creator.
    t.prototypeIndex = i < 3 ? 0 : 1;
    trees.push_back(t);
  }
  data->SetTreeInstances(trees);

  scene().BeginBuild();
  GameObject* go = Create("Terrain");
  go->transform()->SetPosition({10, 0, 0});
  go->AddComponent<Terrain>()->terrainData = data;
  // The manager makes its trees when it wakes at EndBuild, so the terrain data and the list of
  // creators have to be assigned first.
  auto* manager = go->AddComponent<TreeManager>();
  TreeCreator creator;
  creator.m_PrototypeIndex = 0;
  creator.m_PositionOffset = {0, 1, 0};
  creator.m_Prefab = MakeTemplate("Choppable Pine", [](GameObject& root) { root.AddComponent<MineableTree>(); });
  // Has no prefab. No tree on this terrain is of kind 2, so waking does not need it and its
  // failure can be provoked separately below.
  TreeCreator broken;
  broken.m_PrototypeIndex = 2;
  manager->m_TreeCreators = {creator, broken};
  scene().EndBuild();

  // Only the three trees of kind 0 get an object; the two of kind 1 stay plain terrain trees.
  ASSERT_EQ(manager->m_Trees.size(), 3u);
  Transform* holder = go->transform()->Find("Trees");
  ASSERT_TRUE(holder);
  EXPECT_EQ(manager->m_Trees[1]->transform()->parent(), holder);
  // Tree 1 lies at 0.2 of the width of 100, which is 20, plus the terrain's own x of 10. Along z
  // it is 0.5 of 200, and the height of 1 comes from the creator's offset.
  EXPECT_NEAR(manager->m_Trees[1]->transform()->position().x, 10 + 20, 1e-4f);
  EXPECT_NEAR(manager->m_Trees[1]->transform()->position().z, 100, 1e-4f);
  EXPECT_NEAR(manager->m_Trees[1]->transform()->position().y, 1, 1e-4f);

  // Felling the object must also hide the matching tree in the terrain data. That is done by
  // setting its height scale to 0, which keeps the other trees at their indices.
  manager->m_Trees[1]->DestroyObject();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(data->treeInstances()[static_cast<size_t>(i)].heightScale, i == 1 ? 0.f : 1.f) << i;

  scene().BroadcastApplicationQuit();
  // Quitting puts back what felling changed, so the terrain data ends up equal to the list it was
  // given.
  EXPECT_EQ(data->treeInstances(), trees);

  // The argument is a tree kind, not a position in the list: position 1 holds the creator for kind
  // 2, yet the answer is null.
  EXPECT_EQ(manager->GetTreeCreator(1), nullptr);
  EXPECT_EQ(broken.CreateTree(go->GetComponent<Terrain>(), trees[0], 0), nullptr);
  EXPECT_TRUE(log.Contains("[TreeCreator] - This tree creator has no tree prefab assigned! | Prototype Index: 2",
                           LogLevel::Error));
}

TEST_F(InteractionTest, DoorsSwingWithAPauseBetweenUses) {
  GameObject* go = BoxAhead("Door", 1.f);
  auto* door = go->AddComponent<Building::Door>();
  // The leaf is a child of the door, so the swing turns the leaf alone.
  GameObject* model = Create("Leaf", go->transform());
  door->m_Model = model->transform();
  door->m_OpenRotation = {0, 90, 0};
  door->m_AnimationSpeed = 20;
  Step();
  player->InteractOnce.Try();
  EXPECT_TRUE(door->Open());
  player->InteractOnce.Try();  // too soon
  EXPECT_TRUE(door->Open());
  // Long enough for both the swing and the pause between uses to be over, so the next use is
  // accepted.
  StepSeconds(0.6f);
  // The angle between the rotations is compared rather than their components, because a quaternion
  // and its negative describe the same rotation.
  EXPECT_NEAR(Quaternion::Angle(model->transform()->localRotation(), Quaternion::Euler(0, 90, 0)), 0, 0.5f);
  player->InteractOnce.Try();
  EXPECT_FALSE(door->Open());
}

TEST_F(InteractionTest, LampsToggleByHandAndFollowTheNight) {
  GameObject* go = BoxAhead("Lamp", 1.f);
  auto* lamp = go->AddComponent<Lamp>();
  lamp->m_Light = go->AddComponent<Light>();
  lamp->m_Mode = Lamp::Mode::Both;
  // The night flag is shared by lamps and outlives a single one, so the test sets it before the
  // lamp's first frame and returns it to day further down.
  Lamp::IsNight().Set(false);
  Step();
  EXPECT_FALSE(lamp->State());
  Lamp::IsNight().Set(true);
  // No step lies between the change and the check: the lamp reacts as soon as the flag is set.
  EXPECT_TRUE(lamp->State());
  player->InteractOnce.Try();
  // In this mode a use by hand overrides the night, and the lamp goes out although the flag still
  // says night.
  EXPECT_FALSE(lamp->State());
  Lamp::IsNight().Set(false);

  auto* dark = BoxAhead("Dark Lamp", 3.f, 5)->AddComponent<Lamp>();
  dark->m_Mode = Lamp::Mode::Manual;
  // This lamp has no light assigned. It is called directly because the first lamp is the one in
  // view, and using it must end in a logged error rather than a crash.
  dark->OnInteract(player);
  EXPECT_TRUE(log.Contains("No Light component assigned to this Lamp!", LogLevel::Error));
}

TEST_F(InteractionTest, MessagesFadeOutAndGo) {
  // The checks fall at 0.4 s, inside the delay, at 0.8 s, when the fade has begun, and at 1.4 s,
  // when the line must be gone.
  messages->m_FadeDelay = 0.5f;
  messages->m_FadeSpeed = 2;
  messages->PushMessage("Hello", Color::red());
  ASSERT_EQ(messages->Lines().size(), 1u);
  EXPECT_EQ(messages->Lines()[0]->color, Color::red());
  StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(messages->Lines()[0]->alpha(), 1.f);
  StepSeconds(0.4f);
  ASSERT_EQ(messages->Lines().size(), 1u);
  EXPECT_LT(messages->Lines()[0]->alpha(), 1.f);
  StepSeconds(0.6f);
  EXPECT_TRUE(messages->Lines().empty());
  // Without a colour of its own, a message takes the list's base colour.
  messages->PushMessage("Plain");
  EXPECT_EQ(messages->Lines()[0]->color, messages->m_BaseMessageColor);

  // A burst of pickups: the newest lines stay, the oldest go at once.
  for (int i = 1; i <= messages->m_MaxLines + 2; ++i) messages->PushMessage("Picked up " + std::to_string(i));
  Step();
  std::vector<Text*> lines = messages->Lines();
  ASSERT_EQ(static_cast<int>(lines.size()), messages->m_MaxLines);
  // With a limit of N lines, the burst adds N + 2 to the plain one above. The three oldest, Plain,
  // 1 and 2, have to go, which leaves 3 to N + 2.
  EXPECT_EQ(lines.front()->text(), "Picked up 3");
  EXPECT_EQ(lines.back()->text(), "Picked up " + std::to_string(messages->m_MaxLines + 2));
  // Counts the active child objects, since Lines() alone would not show whether dropped lines are
  // still on screen.
  auto shownChildren = [&] {
    int n = 0;
    for (int i = 0; i < messages->transform()->childCount(); ++i)
      n += messages->transform()->children()[static_cast<size_t>(i)]->gameObject()->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shownChildren(), messages->m_MaxLines) << "the others are gone";
  // Lines that went are kept hidden for later messages: another burst makes no new ones.
  const int made = messages->transform()->childCount();
  // Far beyond the delay and the fade, so the second burst starts with nothing but hidden lines.
  StepSeconds(3);
  EXPECT_EQ(shownChildren(), 0);
  for (int i = 1; i <= messages->m_MaxLines + 2; ++i) messages->PushMessage("Picked up again " + std::to_string(i));
  Step();
  EXPECT_EQ(shownChildren(), messages->m_MaxLines);
  EXPECT_EQ(messages->transform()->childCount(), made);
}

class CrosshairTest : public InteractionTest {
 protected:
  // Wires the prompt and a simple dot as the default crosshair before the manager wakes at
  // EndBuild.
  void BuildHud(Transform* canvas) override {
    scene().BeginBuild();
    GameObject* go = Create("Crosshair", canvas);
    crosshair = go->AddComponent<CrosshairManager>();
    GameObject* prompt = Create("Prompt", canvas);
    crosshair->m_GrabMessage.m_Root = prompt;
    crosshair->m_GrabMessage.m_Text = Create("Text", prompt->transform())->AddComponent<Text>();
    crosshair->m_DefaultCrosshair.m_Type = CrosshairType::Simple;
    crosshair->m_DefaultCrosshair.m_Image = Create("Dot", canvas)->AddComponent<Image>();
    scene().EndBuild();
  }
  CrosshairManager* crosshair = nullptr;
};

// A four-bar crosshair with its bars' images.
DynamicCrosshair* FourBars(GameObject* parent) {
  Scene* s = parent->scene();
  GameObject* go = s->CreateGameObject("Bars", parent->transform());
  auto* bars = go->AddComponent<DynamicCrosshair>();
  // Addresses of the four members, so that one loop can make a bar and store it in each.
  Ref<RectTransform>* slots[] = {&bars->m_Up, &bars->m_Down, &bars->m_Left, &bars->m_Right};
  for (Ref<RectTransform>* slot : slots) {
    GameObject* bar = s->CreateGameObject("Bar", go->transform());
    bar->AddComponent<Image>();
    *slot = RectTransform::Of(bar);
  }
  return bars;
}

TEST_F(CrosshairTest, PromptsNameWhatTheRayPointsAt) {
  auto* pickup = BoxAhead("Apples", 1.f)->AddComponent<ItemPickup>();
  pickup->ItemToAdd = Stack("Apple", 1);
  Step();
  // A single item is named without an amount; the amount appears once the stack holds more than
  // one.
  EXPECT_EQ(crosshair->Prompt(), "Apple");
  pickup->ItemToAdd = Stack("Apple", 5);
  Step();
  EXPECT_EQ(crosshair->Prompt(), "Apple x 5");

  // Takes the apples out of the ray's path, because the door is placed at the same spot.
  pickup->gameObject()->SetActive(false);
  auto* door = BoxAhead("Door", 1.f)->AddComponent<Building::Door>();
  Step();
  EXPECT_EQ(crosshair->Prompt(), "Open the door");
  door->OnInteract(player);
  Step();
  // The prompt names what the next use will do, so a door that was just opened offers to be
  // closed.
  EXPECT_EQ(crosshair->Prompt(), "Close the door");

  door->gameObject()->SetActive(false);
  GameObject* lampGo = BoxAhead("Lamp", 1.f);
  auto* lamp = lampGo->AddComponent<Lamp>();
  lamp->m_Mode = Lamp::Mode::Manual;
  lamp->m_Light = lampGo->AddComponent<Light>();
  Step();
  EXPECT_EQ(crosshair->Prompt(), "Turn <color=red>OFF</color>");
  lamp->OnInteract(player);
  Step();
  EXPECT_EQ(crosshair->Prompt(), "Turn <color=yellow>ON</color>");

  lampGo->SetActive(false);
  Step();
  // With nothing in view the prompt is emptied rather than left at its last text.
  EXPECT_EQ(crosshair->Prompt(), "");
}

TEST_F(CrosshairTest, TheHeldItemPicksTheCrosshairWhichColoursOnCreaturesAndSpreadsWithMovement) {
  CrosshairData rifle;
  rifle.m_ItemName = "Rifle";
  rifle.m_HideWhenAiming = true;
  rifle.m_NormalColor = Color::white();
  rifle.m_OnEntityColor = Color::red();
  rifle.m_Crosshair = FourBars(crosshair->gameObject());
  crosshair->m_CustomCrosshairs = {rifle};
  // The list holds its own copy of the data, so the bars are read back from the entry the manager
  // really uses.
  DynamicCrosshair* bars = crosshair->m_CustomCrosshairs[0].m_Crosshair;

  player->EquippedItem.Set(Stack("Rifle"));
  ASSERT_TRUE(crosshair->CurrentCrosshair());
  // The choice follows from setting the equipped item and needs no frame; showing and spreading
  // the bars does need one.
  EXPECT_EQ(crosshair->CurrentCrosshair()->m_ItemName, "Rifle");
  Step();
  EXPECT_TRUE(bars->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bars->Distance(), rifle.m_IdleDistance);
  // The right bar sits at plus the spread on the x axis, so the distance is measured from the
  // crosshair's centre.
  EXPECT_EQ(bars->m_Right->anchoredPosition(), (Vector2{rifle.m_IdleDistance, 0}));

  player->Walk.Active = true;
  Step();
  EXPECT_FLOAT_EQ(bars->Distance(), rifle.m_WalkDistance);
  player->Crouch.Active = true;  // crouching wins over walking
  Step();
  EXPECT_FLOAT_EQ(bars->Distance(), rifle.m_CrouchDistance);
  player->Crouch.Active = player->Walk.Active = false;

  GameObject* wolf = BoxAhead("Wolf", 1.f);
  // The hit box is what makes the object count as a creature for the crosshair's colour.
  wolf->AddComponent<HitBox>();
  Step(2);
  EXPECT_EQ(bars->m_Up->gameObject()->GetComponent<Image>()->color, Color::red());

  player->Aim.Active = true;
  Step();
  // Hidden because this entry has m_HideWhenAiming set.
  EXPECT_FALSE(bars->gameObject()->activeSelf());
  player->Aim.Active = false;

  player->EquippedItem.Set(Stack("Axe"));
  // No entry names the axe, so the default applies. Comparing addresses shows that it is the
  // manager's own default and not a copy.
  EXPECT_EQ(crosshair->CurrentCrosshair(), &crosshair->m_DefaultCrosshair);
  Step();
  // The bars belong to the rifle's entry, so changing the item has to hide them as well.
  EXPECT_FALSE(bars->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Thornvale
