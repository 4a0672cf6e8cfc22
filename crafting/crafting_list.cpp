/*
 * Builds the recipe buttons once and afterwards only shows or hides them by group. Awake
 * subscribes to the menu's SelectedCategory, Start generates the buttons under the list transform
 * and then applies the current tab. From then on a tab change runs two listeners: one scrolls the
 * list back to its start, the other switches the groups. While buttons are made, the saved level
 * number decides which of them get a tutorial highlight.
 */
#include "crafting/crafting_list.h"

#include "crafting/crafting_hooks.h"
#include "crafting/crafting_menu.h"
#include "crafting/recipe_slot.h"
#include "inventory/inventory_controller.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween.h"

namespace Thornvale {

void ObjectHolder::ActivateObjects(bool active) {
  // Refs to buttons destroyed in the meantime read as null and are skipped.
  for (GameObject* go : m_ObjectList)
    if (go) go->SetActive(active);
}

void CraftingList::Awake() {
  if (m_CraftingMenu) {
    // Subscribed in Awake because CraftingMenu::Start sets the first tab. If that happens before
    // this list's Start, the groups are still empty and the call has nothing to switch.
    m_CraftingMenu->SelectedCategory.AddChangeListener(this, &CraftingList::OnChanged_SelectedCategory);
    m_CraftingMenu->SelectedCategory.AddChangeListener(this, &CraftingList::OnChanged_Category);
  }
}

void CraftingList::Start() {
  GenerateRecipes();
  Scroller();
  if (m_ListTransform) m_ListTransform->SetAnchoredPosition({m_ListTransform->anchoredPosition().x, 0});
  // The tab chosen before the buttons existed filters them now.
  OnChanged_Category();
}

// Adds to both lists without clearing them, so a second call would create a second set of buttons.
// Without a database or template it returns early and RecipesGenerated is not sent.
void CraftingList::GenerateRecipes() {
  InventoryController* inventory = InventoryController::Instance();
  if (!inventory || !inventory->Database() || !m_RecipeTemplate || !*m_RecipeTemplate) return;
  Transform* parent = m_ListTransform ? m_ListTransform->transform() : transform();
  const CraftingCategory* selected = m_CraftingMenu ? m_CraftingMenu->SelectedCategory.Get() : nullptr;
  for (const ItemCategory& category : inventory->Database()->Categories()) {
    m_RecipesByCategory.emplace_back(category.Name());
    // A button of another tab is made hidden, inside a build so it never wakes: waking it only to
    // hide it at once cost more than everything else the list does. It wakes when its tab opens.
    const bool shown = !selected || selected->HasCategory(category.Name());
    for (const ItemDataPtr& item : category.Items()) {
      if (!item->IsCraftable()) continue;
      if (!shown) scene()->BeginBuild();
      GameObject* go = scene()->Instantiate(*m_RecipeTemplate, parent);
      go->SetName("Recipe Slot (" + item->Name() + ")");
      go->SetActive(shown);
      if (!shown) scene()->EndBuild();
      auto* slot = go->GetComponent<RecipeSlot>();
      if (!slot) continue;
      slot->ShowRecipeForItem(item);
      m_RecipesByCategory.back().Add(go);
      m_RecipeList.push_back(go);
      ApplyTutorialHighlight(slot);
    }
  }
  // Sent after the loops, so listeners find both lists filled.
  RecipesGenerated.Send();
}

// Uses the first rule that applies to the level and the item's name. At level 4 the "New_Bow"
// button fades to red once while "Arrow" fades back and forth without end, and a click on either
// moves the tutorial to step 2. At level 6 "Wooden Spear" fades but gets no click listener.
void CraftingList::ApplyTutorialHighlight(RecipeSlot* slot) {
  struct Rule {
    bool applies;
    const char* item;
    Color to;
    bool endless;
    bool nextStep;
  };
  const int level = Prefs::GetInt("SelectedLevel");
  // The hook is tested before it is called, since calling an empty std::function throws.
  const bool tutorial = CraftingHooks::IsTutorialLevel && CraftingHooks::IsTutorialLevel() && Prefs::GetInt("tut_level") == 0;
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
  const Rule rules[] = {{tutorial, "Axe", red, true, true},           {level == 2, "Campfire", red, true, true},
                        {level == 3, "Bone Club", green, false, true}, {level == 4, "New_Bow", red, false, true},
                        {level == 4, "Arrow", red, true, true},        {level == 5, "Furnace", red, false, true},
                        {level == 6, "Wooden Spear", red, false, false}};
  for (const Rule& r : rules) {
    if (!r.applies || slot->Result()->Name() != r.item) continue;
    auto* image = slot->GetComponent<Image>();
    if (image) {
      Tween t = Tweens::Color(image, r.to, 1);
      if (r.endless) t.SetLoops(-1, LoopType::Yoyo);
    }
    slot->colors = ColorBlock::Default();
    if (r.nextStep) {
      // The listener stays on the button, so it holds a Ref and checks it on each click instead of
      // keeping a raw pointer to the image.
      Ref<Image> target(image);
      slot->m_OnClick.AddListener([target, to = r.to] {
        if (CraftingHooks::TutorialNext) CraftingHooks::TutorialNext(2);
        if (Image* i = target.get()) Tweens::Color(i, to, 1);
      });
    }
    if (CraftingHooks::HideFirstHint) CraftingHooks::HideFirstHint();
    return;
  }
}

void CraftingList::Scroller() {
  Log::Debug("Craft scroller");
  if (Prefs::GetInt("SelectedLevel") == 4 && scrollerCraft && scrollerCraft->localScale().x > 0)
    if (auto* rt = RectTransform::Of(scrollerCraft->gameObject())) Tweens::LocalMoveY(rt, 260, 2);
}

void CraftingList::OnChanged_SelectedCategory() {
  if (m_ListTransform) m_ListTransform->SetAnchoredPosition({m_ListTransform->anchoredPosition().x, 0});
}

void CraftingList::OnChanged_Category() {
  CraftingCategory* selected = m_CraftingMenu ? m_CraftingMenu->SelectedCategory.Get() : nullptr;
  if (!selected) return;
  // Works on whole groups: a tab that names "Weapons" and "Ammunition" shows both and hides the
  // others.
  for (ObjectHolder& holder : m_RecipesByCategory) holder.ActivateObjects(selected->HasCategory(holder.Name()));
}

}  // namespace Thornvale
