/*
 * Runs the campfire, furnace, anvil and loot screens and builds their panels. Interacting with a
 * station calls an open request on the inventory controller; the tryer set here refuses unless the
 * inventory is closed and the state change is granted, then hands the station's own slot holders
 * to the screen's containers. Change listeners carry progress and burning from station to screen
 * until the inventory closes and Forget takes them off. Shift-clicks on carried stacks go the
 * other way, into the open station. The container names given by the builders are the ones Awake
 * looks up.
 */
#include "stations/station_screens.h"

#include <cmath>
#include <cstdio>

#include "crafting/screen_parts.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_keys.h"
#include "inventory/window.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "player/player_input_handler.h"
#include "stations/anvil.h"
#include "stations/loot_object.h"

namespace Thornvale {

using namespace ScreenParts;

namespace {

// Returns the first container of that name below the screen, or null. The name is the only link to
// the builders further down, so renaming a container there leaves the screen without it.
ItemContainer* FindContainer(Component* self, const char* name) {
  for (ItemContainer* c : self->GetComponentsInChildren<ItemContainer>(true))
    if (c->Name() == name) return c;
  return nullptr;
}

void GameControlOff() {
  // The hook is optional; with nothing installed, opening a screen simply leaves the player's
  // controls as they are.
  if (PlayerControlHooks::GameControlOFF) PlayerControlHooks::GameControlOFF();
}

bool IsQuickMove(const PointerEventData& data, const Slot& slot) {
  EventSystem* es = EventSystem::current();
  // The check for an item comes with the gesture, so callers can use the slot's current item
  // without testing it again.
  return es && es->IsKeyHeld(UIKey::LeftShift) && data.button == PointerButton::Left && slot.HasItem();
}

// Shift-clicking a carried stack offers it to the open station screen.
template <class Gui>
void ListenToCarried(Gui* gui, GUIController* controller) {
  // Without a controller the screen still works by dragging; it just gets no shift-clicks.
  if (!controller) return;
  for (const char* name : {"Inventory", "Hotbar"})
    for (ItemContainer* c : controller->Containers())
      if (c && c->Name() == name) c->Slot_PointerDown.AddListener(gui, &Gui::On_CarriedSlotPointerDown);
}

}  // namespace

std::string ColorToHex(Color c) {
  auto byte = [](float v) {
    // Clamping keeps each channel to two hex digits, which is what makes the text fit its buffer:
    // a hash, six digits and the closing null. A channel of 0.5 gives 127.5, rounded to 128 and
    // printed as 80.
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<int>(std::nearbyint(v * 255.f));
  };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

// ---- campfire and furnace ----

void SmeltingStationGUI::Awake() {
  m_Input = FindContainer(this, "Input");
  m_Fuel = FindContainer(this, "Fuel");
}

void SmeltingStationGUI::Start() {
  InventoryController* inventory = InventoryController::Instance();
  if (!inventory) return;
  // Both screens run this code, and each answers just the request of its own type, so m_Type must
  // be set before Start.
  if (m_Type == SmeltingStationType::Campfire)
    inventory->OpenCampfire.SetTryer(this, &SmeltingStationGUI::Try_OpenSmeltingStation);
  else
    inventory->OpenFurnace.SetTryer(this, &SmeltingStationGUI::Try_OpenSmeltingStation);
  inventory->State.AddChangeListener(this, &SmeltingStationGUI::OnChanged_State);
  ListenToCarried(this, Controller());
}

void SmeltingStationGUI::On_CarriedSlotPointerDown(PointerEventData& data, Slot& slot) {
  SmeltingStation* station = m_CurrentStation.get();
  if (!station || !IsQuickMove(data, slot)) return;
  const SavableItemPtr item = slot.CurrentItem();
  const SavableItemPtr& input = station->InputSlot()->CurrentItem();
  // Burning is tried before fuel. An item with both properties goes to the input while that is
  // empty or holds the same item; if something else is in there, it goes to the fuel slot instead.
  bool burns = item->HasProperty("Burn Time") && (!input || input->Name() == item->Name());
  ItemContainer* target = burns ? m_Input : item->HasProperty("Fuel Time") ? m_Fuel : nullptr;
  // Moved here first, the stack is gone when the container's own quick move looks at it.
  if (target) target->MoveStackFrom(slot);
}

bool SmeltingStationGUI::Try_OpenSmeltingStation(SmeltingStation* station) {
  InventoryController* inventory = InventoryController::Instance();
  if (!station || !inventory || !inventory->IsClosed()) return false;
  auto state = m_Type == SmeltingStationType::Campfire ? ET::InventoryState::Campfire : ET::InventoryState::Furnace;
  // The state change comes before anything is bound, so a refusal leaves the screen and its
  // current station untouched.
  if (!inventory->SetState.Try(state)) return false;
  // Takes the listeners off a station that is still bound, so that two stations never drive the
  // same bar.
  Forget();
  m_CurrentStation.Reset(station);
  station->IsBurning.AddChangeListener(this, &SmeltingStationGUI::OnChanged_StationBurning);
  station->Progress.AddChangeListener(this, &SmeltingStationGUI::OnChanged_Progress);
  // The listener reports changes only, so the progress reached before opening has to be fetched
  // once by hand.
  OnChanged_Progress();
  GameControlOff();
  if (m_Input) m_Input->Setup(station->InputSlot());
  if (m_Fuel) m_Fuel->Setup(station->FuelSlot());
  if (m_LootContainer) m_LootContainer->Setup(station->LootSlots());
  // Forget set this to false, so a station that was already burning has to be copied in here. The
  // flames icon listens to this value and lights up with it.
  IsBurning.Set(station->IsBurning.Get());
  return true;
}

void SmeltingStationGUI::OnChanged_Progress() {
  SmeltingStation* s = m_CurrentStation.get();
  if (m_ProgressBar && s) m_ProgressBar->SetFillAmount(std::max(0.f, s->Progress.Get()));
}

void SmeltingStationGUI::OnChanged_StationBurning() {
  if (SmeltingStation* s = m_CurrentStation.get()) IsBurning.Set(s->IsBurning.Get());
}

void SmeltingStationGUI::OnChanged_State() {
  InventoryController* inventory = InventoryController::Instance();
  // Closing merely unbinds the screen; the station itself keeps burning.
  if (inventory && inventory->IsClosed() && m_CurrentStation) Forget();
}

void SmeltingStationGUI::Forget() {
  // The listeners are found through m_CurrentStation, so they have to go before the reference is
  // reset. With no station bound there is nothing to remove and just the burning value is cleared.
  if (SmeltingStation* s = m_CurrentStation.get()) {
    s->IsBurning.RemoveChangeListener(this, &SmeltingStationGUI::OnChanged_StationBurning);
    s->Progress.RemoveChangeListener(this, &SmeltingStationGUI::OnChanged_Progress);
  }
  m_CurrentStation.Reset();
  IsBurning.Set(false);
}

void FlamesIcon::Start() {
  if (m_SmeltingStationGUI) m_SmeltingStationGUI->IsBurning.AddChangeListener(this, &FlamesIcon::OnChanged_Burning);
  if (InventoryController* inventory = InventoryController::Instance())
    inventory->State.AddChangeListener(this, &FlamesIcon::OnChanged_State);
  // Sets the first state directly, since a listener added now hears nothing about the value as it
  // stands.
  OnChanged_Burning();
}

void FlamesIcon::OnChanged_Burning() { m_Loop = m_SmeltingStationGUI && m_SmeltingStationGUI->IsBurning.Get(); }

void FlamesIcon::OnChanged_State() {
  InventoryController* inventory = InventoryController::Instance();
  bool open = inventory && !inventory->IsClosed();
  // A closed inventory puts the icon out whatever the station does. On opening, the state changes
  // before the station is bound, so the flames come on through OnChanged_Burning instead.
  m_Loop = open && m_SmeltingStationGUI && m_SmeltingStationGUI->CurrentStation() &&
           m_SmeltingStationGUI->CurrentStation()->IsBurning.Get();
}

void FlamesIcon::Update() {
  if (!m_Image) return;
  // Unscaled time keeps the flames moving even while the game's own time is slowed or stopped.
  m_Time += Time::unscaledDeltaTime();
  // The product of the two sines stays within -1 and 1, so a lit flicker runs from 0.5 to 1. That
  // gives a green of 0.6 to 0.75 and a scale of 0.975 to 1.05.
  float flicker = m_Loop ? 0.75f + 0.25f * std::sin(m_Time * 14) * std::sin(m_Time * 5.3f) : 0;
  m_Image->color = m_Loop ? Color{1, 0.45f + 0.3f * flicker, 0.1f, 1} : Color{0.3f, 0.3f, 0.32f, 1};
  RectTransform::Of(m_Image->gameObject())->SetLocalScale(m_Loop ? 0.9f + 0.15f * flicker : 0.9f);
}

// ---- anvil ----

void AnvilGUI::Awake() {
  m_InputContainer = FindContainer(this, "Input");
  m_ResultContainer = FindContainer(this, "Result");
  if (m_RepairButton)
    m_RepairButton->onClick.AddListener([ref = Ref<AnvilGUI>(this)] {
      // The click looks up the screen and its anvil when it happens, so the one button serves
      // whichever anvil is open and does nothing when there is none.
      if (AnvilGUI* self = ref.get())
        if (Anvil* a = self->m_CurrentAnvil.get()) a->Repairing.TryStart();
    });
}

void AnvilGUI::Start() {
  // Worked out once, before the first UpdateList needs them; colours changed after Start don't
  // reach the list.
  m_EnoughHex = ColorToHex(m_HasEnoughColor);
  m_NotEnoughHex = ColorToHex(m_NotEnoughColor);
  if (InventoryController* inventory = InventoryController::Instance()) {
    inventory->State.AddChangeListener(this, &AnvilGUI::OnChanged_State);
    inventory->OpenAnvil.SetTryer(this, &AnvilGUI::Try_OpenAnvil);
  }
  // The builder may pass no inventory container, in which case the controller is asked for it by
  // name.
  if (!m_InventoryContainer)
    if (GUIController* gui = Controller()) m_InventoryContainer = gui->GetContainer("Inventory");
  // Materials picked up or spent while the screen is open change what is affordable, so a
  // refreshed inventory slot redraws the list.
  if (m_InventoryContainer) m_InventoryContainer->Slot_Refreshed.AddListener(this, &AnvilGUI::On_InventoryRefreshed);
  ListenToCarried(this, Controller());
  UpdateList();
}

void AnvilGUI::On_CarriedSlotPointerDown(PointerEventData& data, Slot& slot) {
  if (!m_CurrentAnvil || !m_InputContainer || !IsQuickMove(data, slot)) return;
  // An occupied input is left alone: a second worn item stays in the inventory and is not swapped
  // in.
  if (slot.CurrentItem()->HasProperty("Durability") && !m_CurrentAnvil->InputHolder()->HasItem())
    m_InputContainer->MoveStackFrom(slot);
}

bool AnvilGUI::Try_OpenAnvil(Anvil* anvil) {
  InventoryController* inventory = InventoryController::Instance();
  if (!anvil || !inventory || !inventory->IsClosed()) return false;
  if (!inventory->SetState.Try(ET::InventoryState::Anvil)) return false;
  // The previous anvil's listeners go before the new one is bound; afterwards Forget could no
  // longer reach them.
  Forget();
  m_CurrentAnvil.Reset(anvil);
  if (m_InputContainer) m_InputContainer->Setup(anvil->InputHolder());
  if (m_ResultContainer) m_ResultContainer->Setup(anvil->ResultHolder());
  anvil->RepairProgress.AddChangeListener(this, &AnvilGUI::OnChanged_Progress);
  anvil->InputItemReadyForRepair.AddChangeListener(this, &AnvilGUI::UpdateList);
  GameControlOff();
  OnChanged_Progress();
  // Draws the list for an item that was left on the anvil, for which no readiness change would
  // arrive.
  UpdateList();
  return true;
}

void AnvilGUI::OnChanged_Progress() {
  Anvil* a = m_CurrentAnvil.get();
  // Without an anvil the bar is emptied, so no progress of an earlier repair stays visible.
  if (m_ProgressBar) m_ProgressBar->SetFillAmount(a ? std::max(0.f, a->RepairProgress.Get()) : 0);
}

void AnvilGUI::OnChanged_State() {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory && inventory->IsClosed() && m_CurrentAnvil) Forget();
}

void AnvilGUI::Forget() {
  if (Anvil* a = m_CurrentAnvil.get()) {
    a->RepairProgress.RemoveChangeListener(this, &AnvilGUI::OnChanged_Progress);
    a->InputItemReadyForRepair.RemoveChangeListener(this, &AnvilGUI::UpdateList);
  }
  m_CurrentAnvil.Reset();
}

void AnvilGUI::On_InventoryRefreshed(Slot&) { UpdateList(); }

void AnvilGUI::UpdateList() {
  if (!m_RequiredItemsText) return;
  Anvil* a = m_CurrentAnvil.get();
  // The cases go from least to most known: no item asks for one, an item that can't be repaired
  // says so, and only then is there a recipe to list.
  if (!a || !a->InputHolder()->HasItem()) {
    m_RequiredItemsText->SetText(kPlaceItemText);
    return;
  }
  if (!a->InputItemReadyForRepair.Get() || !a->InputItem().Recipe) {
    m_RequiredItemsText->SetText(kNoRepairText);
    return;
  }
  std::string text = "Requires: \n";
  const auto& required = a->RequiredItems();
  const auto& materials = a->InputItem().Recipe->RequiredItems();
  // The two lists are matched by position: the name comes from the recipe, the amount from the
  // anvil, so both must keep the same order. A need of 3 with 2 held is written as x 3 in the
  // not-enough colour. The shorter list sets the end.
  for (size_t i = 0; i < required.size() && i < materials.size(); ++i)
    text += "<color=" + (required[i].HasEnough() ? m_EnoughHex : m_NotEnoughHex) + ">" + materials[i].Name() + " x " +
            std::to_string(required[i].Needs) + "</color> \n";
  m_RequiredItemsText->SetText(text);
}

// ---- boxes and crates ----

void LootContainerOpener::Start() {
  if (InventoryController* inventory = InventoryController::Instance())
    inventory->OpenLootContainer.SetTryer(this, &LootContainerOpener::Try_OpenLootContainer);
}

bool LootContainerOpener::Try_OpenLootContainer(LootObject* lootObject) {
  InventoryController* inventory = InventoryController::Instance();
  if (!lootObject || !inventory || !inventory->IsClosed()) return false;
  if (!inventory->SetState.Try(ET::InventoryState::Loot)) return false;
  // No listeners are attached to the box, so nothing has to be undone on closing; the box watches
  // the inventory state itself to shut its lid.
  m_CurLootObject.Reset(lootObject);
  if (m_ItemContainer) m_ItemContainer->Setup(lootObject->ItemHolders());
  if (m_Title) m_Title->SetText(lootObject->StorageSave ? "Storage Box" : "Loot Crate");
  GameControlOff();
  return true;
}

// ---- building the screens ----

namespace {

constexpr float kSlot = 90, kGap = 8, kPad = 12;

ItemContainer* Slots(GameObject* parent, const char* name, Vector2 position, int columns, int rows, const char* label) {
  // Three columns come to 3 * 90 + 2 * 8 + 2 * 12 = 310 wide, and two rows to 212 high. The panel
  // adds 30 on top for the caption.
  float w = columns * kSlot + (columns - 1) * kGap + 2 * kPad;
  float h = rows * kSlot + (rows - 1) * kGap + 2 * kPad;
  GameObject* panel = Placed(parent, name, {0, 1}, {0, 1}, position, {w, h + 30});
  Label(panel, "Caption", label, {0, 1}, {0, 1}, {kPad, 0}, {w, 30}, 20);
  GameObject* grid = Placed(panel, "Slots", {0, 0}, {0, 0}, {0, 0}, {w, h});
  auto* layout = grid->AddComponent<GridLayoutGroup>();
  layout->cellSize = {kSlot, kSlot};
  layout->spacing = {kGap, kGap};
  layout->padding = {kPad, kPad, kPad, kPad};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = columns;
  auto* container = panel->AddComponent<ItemContainer>();
  container->_Name = name;
  container->m_SlotTemplate = InventoryScreen::SlotTemplate(kSlot);
  container->m_SlotsParent = grid->transform();
  container->m_PreviewSize = columns * rows;
  return container;
}

// A panel right of the inventory grid that shows while the inventory is in `state`.
GameObject* StatePanel(GameObject* parent, const char* name, const char* title, ET::InventoryState state,
                       Vector2 size) {
  // Top aligned with the crafting panel's, below the level's objective list.
  Image* panel = Panel(parent, name, {0.5f, 0.5f}, {0, 1}, {330, 100}, size);
  Label(panel->gameObject(), "Title", title, {0, 1}, {0, 1}, {16, -6}, {size.x - 80, 40}, 28);
  CloseButton(panel->gameObject());
  auto* window = panel->gameObject()->AddComponent<Window>();
  window->m_OpenTrigger = Window::OpenTrigger::SpecificState;
  window->m_StateTrigger = state;
  // Shown at once rather than scaled in: a press right after opening lands where the button is drawn.
  window->m_ShowSpeed = 0;
  auto* keys = panel->gameObject()->AddComponent<ScreenCloseKeys>();
  // These keys belong to this one state, the same that the window shows for; the two have to
  // match.
  keys->m_States = {state};
  return panel->gameObject();
}

SmeltingStationGUI* SmeltingScreen(GameObject* parent, SmeltingStationType type) {
  bool campfire = type == SmeltingStationType::Campfire;
  GameObject* panel = StatePanel(parent, campfire ? "Campfire Screen" : "Furnace Screen", campfire ? "Campfire" : "Furnace",
                                 campfire ? ET::InventoryState::Campfire : ET::InventoryState::Furnace, {560, 470});
  // A single slot with its caption is 144 high, so this one ends at -200 and the fuel slot can
  // start at -204. Changing kSlot or kPad means moving these positions as well.
  ItemContainer* input = Slots(panel, "Input", {16, -56}, 1, 1, "Input");
  ItemContainer* fuel = Slots(panel, "Fuel", {16, -204}, 1, 1, "Fuel");
  // The same properties the station's IsReady asks for, so what a slot requires here is what the
  // fire can use.
  input->m_RequiredProperties = {"Burn Time"};
  fuel->m_RequiredProperties = {"Fuel Time"};
  Image* flame = Panel(panel, "Flames", {0, 1}, {0.5f, 0.5f}, {170, -160}, {56, 72}, Color{0.3f, 0.3f, 0.32f, 1});
  // The icon is decoration and must not catch clicks or drags meant for what lies around it.
  flame->raycastTarget = false;
  Image* bar = ProgressBar(panel, "Progress", {0, 1}, {0, 0.5f}, {140, -220}, {60, 14});
  // 310 wide from 226 on, the products end at 536, inside the panel's 560.
  ItemContainer* loot = Slots(panel, "Products", {226, -56}, 3, 2, "Products");
  auto* gui = panel->AddComponent<SmeltingStationGUI>();
  gui->m_Type = type;
  gui->m_LootContainer = loot;
  gui->m_ProgressBar = bar;
  auto* icon = flame->gameObject()->AddComponent<FlamesIcon>();
  icon->m_SmeltingStationGUI = gui;
  icon->m_Image = flame;
  for (ItemContainer* c : {input, fuel, loot}) c->m_Window = panel->GetComponent<Window>();
  Label(panel, "Hint", "Drag fuel and something to burn from the inventory.", {0, 0}, {0, 0}, {16, 12}, {528, 60}, 20,
        TextAnchor::LowerLeft);
  return gui;
}

AnvilGUI* AnvilScreen(GameObject* parent, ItemContainer* inventory) {
  GameObject* panel = StatePanel(parent, "Anvil Screen", "Anvil", ET::InventoryState::Anvil, {560, 470});
  ItemContainer* input = Slots(panel, "Input", {16, -56}, 1, 1, "Worn item");
  ItemContainer* result = Slots(panel, "Result", {16, -220}, 1, 1, "Repaired");
  // Matches the shift-click rule in On_CarriedSlotPointerDown, which also asks for this property.
  input->m_RequiredProperties = {"Durability"};
  Image* bar = ProgressBar(panel, "Progress", {0, 1}, {0, 0.5f}, {16, -390}, {114, 16});
  Text* required = Label(panel, "Requirements", AnvilGUI::kPlaceItemText, {0, 1}, {0, 1}, {150, -60}, {390, 300}, 24,
                         TextAnchor::UpperLeft);
  Button* repair = MakeButton(panel, "Repair", "Repair", {0, 0}, {0, 0}, {150, 20}, {200, 60}, nullptr);
  auto* gui = panel->AddComponent<AnvilGUI>();
  gui->m_RequiredItemsText = required;
  gui->m_ProgressBar = bar;
  gui->m_RepairButton = repair;
  // May be null; AnvilGUI::Start then looks the container up itself.
  gui->m_InventoryContainer = inventory;
  for (ItemContainer* c : {input, result}) c->m_Window = panel->GetComponent<Window>();
  return gui;
}

}  // namespace

StationScreens StationScreens::Build(const InventoryScreen& screen) {
  Scene* scene = screen.root->scene();
  // Everything is added between BeginBuild and EndBuild, so an early return put in between would
  // leave the scene's build open.
  scene->BeginBuild();
  StationScreens s;
  // The panels hang below the inventory window where there is one, otherwise directly below the
  // screen's root.
  GameObject* parent = screen.window ? screen.window->gameObject() : screen.root;
  s.campfire = SmeltingScreen(parent, SmeltingStationType::Campfire);
  s.furnace = SmeltingScreen(parent, SmeltingStationType::Furnace);
  s.anvil = AnvilScreen(parent, screen.inventory);
  // The loot panel already exists on the inventory screen, so it is given its opener, close button
  // and keys here and not built anew. Without one, no opener is added.
  if (screen.loot) {
    GameObject* lootPanel = screen.loot->gameObject();
    s.loot = lootPanel->AddComponent<LootContainerOpener>();
    s.loot->m_ItemContainer = screen.loot;
    // The title is optional; the opener checks for it before it writes the box's or crate's
    // caption.
    if (Transform* title = lootPanel->transform()->Find("Title")) s.loot->m_Title = title->gameObject()->GetComponent<Text>();
    CloseButton(lootPanel);
    lootPanel->AddComponent<ScreenCloseKeys>()->m_States = {ET::InventoryState::Loot};
  }
  scene->EndBuild();
  return s;
}

}  // namespace Thornvale
