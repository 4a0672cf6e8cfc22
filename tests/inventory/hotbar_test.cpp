// The hotbar and the item details panel on the real inventory screen, with a stand-in for the
// equipment manager that records what the player is asked to hold.
#include "inventory/hotbar.h"

#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "inventory/durability_bar.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/item_details_panel.h"
#include "inventory/message_displayer.h"
#include "inventory/slot.h"
#include "platform/data/json.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Checks how the hotbar's selection, the item in the player's hand and the details panel follow
// one another. SetUp loads this small catalogue, builds the inventory screen and adds a Hotbar, a
// message list and a hand-made ItemInspector. The tests put stacks into slots, then scroll, type,
// send pointer events or use the panel's buttons, and read back the selected index, EquippedItem
// and the panel's fields. A request to hold something goes through ChangeEquippedItem, whose
// handler here stores it in EquippedItem. Expected numbers derive from the catalogue's
// durabilities and recipes, so a change to those changes the results.
constexpr const char* kItems = R"({"categories":[
  {"name":"Materials","items":[{"name":"Wood","stackSize":10},{"name":"Stone","stackSize":10},{"name":"Nails","stackSize":50}]},
  {"name":"Tools","items":[
    {"name":"Axe","displayName":"Stone Axe","descriptions":["Cuts trees.","Durability: {0}"],
     "properties":[{"name":"Durability","type":"Float","current":50,"default":50},{"name":"Can Dismantle","type":"Bool"}],
     "recipe":{"duration":1,"requiredItems":[{"name":"Wood","amount":3},{"name":"Stone","amount":2}]}},
    {"name":"Crate","stackSize":4,"properties":[{"name":"Durability","type":"Float","current":10,"default":10},
      {"name":"Can Dismantle","type":"Bool"}],
     "recipe":{"duration":1,"requiredItems":[{"name":"Nails","amount":5}]}},
    {"name":"Pistol","properties":[{"name":"Magazine","type":"IntRange","current":7,"min":0,"max":12}]}]},
  {"name":"Food","items":[{"name":"Apple","stackSize":5,"properties":[{"name":"Can Consume","type":"Bool"}]}]}
]})";

// Stands in for the player's vitals: eats one apple per call.
class Eater : public Component, public IItemConsumer {
 public:
  int eaten = 0;
  float wait = 0;  // above 0: still full from the last bite, and says so
  // Refusing leaves the stack untouched, so a refused click costs no apple. On success one unit
  // goes, and when it was the last the slot ends up empty.
  bool TryConsume(PlayerEventHandler&, ItemHolder& holder, float) override {
    if (wait > 0) return false;
    ++eaten;
    holder.RemoveFromStack(1);
    return true;
  }
  // The player is told this time in whole seconds, rounded up: 1.2 appears as 2 s.
  float SecondsUntilReady() const override { return wait; }
};

class HotbarTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    Canvas::SetScreenSize({1280, 720});
    InputFeed::Reset();
    if (!InputDriver::Ensure()) FAIL();
    std::string err;
    std::vector<std::string> errors;
    database = ItemDatabase::FromJson(*JsonValue::Parse(kItems, err), "items.json", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    Create("Game Controller")->AddComponent<GameController>()->m_ItemDatabase = database;
    player = Create("Player")->AddComponent<PlayerEventHandler>();
    Create("World Camera", player->transform())->AddComponent<Camera>();
    // What the equipment manager would do: take any other item.
    player->ChangeEquippedItem.SetTryer(Callback<bool(SavableItemPtr, bool)>(player, [this](SavableItemPtr item, bool) {
      // Compares stacks by pointer, so a second axe counts as a different item while the same
      // stack is refused. A null item is accepted too; that is how the hands are emptied when the
      // selected slot is cleared.
      if (item == player->EquippedItem.Get()) return false;
      player->EquippedItem.Set(item);
      return true;
    }));
    Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    screen = InventoryScreen::Build(canvas->transform());
    hotbar = screen.hotbar->gameObject()->AddComponent<Hotbar>();
    messages = Create("Messages", canvas->transform())->AddComponent<MessageDisplayer>();
    BuildInspector(canvas->transform());
    Step(2);
  }
  // Wires a bare panel by hand. Its objects get no size or place, because the tests call the
  // buttons and read the texts directly. The inspector's links are set before EndBuild.
  void BuildInspector(Transform* canvas) {
    scene().BeginBuild();
    GameObject* panel = Create("Item Details", canvas);
    inspector = panel->AddComponent<ItemInspector>();
    auto text = [&](const char* name) { return Create(name, panel->transform())->AddComponent<Text>(); };
    auto button = [&](const char* name) { return Create(name, panel->transform())->AddComponent<Button>(); };
    inspector->m_ItemName = text("Name");
    inspector->m_MainDescription = text("Description");
    inspector->m_SecondaryDescription = text("Details");
    inspector->m_Magazine = text("Magazine");
    inspector->m_Icon = Create("Icon", panel->transform())->AddComponent<Image>();
    GameObject* bar = Create("Durability", panel->transform());
    inspector->m_DurabilityBar = bar->AddComponent<DurabilityBar>();
    inspector->m_DurabilityBar->m_Bar = bar->AddComponent<Image>();
    inspector->m_DropButton = button("Drop");
    inspector->m_ConsumeButton = button("Consume");
    inspector->m_DismantleButton = button("Dismantle");
    // Both containers are listed because the tests inspect slots of the inventory and of the
    // hotbar.
    inspector->m_InspectableContainers = {screen.inventory, screen.hotbar};
    scene().EndBuild();
  }

  // Replaces whatever the slot held and returns the stack as read back from the slot, so callers
  // can compare it by pointer with EquippedItem.
  SavableItemPtr Put(Slot* slot, const char* name, int count = 1) {
    slot->ItemHolder()->SetItem(SavableItem::Create(database->FindItem(name), count));
    return slot->CurrentItem();
  }
  Slot* Bar(int i) { return screen.hotbar->Slots[static_cast<size_t>(i)]; }
  Slot* Inv(int i) { return screen.inventory->Slots[static_cast<size_t>(i)]; }
  // Shows the value for one frame and then sets it to zero, so a later step does not scroll again.
  // What the hotbar has added up so far carries over between calls.
  void Scroll(float value) {
    player->ScrollValue.Set(value);
    Step();
    player->ScrollValue.Set(0);
  }
  void Type(KeyCode key, const char* text) {
    InputFeed::Key(key, true);
    InputFeed::Text(text);
    Step();
    InputFeed::Key(key, false);
    Step();
  }
  // Touches a slot of the open inventory the way a player does (selection, then pointer up).
  void Inspect(Slot* slot) {
    EventSystem::current()->SetSelectedGameObject(slot->gameObject());
    PointerEventData data;
    // Naming the same slot as the one pressed marks a touch that began and ended there. The event
    // goes straight to the slot's container, so no screen position is involved.
    data.pointerPress = slot->gameObject();
    slot->Parent->Slot_PointerUp.Send(data, *slot);
  }

  ItemDatabasePtr database;
  PlayerEventHandler* player = nullptr;
  InventoryScreen screen;
  Hotbar* hotbar = nullptr;
  MessageDisplayer* messages = nullptr;
  ItemInspector* inspector = nullptr;
};

TEST_F(HotbarTest, StartsOnTheFirstSlotWithItsFrame) {
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
  ASSERT_TRUE(hotbar->Frame());
  EXPECT_TRUE(hotbar->Frame()->gameObject()->activeSelf());
  EXPECT_EQ(hotbar->Frame()->transform()->parent(), Bar(0)->transform());
  EXPECT_EQ(hotbar->Frame()->color, (Color{0, 1, 1, 1}));
  // An outline round the slot, drawn over its icon: the selected item stays in view.
  ASSERT_TRUE(hotbar->Frame()->sprite);
  EXPECT_EQ(hotbar->Frame()->sprite->shape().kind, SpriteShape::Kind::Frame);
  EXPECT_EQ(hotbar->Frame()->transform()->GetSiblingIndex(), Bar(0)->transform()->childCount() - 1);
  const Rect slot = RectTransform::Of(Bar(0)->gameObject())->screenRect();
  const Rect frame = hotbar->Frame()->rectTransform()->screenRect();
  EXPECT_LT(frame.x, slot.x);
  EXPECT_GT(frame.xMax(), slot.xMax()) << "a frame around the slot, not inside it";
}

// Scroll amounts add up over frames: 0.2 is not enough for a step, a second 0.2 is, and 0.3 is
// enough at once. Going below index 0 leads to 5, and above 5 back to 0.
TEST_F(HotbarTest, ScrollingStepsOnceTheThresholdIsReachedAndWraps) {
  Scroll(0.2f);
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
  Scroll(0.2f);
  EXPECT_EQ(hotbar->SelectedIndex(), 1);
  Scroll(-0.2f);
  Scroll(-0.2f);
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
  Scroll(-0.3f);
  EXPECT_EQ(hotbar->SelectedIndex(), 5);  // wraps to the last of 6
  Scroll(0.3f);
  EXPECT_EQ(hotbar->SelectedIndex(), 0);

  // Not while the inventory is open.
  ASSERT_TRUE(screen.controller->SetState.Try(ET::InventoryState::Normal));
  Scroll(0.3f);
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
}

TEST_F(HotbarTest, NumberKeysSelectSlotsClampedToTheRow) {
  // Digits count from 1 and indices from 0: 3 gives 2, 0 would give -1 and is held at 0, and 9
  // would give 8 and is held at 5. The letter must leave the selection alone, so it expects the 5
  // of the case before it; the order of the cases matters.
  const struct {
    KeyCode key;
    const char* text;
    int expected;
  } cases[] = {{KeyCode::Alpha3, "3", 2}, {KeyCode::Alpha0, "0", 0}, {KeyCode::Alpha9, "9", 5}, {KeyCode::A, "a", 5}};
  for (const auto& c : cases) {
    Type(c.key, c.text);
    EXPECT_EQ(hotbar->SelectedIndex(), c.expected) << c.text;
  }
  // A scroll continues from the slot the keys chose.
  Scroll(-0.3f);
  EXPECT_EQ(hotbar->SelectedIndex(), 4);
}

TEST_F(HotbarTest, TheHandsFollowTheSelectedSlotsContent) {
  SavableItemPtr axe = Put(Bar(0), "Axe");
  EXPECT_EQ(player->EquippedItem.Get(), axe);
  Put(Bar(1), "Wood", 3);
  EXPECT_EQ(player->EquippedItem.Get(), axe);  // another slot changing does nothing
  // The hands follow content as well as selection: clearing the slot in use empties them without a
  // new selection.
  Bar(0)->ItemHolder()->SetItem(nullptr);
  EXPECT_FALSE(player->EquippedItem.Get());
  hotbar->TrySelectSlot(1);
  EXPECT_EQ(player->EquippedItem.Get(), Bar(1)->CurrentItem());

  // Waking up puts the first slot back in hand.
  SavableItemPtr again = Put(Bar(0), "Axe");
  // Slot 1 is still selected here, so the axe just put in slot 0 is not in hand yet. The return to
  // index 0 comes from the end of the sleep.
  player->Sleep.ForceStart();
  player->Sleep.ForceStop();
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
  EXPECT_EQ(player->EquippedItem.Get(), again);
}

TEST_F(HotbarTest, TouchingASlotSelectsItOnlyWhenThePressBeganThere) {
  // The touch is aimed at screen positions, so the slots' rectangles must be worked out before
  // their centres are read.
  UISystem::UpdateLayout();
  auto at = [](Slot* s) { return RectTransform::Of(s->gameObject())->screenRect().center(); };
  EventSystem* events = EventSystem::current();
  events->InjectPointerDown(at(Bar(3)));
  events->InjectPointerUp(at(Bar(3)));
  Step();
  EXPECT_EQ(hotbar->SelectedIndex(), 3);

  PointerEventData elsewhere;
  elsewhere.pointerPress = Bar(1)->gameObject();
  screen.hotbar->Slot_PointerUp.Send(elsewhere, *Bar(4));  // pressed on slot 1, released on 4
  EXPECT_EQ(hotbar->SelectedIndex(), 3);
}

TEST_F(HotbarTest, DestroyingTheEquippedItemTakesThatVeryStackOut) {
  EXPECT_FALSE(player->DestroyEquippedItem.Try());  // nothing in hand
  SavableItemPtr axe = Put(Bar(2), "Axe");
  // A second axe in the next slot shows that removal goes by the stack itself and not by the
  // item's name.
  SavableItemPtr other = Put(Bar(3), "Axe");
  hotbar->TrySelectSlot(2);
  ASSERT_EQ(player->EquippedItem.Get(), axe);
  EXPECT_TRUE(player->DestroyEquippedItem.Try());
  EXPECT_FALSE(Bar(2)->HasItem());
  EXPECT_EQ(Bar(3)->CurrentItem(), other);
  EXPECT_FALSE(player->EquippedItem.Get());

  // A stack in hand that is not on the hotbar is not the hotbar's to remove.
  player->EquippedItem.Set(SavableItem::Create(database->FindItem("Axe")));
  EXPECT_FALSE(player->DestroyEquippedItem.Try());
}

TEST_F(HotbarTest, TheDetailsPanelShowsTheTouchedItem) {
  ASSERT_TRUE(screen.controller->SetState.Try(ET::InventoryState::Normal));
  SavableItemPtr axe = Put(Inv(0), "Axe");
  // 25 of 50 makes the bar half full: the current value is measured against the default.
  axe->GetPropertyValue("Durability")->SetValue(ItemProperty::Type::Float, ItemProperty::Float{25, 50});
  Inspect(Inv(0));
  EXPECT_EQ(inspector->InspectedSlot.get(), Inv(0));
  EXPECT_EQ(inspector->m_ItemName->text(), "Stone Axe");
  EXPECT_EQ(inspector->m_MainDescription->text(), "Cuts trees.");
  EXPECT_TRUE(inspector->m_DurabilityBar->active());
  EXPECT_FLOAT_EQ(inspector->m_DurabilityBar->fillAmount(), 0.5f);
  EXPECT_EQ(inspector->m_Magazine->text(), "");
  EXPECT_TRUE(inspector->m_DismantleButton->gameObject()->activeSelf());
  EXPECT_FALSE(inspector->m_ConsumeButton->gameObject()->activeSelf());

  Put(Inv(1), "Pistol");
  // Inspecting another slot without closing the panel checks that what the axe switched on is
  // switched off again for the pistol, which has neither durability nor the dismantle property.
  Inspect(Inv(1));
  EXPECT_EQ(inspector->m_Magazine->text(), "Magazine: 7 / 12");
  EXPECT_FALSE(inspector->m_DurabilityBar->active());
  EXPECT_FALSE(inspector->m_DismantleButton->gameObject()->activeSelf());
}

// A material's refund is its recipe amount × the durability share × 0.6, rounded to the nearest
// whole. For the axe at 25 of 50, wood gives 3 × 0.5 × 0.6 = 0.9, so 1. From a stack one unit is
// taken, so three crates leave two.
TEST_F(HotbarTest, DismantlingRefundsOneUnitsShareOfTheRecipe) {
  const struct {
    const char* item;
    float durability;
    int count;
    std::vector<std::pair<const char*, int>> refund;
  } cases[] = {
      {"Axe", 25, 1, {{"Wood", 1}, {"Stone", 1}}},  // 0.9 and 0.6 round to 1
      {"Axe", 50, 1, {{"Wood", 2}, {"Stone", 1}}},  // 1.8 and 1.2
      {"Crate", 10, 3, {{"Nails", 3}}},             // 5 × 0.6, and only one of the three crates
  };
  ASSERT_TRUE(screen.controller->SetState.Try(ET::InventoryState::Normal));
  for (const auto& c : cases) {
    // Refunds from the case before would be counted again, so the inventory is emptied first. The
    // messages are not cleared, which is why the last line is about the crate.
    for (Slot* s : screen.inventory->Slots) s->ItemHolder()->SetItem(nullptr);
    SavableItemPtr item = Put(Inv(0), c.item, c.count);
    auto* d = item->GetPropertyValue("Durability");
    // The default is carried over while the current value changes, because the refund depends on
    // the ratio of the two.
    d->SetValue(ItemProperty::Type::Float, ItemProperty::Float{c.durability, d->Float().Default()});
    Inspect(Inv(0));
    inspector->m_DismantleButton->onClick.Invoke();
    for (const auto& [name, amount] : c.refund)
      EXPECT_EQ(screen.controller->GetItemCount(name), amount) << c.item << " " << name;
    EXPECT_EQ(screen.controller->GetItemCount(c.item), c.count - 1) << c.item;
  }
  ASSERT_FALSE(messages->Lines().empty());
  EXPECT_EQ(messages->Lines().back()->text(), "<color=yellow>Crate</color> has been dismantled");
}

TEST_F(HotbarTest, ConsumingGoesThroughThePlayerAndDroppingUnequips) {
  ASSERT_TRUE(screen.controller->SetState.Try(ET::InventoryState::Normal));
  Put(Inv(0), "Apple", 1);
  Inspect(Inv(0));
  EXPECT_TRUE(inspector->m_ConsumeButton->gameObject()->activeSelf());
  inspector->On_ConsumeClicked();  // nobody on the player eats: nothing happens
  EXPECT_TRUE(Inv(0)->HasItem());
  // The consumer is added after the first click, so that click meets a player who cannot eat. The
  // later ones find it on the player.
  auto* eater = player->gameObject()->AddComponent<Eater>();
  eater->wait = 1.2f;  // too soon after the last: the click is refused and the player told when
  inspector->On_ConsumeClicked();
  EXPECT_EQ(eater->eaten, 0);
  ASSERT_FALSE(messages->Lines().empty());
  EXPECT_EQ(messages->Lines().back()->text(), "You can eat or drink again in 2 s");
  eater->wait = 0;
  inspector->On_ConsumeClicked();
  EXPECT_EQ(eater->eaten, 1);
  EXPECT_FALSE(Inv(0)->HasItem());
  // With the last apple gone, the panel lets go of the empty slot and the selection is cleared.
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_FALSE(inspector->InspectedSlot);

  // An item that cannot be dropped into the world stays, but is no longer in hand.
  SavableItemPtr axe = Put(Bar(0), "Axe");
  ASSERT_EQ(player->EquippedItem.Get(), axe);
  Inspect(Bar(0));
  // This fixture binds no world objects to the database, so the axe has nothing to appear as on
  // the ground.
  inspector->On_DropClicked();
  EXPECT_FALSE(player->EquippedItem.Get());
  EXPECT_TRUE(Bar(0)->HasItem());
}

}  // namespace
}  // namespace Thornvale
