/*
 * Assembles the crafting window in code and wires its parts together: tabs, recipe list, recipe
 * panel and queue. Build creates the objects under the inventory's window and hands each component
 * the references it needs, such as the menu for the list and the inventory for both the inspector
 * and the queue. The templates above it describe the pieces that the list and the queue create
 * later. Everything happens between BeginBuild and EndBuild, and the caller gets back a struct of
 * pointers to the main parts.
 */
#include "crafting/crafting_screen.h"

#include "crafting/crafting_list.h"
#include "crafting/crafting_menu.h"
#include "crafting/crafting_queue.h"
#include "crafting/queue_element.h"
#include "crafting/recipe_panel.h"
#include "crafting/recipe_slot.h"
#include "crafting/screen_parts.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/window.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace Thornvale {

using namespace ScreenParts;

namespace {

constexpr Vector2 kTopLeft{0, 1};
// The panel's middle lies 215 below its parent's, so a height of 630 reaches from 100 above the
// parent's middle to 530 below it. Changing the height moves both edges.
constexpr float kWidth = 620, kHeight = 630;
// Below the level's objective list and buttons in the top right corner, above the bottom edge.
constexpr Vector2 kPosition{330, -215};

struct TabSpec {
  const char* name;
  std::vector<std::string> categories;
};

// The category strings must equal the database's category names exactly, since HasCategory
// compares them with ==. Buttons of a category that no tab names stay hidden under each of these
// tabs. The first entry becomes the tab selected at the start.
const std::vector<TabSpec>& Tabs() {
  static const std::vector<TabSpec> tabs = {{"Tools", {"Tools"}},
                                            {"Weapons", {"Weapons", "Ammunition"}},
                                            {"Materials", {"Materials", "Ores"}},
                                            {"Food", {"Food"}},
                                            {"Armour", {"Helmets", "Chest Armour", "Leg Armour", "Footwear"}},
                                            {"Build", {"Placeables"}}};
  return tabs;
}

TemplateRef RecipeTemplate() {
  return MakeTemplate("Recipe Slot", [](GameObject& root) {
    RectTransform::Of(&root)->SetSizeDelta({280, 60});
    auto* background = root.AddComponent<Image>();
    background->color = Color::white();
    auto* slot = root.AddComponent<RecipeSlot>();
    slot->targetGraphic = background;
    slot->colors.normalColor = kButton;
    slot->colors.highlightedColor = kButton * 1.3f;
    slot->colors.pressedColor = kPressed;
    slot->colors.selectedColor = Color{0.28f, 0.42f, 0.5f, 1};
    Image* icon = Panel(&root, "Icon", {0, 0.5f}, {0, 0.5f}, {6, 0}, {50, 50}, Color::white());
    icon->preserveAspect = true;
    // The icon ignores the pointer, so a press on it reaches the slot behind it.
    icon->raycastTarget = false;
    slot->m_Icon = icon;
    slot->m_RecipeName = Label(&root, "Name", "", {0, 0.5f}, {0, 0.5f}, {64, 0}, {210, 56});
    Button* add = MakeButton(&root, "Add", "", {1, 0.5f}, {1, 0.5f}, {-4, 0}, {96, 44}, nullptr);
    // Holds a Ref instead of the raw pointer, so a click does nothing once the slot is gone.
    add->onClick.AddListener([s = Ref<RecipeSlot>(slot)] {
      if (RecipeSlot* r = s.get()) r->AddBtn();
    });
    slot->m_AddBtn = add;
    // Starts hidden; the slot can reach the button through m_AddBtn to show it.
    add->gameObject()->SetActive(false);
  });
}

TemplateRef QueueElementTemplate() {
  return MakeTemplate("Queue Element", [](GameObject& root) {
    // The same size as the queue grid's cells in Build; change the two together.
    RectTransform::Of(&root)->SetSizeDelta({140, 76});
    root.AddComponent<Image>()->color = Color{0.16f, 0.17f, 0.19f, 0.95f};
    auto* element = root.AddComponent<QueueElement>();
    Image* icon = Panel(&root, "Icon", kTopLeft, kTopLeft, {6, -4}, {40, 40}, Color::white());
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    element->m_Icon = icon;
    element->m_RemainedTime = Label(&root, "Time", "", {0, 0}, {0, 0}, {6, 14}, {132, 24}, 20);
    element->m_ProgressBar = ProgressBar(&root, "Progress", {0, 0}, {0, 0}, {6, 5}, {128, 8});
    MakeButton(&root, "Cancel", "X", {1, 1}, {1, 1}, {-4, -4}, {40, 40}, [e = Ref<QueueElement>(element)] {
      if (QueueElement* q = e.get()) q->CancelCrafting();
    });
  });
}

RequiredItemRow* Row(GameObject* parent, int i) {
  // Rows are 30 high and start 32 apart. The fourth, i = 3, starts at -96 and ends at -126, just
  // inside the 130 high table that Build makes.
  GameObject* go = Placed(parent, "Row", kTopLeft, kTopLeft, {0, -static_cast<float>(i) * 32}, {290, 30});
  auto* row = go->AddComponent<RequiredItemRow>();
  row->m_Amount = Label(go, "Amount", "", {0, 0.5f}, {0, 0.5f}, {0, 0}, {36, 30}, 22, TextAnchor::MiddleRight);
  row->m_Type = Label(go, "Type", "", {0, 0.5f}, {0, 0.5f}, {44, 0}, {150, 30}, 22);
  // "have / needed" for the chosen amount.
  row->m_Have = Label(go, "Have", "", {0, 0.5f}, {0, 0.5f}, {190, 0}, {44, 30}, 22, TextAnchor::MiddleRight);
  row->m_Of = Label(go, "Of", "", {0, 0.5f}, {0, 0.5f}, {238, 0}, {12, 30}, 22, TextAnchor::MiddleCenter);
  row->m_Total = Label(go, "Total", "", {0, 0.5f}, {0, 0.5f}, {254, 0}, {40, 30}, 22);
  return row;
}

}  // namespace

CraftingScreen CraftingScreen::Build(const InventoryScreen& inventory) {
  Scene* scene = inventory.root->scene();
  // Holds back waking until EndBuild, when the references are set. CraftingList::Awake reads
  // m_CraftingMenu, which is assigned only after the component is added, and CraftingMenu::Awake
  // looks for tabs that are created after the menu. Woken at once, the list would never subscribe
  // and the menu would find no tabs.
  scene->BeginBuild();
  CraftingScreen s;
  // Being a child of the inventory's window, the panel is placed relative to it; the root stands
  // in when there is no window.
  GameObject* parent = inventory.window ? inventory.window->gameObject() : inventory.root;
  Image* panel = Panel(parent, "Crafting", {0.5f, 0.5f}, {0, 0.5f}, kPosition, {kWidth, kHeight});
  s.root = panel->gameObject();
  auto* window = s.root->AddComponent<Window>();
  window->m_OpenTrigger = Window::OpenTrigger::SpecificState;
  window->m_StateTrigger = ET::InventoryState::Normal;
  Label(s.root, "Title", "Crafting", kTopLeft, kTopLeft, {16, -6}, {300, 40}, 28);
  CloseButton(s.root);

  // Tabs.
  GameObject* tabs = Placed(s.root, "Categories", kTopLeft, kTopLeft, {12, -54}, {kWidth - 24, 44});
  s.menu = tabs->AddComponent<CraftingMenu>();
  s.menu->m_SelectionHighlight = MakeTemplate("Selected Tab", [](GameObject& g) {
    g.AddComponent<Image>()->color = kAccent;
  });
  // The tabs share the width evenly: 596 / 6 gives about 99.3 each, of which 4 is left as a gap.
  // Another entry in Tabs() makes them all narrower.
  float tabWidth = (kWidth - 24) / static_cast<float>(Tabs().size());
  for (size_t i = 0; i < Tabs().size(); ++i) {
    GameObject* tab = Placed(tabs, Tabs()[i].name, kTopLeft, kTopLeft, {i * tabWidth, 0}, {tabWidth - 4, 44});
    Image* bg = tab->AddComponent<Image>();
    bg->color = Color::white();
    auto* category = tab->AddComponent<CraftingCategory>();
    category->targetGraphic = bg;
    category->colors.normalColor = kButton * 0.8f;
    category->colors.selectedColor = kButton;
    category->m_DisplayName = Tabs()[i].name;
    category->m_CorrespondingCategories = Tabs()[i].categories;
    Label(tab, "Label", Tabs()[i].name, {0, 0}, {0, 0}, {0, 0}, {tabWidth - 4, 44}, 20, TextAnchor::MiddleCenter);
    if (i == 0) s.menu->m_FirstSelected = category;
  }

  // Recipe buttons, scrolled. The view holds four whole rows (6 + 4 x 60 + 3 x 6 + 6): a fifth
  // cut by its edge sat right on the queue's title.
  constexpr float kRecipesHeight = 270;
  GameObject* view = Placed(s.root, "Recipes", kTopLeft, kTopLeft, {12, -106}, {292, kRecipesHeight});
  view->AddComponent<Image>()->color = Color{0, 0, 0, 0.25f};
  // Cuts off the buttons that reach beyond the view, which would otherwise be drawn over the queue
  // below.
  view->AddComponent<RectMask2D>();
  GameObject* content = Placed(view, "Content", kTopLeft, kTopLeft, {0, 0}, {292, kRecipesHeight});
  auto* layout = content->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 6;
  layout->padding = {6, 6, 6, 6};
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = RectTransform::Of(content);
  s.list = s.root->AddComponent<CraftingList>();
  s.list->m_CraftingMenu = s.menu;
  // The same object the scroll view moves. New buttons are parented to it, and the list returns to
  // the top by setting its y to 0.
  s.list->m_ListTransform = RectTransform::Of(content);
  s.list->m_RecipeTemplate = RecipeTemplate();

  // The recipe panel.
  GameObject* info = Placed(s.root, "Recipe", kTopLeft, kTopLeft, {314, -106}, {294, 320});
  auto* infoWindow = info->AddComponent<Window>();
  infoWindow->m_OpenTrigger = Window::OpenTrigger::Manual;
  // Sits on the crafting root and not on the panel it fills, so hiding that panel does not switch
  // the inspector off. The panel's window is Manual, so the inventory state does not open it as it
  // does the outer one.
  s.inspector = s.root->AddComponent<RecipeInspector>();
  s.inspector->m_Inventory = inventory.inventory;
  s.inspector->m_CraftingList = s.list;
  s.inspector->m_Window = infoWindow;
  Image* icon = Panel(info, "Icon", kTopLeft, kTopLeft, {0, 0}, {64, 64}, Color::white());
  icon->preserveAspect = true;
  s.inspector->m_Icon = icon;
  s.inspector->m_ItemName = Label(info, "Name", "", kTopLeft, kTopLeft, {72, 0}, {222, 32}, 26);
  s.inspector->m_TotalTime = Label(info, "Time", "", kTopLeft, kTopLeft, {72, -32}, {222, 30}, 20);
  s.inspector->m_Description = Label(info, "Description", "", kTopLeft, kTopLeft, {0, -68}, {294, 62}, 20,
                                     TextAnchor::UpperLeft);
  GameObject* table = Placed(info, "Materials", kTopLeft, kTopLeft, {0, -134}, {294, 130});
  for (int i = 0; i < 4; ++i) s.inspector->m_RequiredItemsTable.push_back(Row(table, i));
  // The button callbacks outlive this function, so they capture a copy of the pointer; a reference
  // to the local s would dangle after the return. The buttons and the inspector both live under
  // s.root, so they go away together.
  RecipeInspector* inspector = s.inspector;
  // The bottom row fills the panel's 294 exactly: less 0 to 52, amount 54 to 132, more 134 to 186
  // and craft 194 to 294.
  MakeButton(info, "Less", "-", kTopLeft, kTopLeft, {0, -268}, {52, 48}, [inspector] { inspector->TryDecreaseAmount(); });
  s.inspector->m_DesiredAmount = Label(info, "Amount", "x1", kTopLeft, kTopLeft, {54, -268}, {78, 48}, 24,
                                       TextAnchor::MiddleCenter);
  MakeButton(info, "More", "+", kTopLeft, kTopLeft, {134, -268}, {52, 48}, [inspector] { inspector->TryIncreaseAmount(); });
  MakeButton(info, "Craft", "Craft", kTopLeft, kTopLeft, {194, -268}, {100, 48}, [inspector] { inspector->Try_StartCrafting(); });

  // The queue.
  Label(s.root, "Queue Title", "Queue", kTopLeft, kTopLeft, {16, -430}, {300, 30}, 22);
  // Starts where the title ends, at -430 - 30 = -460, and its 160 of height ends at -620, 10 above
  // the panel's bottom edge.
  GameObject* queue = Placed(s.root, "Queue", kTopLeft, kTopLeft, {12, -460}, {kWidth - 24, 160});
  auto* grid = queue->AddComponent<GridLayoutGroup>();
  grid->cellSize = {140, 76};
  grid->spacing = {8, 8};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  // Four columns take 4 x 140 + 3 x 8 = 584 of the 596 available, and two rows take 2 x 76 + 8 =
  // 160, the full height. That makes 8 cells, the default m_MaxElements; a higher limit needs more
  // room here.
  grid->constraintCount = 4;
  s.queue = queue->AddComponent<CraftingQueue>();
  // The same container the inspector gets, so both work with the same stock. Without it
  // CraftingQueue::Start logs an error and takes no requests.
  s.queue->m_Inventory = inventory.inventory;
  s.queue->m_QueueElementTemplate = QueueElementTemplate();
  s.queue->m_QueueParent = queue->transform();

  // Names the same state as the window's m_StateTrigger above, so the two must be changed
  // together.
  s.root->AddComponent<ScreenCloseKeys>()->m_States = {ET::InventoryState::Normal};
  scene->EndBuild();
  return s;
}

}  // namespace Thornvale
