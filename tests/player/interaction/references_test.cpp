// Everything that refers to another object across frames: the target is destroyed while it is
// referred to, then the referrer is used. Under the address sanitizer a pointer kept past its
// target's end is a failure here; in any build the referrer must see the target as gone.
#include <gtest/gtest.h>

#include "inventory/character_equipment.h"
#include "inventory/durability_bar.h"
#include "inventory/hotbar.h"
#include "inventory/item_details_panel.h"
#include "inventory/item_drag_handler.h"
#include "inventory/window.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/interaction/crosshair_manager.h"
#include "player/vitals/hitbox.h"
#include "tests/player/interaction/interaction_fixture.h"

namespace Thornvale::Testing {
namespace {

// Adds a hotbar and a four-bar crosshair to the inventory screen. The tests follow one pattern:
// destroy a target, step so that the destruction takes effect, then use the component that
// referred to it.
class ReferencesTest : public InteractionTest {
 protected:
  void BuildHud(Transform* canvas) override {
    scene().BeginBuild();
    // The component joins the object that already carries the hotbar's item container, so both
    // share the same slots.
    hotbar = screen.hotbar->gameObject()->AddComponent<Hotbar>();
    crosshair = Create("Crosshair", canvas)->AddComponent<CrosshairManager>();
    GameObject* prompt = Create("Prompt", canvas);
    crosshair->m_GrabMessage.m_Root = prompt;
    crosshair->m_GrabMessage.m_Text = Create("Text", prompt->transform())->AddComponent<Text>();
    crosshair->m_OpenMessage = Create("Open", canvas);
    bars = Create("Bars", canvas)->AddComponent<DynamicCrosshair>();
    for (Ref<RectTransform>* bar : {&bars->m_Up, &bars->m_Down, &bars->m_Left, &bars->m_Right}) {
      GameObject* go = Create("Bar", bars->transform());
      go->AddComponent<Image>();
      *bar = RectTransform::Of(go);
    }
    crosshair->m_DefaultCrosshair.m_Crosshair = bars;
    // The default crosshair gets a dot as well as bars, so a test can switch its type and reach
    // either kind of widget.
    crosshair->m_DefaultCrosshair.m_Image = Create("Dot", canvas)->AddComponent<Image>();
    scene().EndBuild();
  }

  // Brings the layout up to date first, because the rectangle of a widget just made or moved is
  // otherwise not yet settled.
  Vector2 At(Slot* s) {
    UISystem::UpdateLayout();
    return RectTransform::Of(s->gameObject())->screenRect().center();
  }
  void Drag(Slot* from, Vector2 to) {
    Vector2 start = At(from);
    EventSystem::current()->InjectPointerDown(start);
    // A short move of 30 is sent before the jump to the target, because the drag begins once the
    // pointer has moved away from where it was pressed.
    EventSystem::current()->InjectPointerMove(start + Vector2{30, 0});
    EventSystem::current()->InjectPointerMove(to);
    EventSystem::current()->InjectPointerUp(to);
  }
  // A failed assertion in here leaves only this helper, and the calling test carries on.
  void OpenInventory() {
    ASSERT_TRUE(inventory()->SetState.Try(ET::InventoryState::Normal));
    Step();
  }
  // Returns how many items went in, which is 0 when the collection is not found.
  int Added(const char* item, int amount, const char* collection) {
    int added = 0;
    inventory()->AddItemToCollection(item, amount, collection, added);
    return added;
  }
  // A missing slot and an empty one both count as 0, so callers need no check of their own.
  static int Count(Slot* s) { return s && s->HasItem() ? s->CurrentItem()->CurrentInStack() : 0; }

  Hotbar* hotbar = nullptr;
  CrosshairManager* crosshair = nullptr;
  DynamicCrosshair* bars = nullptr;
};

TEST_F(ReferencesTest, ADestroyedContainerLeavesTheRegistryAndTheRestStillWork) {
  GUIController* gui = screen.gui;
  // The registry is compared with its own earlier size, so the test does not depend on how many
  // containers the screen has.
  const size_t before = gui->Containers().size();
  ASSERT_TRUE(Contains(gui->Containers(), screen.loot));
  Destroy(screen.loot->gameObject());
  Step();

  EXPECT_EQ(gui->Containers().size(), before - 1);
  EXPECT_EQ(Added("Wood", 3, "Hotbar"), 3);
  // The name is looked up among live containers. A name whose container has gone adds nothing and
  // logs a warning.
  EXPECT_EQ(Added("Wood", 2, "Loot"), 0);
  EXPECT_TRUE(log.Contains("No collection with the name 'Loot' was found! No item added.", LogLevel::Warning));
  // The axe goes into a different container from the destroyed one, so removing it makes the
  // search pass over the place the loot container had.
  SavableItemPtr axe = Stack("Axe");
  Inv(5)->ItemHolder()->SetItem(axe);
  EXPECT_TRUE(inventory()->TryRemoveItem(axe)) << "every live container is searched";
  EXPECT_EQ(gui->GetContainer("Loot"), nullptr);
}

TEST_F(ReferencesTest, AContainerMadeLaterIsFoundDraggedFromAndForgottenOnceDestroyed) {
  // A storage box's slots, built on the screen's canvas after the scene started.
  GameObject* go = Create("Box", screen.root->transform());
  RectTransform::Of(go)->SetSizeDelta({40, 40});
  RectTransform::Of(go)->SetAnchoredPosition({-600, 300});  // a corner clear of the other widgets
  auto* box = go->AddComponent<ItemContainer>();
  // The name under which items are added to this box further down.
  box->_Name = "Box";
  box->m_SlotTemplate = InventoryScreen::SlotTemplate(40);
  // The box gets a holder of its own, and its slots are made from the template, so the template
  // has to be set first.
  box->Setup(std::make_shared<ItemHolder>());
  Step();

  EXPECT_TRUE(Contains(screen.gui->Containers(), box));
  EXPECT_EQ(Added("Wood", 4, "Box"), 4);
  OpenInventory();
  // Picks up from the new box and drops on an inventory slot, which needs the drag handler to have
  // learned of a container made after it started.
  Drag(box->Slots[0], At(Inv(3)));
  EXPECT_EQ(Count(Inv(3)), 4) << "the drag handler listens to the new container";
  EXPECT_EQ(Count(box->Slots[0]), 0);

  Destroy(go);
  Step();
  // Being registered late must not prevent the box from being forgotten.
  EXPECT_FALSE(Contains(screen.gui->Containers(), box));
  EXPECT_EQ(Added("Wood", 1, "Box"), 0);
}

TEST_F(ReferencesTest, ADestroyedSlotIsSkippedByItsContainerAndTheHotbar) {
  // Kept to show that the slot is really gone. The reference reads as empty once its target is
  // destroyed, where a plain pointer would dangle.
  Ref<Slot> gone = Inv(0);
  Destroy(Inv(0)->gameObject());
  Destroy(Bar(0)->gameObject());
  Step();
  ASSERT_FALSE(gone);

  EXPECT_EQ(Added("Wood", 5, "Inventory"), 5);
  EXPECT_EQ(Count(Inv(1)), 5) << "the next live slot takes the stack";
  // Counting, removing and dropping each go through the inventory's slots, the dead one included:
  // 5, then 5 - 2 = 3, then 0.
  EXPECT_EQ(InventoryCount("Wood"), 5);
  inventory()->RemoveItems("Wood", 2);
  EXPECT_EQ(InventoryCount("Wood"), 3);
  inventory()->DropItemsFromCollection("Inventory");
  EXPECT_EQ(InventoryCount("Wood"), 0);

  EXPECT_EQ(Added("Axe", 1, "Hotbar"), 1);
  EXPECT_EQ(Count(Bar(1)), 1);
  // The dead slot is tried first: it must do no harm and must not keep the next slot from being
  // selected.
  hotbar->TrySelectSlot(0);
  hotbar->TrySelectSlot(1);
  EXPECT_EQ(hotbar->SelectedSlot(), Bar(1));
  // The slots do not move up after the loss; the second one is still number 1.
  EXPECT_EQ(hotbar->SelectedIndex(), 1);
}

TEST_F(ReferencesTest, ADestroyedCanvasIsLookedForAgain) {
  // Asking once before the destruction gives the controller a canvas to remember. Afterwards it
  // must not hand out that same one again.
  Canvas* first = screen.gui->GetCanvas();
  ASSERT_NE(first, nullptr);
  Destroy(first);
  Step();
  EXPECT_EQ(screen.gui->GetCanvas(), nullptr) << "the screen's only canvas is gone";
}

TEST_F(ReferencesTest, AColliderDestroyedUnderTheCrosshairReadsAsGoneToItsReaders) {
  GameObject* box = BoxAhead("Wolf", 1.f);
  box->AddComponent<HitBox>();
  Step();
  // A copy of the pointer, used below to prove that the hub still holds this very record and not a
  // new one without a hit.
  const RaycastDataPtr seen = player->RaycastData.Get();
  ASSERT_TRUE(seen && seen->HitInfo.collider);
  EXPECT_EQ(bars->m_Up->gameObject()->GetComponent<Image>()->color, crosshair->m_DefaultCrosshair.m_OnEntityColor);

  // With the view ray off the hub keeps its last record while the creature dies.
  raycaster->SetEnabled(false);
  Destroy(box);
  Step();
  Step();  // the crosshair's first update after the destruction
  const RaycastDataPtr& kept = player->RaycastData.Get();
  ASSERT_EQ(kept, seen);
  // The record itself stays, but its references to the destroyed creature read as empty.
  EXPECT_FALSE(kept->HitInfo.collider);
  EXPECT_FALSE(kept->HitInfo.rigidbody);
  // Taken out as a plain hit, the lost collider becomes a null pointer, while the distance is only
  // a number and survives.
  const RaycastHit plain = kept->HitInfo;
  EXPECT_EQ(plain.collider, nullptr);
  EXPECT_FLOAT_EQ(plain.distance, seen->HitInfo.distance);
  // A collider that has gone no longer counts as a creature, so the bars return to the normal
  // colour.
  EXPECT_EQ(bars->m_Up->gameObject()->GetComponent<Image>()->color, crosshair->m_DefaultCrosshair.m_NormalColor);
}

// The object a member refers to, however the member holds it.
template <class P>
Object* Target(const P& member) {
  // Dereferencing and taking the address works for plain pointers and for reference types alike.
  // The member must still refer to something, since an empty one may not be dereferenced.
  return &*member;
}

// Each case destroys one object a component refers to, then makes that component use it.
TEST_F(ReferencesTest, WidgetsDestroyedUnderTheirUsersAreLeftAlone) {
  // The target is a function so that it is looked up, or even created, just before it is
  // destroyed; the use runs one step later.
  struct Case {
    const char* what;
    std::function<Object*()> target;
    std::function<void()> use;
  };
  // Filled by the last case's target function and read by its use function. It is declared out
  // here because both capture it by reference.
  Slot* slot = nullptr;
  // The cases share one scene, and what one destroys stays gone for those after it, so the order
  // matters. The hotbar's container comes last.
  const std::vector<Case> cases = {
      {"a crosshair bar", [&]() -> Object* { return bars->m_Left->gameObject(); }, [&] { Step(); }},
      {"the crosshair dot", [&]() -> Object* { return crosshair->m_DefaultCrosshair.m_Image->gameObject(); },
       [&] {
         // Until now the bars were in use; the type is switched so that the manager turns to the
         // dot that has just been destroyed.
         crosshair->m_DefaultCrosshair.m_Type = CrosshairType::Simple;
         Step();
       }},
      {"the prompt text", [&]() -> Object* { return Target(crosshair->m_GrabMessage.m_Text); },
       [&] {
         // Gives the manager a reason to write a prompt. With its text gone, the prompt reads as
         // empty.
         BoxAhead("Apples", 1.f)->AddComponent<ItemPickup>()->ItemToAdd = Stack("Apple");
         Step();
         EXPECT_EQ(crosshair->Prompt(), "");
       }},
      {"the open button", [&]() -> Object* { return Target(crosshair->m_OpenMessage); },
       [&] { EXPECT_FALSE(crosshair->OpenButtonShown()); }},
      {"a window's animator", [&]() -> Object* { return Target(screen.window->m_Animator); },
       [&] {
         // Without an animator the window must still reach its open state, and the inventory with
         // it.
         OpenInventory();
         EXPECT_TRUE(screen.window->IsOpen());
         EXPECT_TRUE(screen.inventory->IsOpen());
       }},
      {"a slot's icon", [&]() -> Object* { return Target(Inv(2)->m_ItemIcon); },
       [&] {
         // The icon is only display: the stack must be stored and counted although there is
         // nothing left to draw it on.
         Inv(2)->ItemHolder()->SetItem(Stack("Wood", 3));
         EXPECT_EQ(InventoryCount("Wood"), 3);
       }},
      {"a slot's durability bar", [&]() -> Object* { return Target(Inv(0)->m_DurabilityBar); },
       [&] { Inv(0)->ItemHolder()->SetItem(Stack("Axe")); }},
      {"a selection blocker", [&]() -> Object* {
         // Creates the blocker and registers it with the controller, which is then left with an
         // entry for a destroyed widget.
         GameObject* go = Create("Blocker", screen.root->transform());
         screen.gui->m_SelectionBlockers.emplace_back(RectTransform::Of(go));
         return go;
       },
       [&] { EXPECT_FALSE(screen.gui->MouseOverSelectionKeeper()); }},
      {"the container of a slot", [&]() -> Object* {
         // The slot is remembered first. Only the container component is destroyed, so the slot
         // outlives it and its Parent must read as gone.
         slot = Bar(0);
         return screen.hotbar;
       },
       [&] { EXPECT_FALSE(slot->Parent); }},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure message, since the checks are shared or sit inside
    // lambdas.
    SCOPED_TRACE(c.what);
    Object* target = c.target();
    ASSERT_NE(target, nullptr);
    // A game object is destroyed whole, while for a component only that component goes and its
    // object stays.
    if (auto* go = dynamic_cast<GameObject*>(target))
      Destroy(go);
    else
      Destroy(static_cast<Component*>(target));
    Step();
    c.use();
  }
}

TEST_F(ReferencesTest, TheDraggedCopyDestroyedMidDragEndsTheDragWithNothingLost) {
  OpenInventory();
  Inv(0)->ItemHolder()->SetItem(Stack("Wood", 6));
  Vector2 start = At(Inv(0));
  EventSystem::current()->InjectPointerDown(start);
  EventSystem::current()->InjectPointerMove(start + Vector2{30, 0});
  ASSERT_TRUE(screen.dragHandler->IsDragging());
  // Only the copy under the pointer is destroyed; the drag itself is still running.
  Destroy(screen.dragHandler->DraggedItemRT()->gameObject());
  Step();
  EXPECT_EQ(screen.dragHandler->DraggedItemRT(), nullptr);
  EventSystem::current()->InjectPointerMove(At(Inv(4)));
  EventSystem::current()->InjectPointerUp(At(Inv(4)));
  // All six arrive at the slot under the pointer, so the stack does not depend on the visible
  // copy.
  EXPECT_EQ(Count(Inv(4)), 6);
  EXPECT_FALSE(screen.dragHandler->IsDragging());
}

TEST_F(ReferencesTest, ButtonsThatOutliveTheDetailsPanelNoLongerCallIt) {
  // Placed on the screen and not under the panel, so that it survives the panel's destruction.
  auto* button = Create("Drop", screen.root->transform())->AddComponent<Button>();
  GameObject* panelObject = Create("Details");
  // The panel is inactive while its button is assigned. Activating it is what binds the listener,
  // as the count of 1 shows.
  panelObject->SetActive(false);
  auto* panel = panelObject->AddComponent<ItemInspector>();
  panel->m_DropButton = button;
  panelObject->SetActive(true);
  ASSERT_EQ(button->onClick.listenerCount(), 1u);
  Inv(0)->ItemHolder()->SetItem(Stack("Wood", 2));
  panel->InspectedSlot = Inv(0);
  button->onClick.Invoke();
  EXPECT_FALSE(Inv(0)->HasItem()) << "the panel's drop is bound to the button";

  // Refills the slot the panel was inspecting, so a listener left behind would have something to
  // drop.
  Inv(0)->ItemHolder()->SetItem(Stack("Wood", 2));
  Destroy(panelObject);
  Step();
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
  button->onClick.Invoke();
  EXPECT_TRUE(Inv(0)->HasItem());
}

TEST_F(ReferencesTest, AWornPieceWhoseHolderIsGoneNoLongerCountsAsWorn) {
  auto* body = Create("Body")->AddComponent<CharacterEquipment>();
  GameObject* model = Create("Axe Model", body->transform());
  GameObject* underwear = Create("Underwear", body->transform());
  // Ties the item name to the model shown while it is worn. The last member is left empty, as
  // nothing is worn yet.
  body->m_EquipmentPieces = {{"Axe", model, {}}};
  body->m_Underwear = underwear;
  auto holder = std::make_shared<ItemHolder>();
  holder->SetItem(Stack("Axe"));
  body->On_EquipmentChanged(*holder);
  ASSERT_TRUE(model->activeSelf());

  // The holder goes (a new game rebuilt the inventory) while the underwear is hidden.
  holder.reset();
  // Hidden by hand, so that only a fresh look at what is worn can bring it back.
  underwear->SetActive(false);
  auto other = std::make_shared<ItemHolder>();
  other->SetItem(Stack("Apple"));
  // An apple matches no piece, so this call serves only to make the body check again. The axe
  // piece, its holder gone, must not keep the underwear hidden.
  body->On_EquipmentChanged(*other);
  EXPECT_TRUE(underwear->activeSelf()) << "nothing worn hides it any more";
}

}  // namespace
}  // namespace Thornvale::Testing
