/*
 * Builds the inventory UI in code as a tree of scene objects and returns pointers to its main
 * parts. Build makes one slot template and passes it to Container for each grid; the slots
 * themselves are created later, when ItemContainer::Setup receives the holders. Container names
 * double as lookup keys for the InventoryController, so they must match the names it searches for.
 * Fields are filled in after AddComponent, which is why the whole construction sits between
 * BeginBuild and EndBuild.
 */
#include "inventory/inventory_screen.h"

#include "inventory/character_equipment.h"
#include "inventory/close_button.h"
#include "inventory/durability_bar.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/item_drag_handler.h"
#include "inventory/slot.h"
#include "inventory/window.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {

constexpr Color kPanel{0.08f, 0.09f, 0.1f, 0.85f};
constexpr Color kSlot{0.2f, 0.21f, 0.23f, 0.95f};

GameObject* Child(GameObject* parent, const char* name) {
  return parent->scene()->CreateGameObject(name, parent->transform());
}


// Anchored to the panel's top edge: the width is the panel's less 16, which leaves 8 on each side,
// and the strip is 32 high, 6 below the top. Build finds this object by the name "Title" to hide
// it, so the two must agree.
Text* Title(GameObject* panel, const char* text) {
  GameObject* go = Child(panel, "Title");
  auto* rt = RectTransform::Of(go);
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({-16, 32});
  rt->SetAnchoredPosition({0, -6});
  auto* t = go->AddComponent<Text>();
  t->fontSize = 22;
  t->alignment = TextAnchor::UpperCenter;
  t->SetText(text);
  return t;
}

// The panel is sized to fit its grid exactly. For 6 columns and 4 rows of 90 the width is 540 + 40
// + 24 = 604 and the height 360 + 24 + 24 + 40 = 448, the last 40 being the title strip.
ItemContainer* Container(GameObject* parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 pos,
                         int columns, int rows, const TemplateRef& slot, float slotSize) {
  const float spacing = 8, pad = 12, title = 40;
  float w = columns * slotSize + (columns - 1) * spacing + 2 * pad;
  float h = rows * slotSize + (rows - 1) * spacing + 2 * pad + title;
  GameObject* panel = Child(parent, name);
  RectTransform::Place(panel, anchor, pivot, pos, {w, h});
  panel->AddComponent<Image>()->color = kPanel;
  Title(panel, name);
  GameObject* grid = Child(panel, "Slots");
  auto* gridRt = RectTransform::Of(grid);
  gridRt->StretchToParent();
  // Taking the title height off and moving down by half of it keeps the grid's bottom edge in
  // place and frees the whole strip at the top.
  gridRt->SetSizeDelta({0, -title});
  gridRt->SetAnchoredPosition({0, -title / 2});
  auto* layout = grid->AddComponent<GridLayoutGroup>();
  layout->cellSize = {slotSize, slotSize};
  layout->spacing = {spacing, spacing};
  layout->padding = {pad, pad, pad, pad};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = columns;
  auto* container = panel->AddComponent<ItemContainer>();
  // The name is both the heading on the panel and the key FindCollection compares.
  container->_Name = name;
  container->m_SlotTemplate = slot;
  container->m_SlotsParent = grid->transform();
  // This does not create slots: their number follows the holder list given to Setup, which should
  // match columns times rows to fill the panel.
  container->m_PreviewSize = columns * rows;
  return container;
}

}  // namespace

// The position in this list is also the index in the stored keys: Legs is third and is saved under
// "EquipmentEsyalar_2". Reordering or inserting entries would make existing saves load into other
// slots.
const std::vector<EquipmentSlotSpec>& InventoryScreen::DefaultEquipment() {
  static const std::vector<EquipmentSlotSpec> specs = {
      {"Helmet", "Helmets"}, {"Chest", "Chest Armour"}, {"Legs", "Leg Armour"}, {"Feet", "Footwear"}};
  return specs;
}

TemplateRef InventoryScreen::SlotTemplate(float size) {
  // The size is captured by value, so the builder does not depend on this call's parameter still
  // existing when it runs.
  return MakeTemplate("Slot", [size](GameObject& root) {
    Scene* scene = root.scene();
    auto* rt = RectTransform::Of(&root);
    rt->SetSizeDelta({size, size});
    auto* background = root.AddComponent<Image>();
    // White leaves the slot's state colours below untinted, as they are applied to this image.
    background->color = Color::white();
    auto* slot = root.AddComponent<Slot>();
    slot->targetGraphic = background;
    slot->colors.normalColor = kSlot;
    slot->colors.highlightedColor = Color{0.3f, 0.31f, 0.34f, 1};
    slot->colors.pressedColor = Color{0.4f, 0.4f, 0.42f, 1};
    slot->colors.selectedColor = Color{0.28f, 0.42f, 0.5f, 1};
    slot->colors.disabledColor = Color{0.16f, 0.16f, 0.18f, 0.9f};

    GameObject* icon = scene->CreateGameObject("Icon", root.transform());
    RectTransform::Of(icon)->StretchToParent();
    // Takes a fifth off each dimension: at size 90 the icon is 72 wide with a margin of 9 all
    // round.
    RectTransform::Of(icon)->SetSizeDelta({-size * 0.2f, -size * 0.2f});
    auto* iconImage = icon->AddComponent<Image>();
    iconImage->preserveAspect = true;
    // The icon lies over the slot, so it must not catch the pointer; clicks and drags have to
    // reach the background.
    iconImage->raycastTarget = false;
    slot->m_ItemIcon = iconImage;

    GameObject* count = scene->CreateGameObject("Count", root.transform());
    auto* countRt = RectTransform::Of(count);
    countRt->StretchToParent();
    countRt->SetSizeDelta({-8, -6});
    auto* text = count->AddComponent<Text>();
    text->fontSize = size * 0.22f;
    text->alignment = TextAnchor::LowerRight;
    text->horizontalOverflow = Text::HorizontalWrap::Overflow;
    slot->m_StackDisplayer = text;

    GameObject* bar = scene->CreateGameObject("Durability", root.transform());
    auto* barRt = RectTransform::Of(bar);
    // The bar spans the middle 80 percent of the slot's width, 72 at size 90, and sits 5 above its
    // bottom edge.
    barRt->SetAnchors({0.1f, 0}, {0.9f, 0});
    barRt->SetPivot({0.5f, 0});
    barRt->SetSizeDelta({0, 5});
    barRt->SetAnchoredPosition({0, 5});
    auto* back = bar->AddComponent<Image>();
    back->color = Color{0, 0, 0, 0.6f};
    back->raycastTarget = false;
    GameObject* fill = scene->CreateGameObject("Fill", bar->transform());
    RectTransform::Of(fill)->StretchToParent();
    auto* fillImage = fill->AddComponent<Image>();
    // A filled image can be drawn in part, which lets the bar show the remaining durability
    // without resizing the object.
    fillImage->type = ImageType::Filled;
    fillImage->fillMethod = FillMethod::Horizontal;
    fillImage->color = Color{0.35f, 0.85f, 0.3f, 1};
    fillImage->raycastTarget = false;
    auto* durability = bar->AddComponent<DurabilityBar>();
    durability->m_Bar = fillImage;
    slot->m_DurabilityBar = durability;
  });
}

// The controller's Awake reads m_EquipmentList and looks up the containers, so both must be
// complete before the tree wakes after EndBuild.
InventoryScreen InventoryScreen::Build(Transform* parent, const std::vector<EquipmentSlotSpec>& equipment) {
  Scene* scene = parent->scene();
  scene->BeginBuild();
  InventoryScreen s;
  s.root = scene->CreateGameObject("Inventory Screen", parent);
  RectTransform::Of(s.root)->StretchToParent();
  s.gui = s.root->AddComponent<GUIController>();
  s.dragHandler = s.root->AddComponent<ItemDragHandler>();
  TemplateRef slot = SlotTemplate(90);

  // The window with everything that shows only while the inventory is open.
  GameObject* windowGo = scene->CreateGameObject("Inventory Window", s.root->transform());
  RectTransform::Of(windowGo)->StretchToParent();
  s.window = windowGo->AddComponent<Window>();
  s.window->m_OpenTrigger = Window::OpenTrigger::InventoryOpened;

  // 6 by 4 gives 24 places, the controller's default m_InventorySize; changing one without the
  // other leaves gaps or spills slots out of the panel.
  s.inventory = Container(windowGo, "Inventory", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, 6, 4, slot, 90);
  s.closeButton = CloseButton::Build(s.inventory->transform());
  GameObject* equipmentPanel = Child(windowGo, "Equipment");
  // Each slot takes 98 and the rest is for the title and margins: four slots give 444. They start
  // 44 below the top and end at 436, which leaves 8 at the bottom.
  float eqHeight = static_cast<float>(equipment.size()) * 98 + 52;
  // The pivot is on the right edge, so the column ends 330 left of the centre. The inventory
  // reaches 302 from the centre, which leaves a gap of 28; the loot panel mirrors this on the
  // right.
  RectTransform::Place(equipmentPanel, {0.5f, 0.5f}, {1, 0.5f}, {-330, 60}, {130, eqHeight});
  equipmentPanel->AddComponent<Image>()->color = kPanel;
  Title(equipmentPanel, "Equipment");
  equipmentPanel->AddComponent<CharacterEquipmentHandler>();
  for (size_t i = 0; i < equipment.size(); ++i) {
    ItemContainer* c = Container(equipmentPanel, equipment[i].name.c_str(), {0.5f, 1}, {0.5f, 1},
                                 {0, -44 - static_cast<float>(i) * 98}, 1, 1, slot, 90);
    // A one-slot container is just its slot: no panel title inside the column.
    RectTransform::Of(c->gameObject())->SetSizeDelta({98, 98});
    c->gameObject()->GetComponent<Image>()->color = Color::clear();
    c->gameObject()->transform()->Find("Title")->gameObject()->SetActive(false);
    // Undoes the room Container kept for the title, so the grid covers the whole 98 square. With a
    // padding of 4 on each side, exactly one slot of 90 fits.
    RectTransform::Of(c->m_SlotsParent->gameObject())->SetSizeDelta({0, 0});
    RectTransform::Of(c->m_SlotsParent->gameObject())->SetAnchoredPosition({0, 0});
    c->m_SlotsParent->gameObject()->GetComponent<GridLayoutGroup>()->padding = {4, 4, 4, 4};
    // Setup copies the categories into the slots it creates, so they have to be set before the
    // controller wakes.
    c->m_RequiredCategories = {equipment[i].category};
    s.equipment.push_back(c);
  }

  // The controller does not set this container up, so it has no slots until Setup is called with
  // the holders of the loot being shown. Its own window opens in the Loot state alone, and that is
  // what IsOpen() reports for it.
  s.loot = Container(windowGo, "Loot", {0.5f, 0.5f}, {0, 0.5f}, {330, 60}, 4, 4, slot, 90);
  auto* lootWindow = s.loot->gameObject()->AddComponent<Window>();
  lootWindow->m_OpenTrigger = Window::OpenTrigger::SpecificState;
  lootWindow->m_StateTrigger = ET::InventoryState::Loot;
  s.loot->m_Window = lootWindow;
  s.inventory->m_Window = s.window;
  for (ItemContainer* c : s.equipment) c->m_Window = s.window;

  // The hotbar stays on screen while playing.
  s.hotbar = Container(s.root, "Hotbar", {0.5f, 0}, {0.5f, 0}, {0, 16}, 6, 1, slot, 90);

  s.controller = s.root->AddComponent<InventoryController>();
  // The order is kept, since the controller pairs names, holders and stored keys by index.
  for (const auto& e : equipment) s.controller->m_EquipmentList.push_back(e.name);
  scene->EndBuild();
  return s;
}

}  // namespace Thornvale
