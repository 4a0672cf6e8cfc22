/*
 * Turns a press on a tab into a change of SelectedCategory, the value the recipe list listens to.
 * Awake collects the tabs among its children, so they must exist before the menu wakes. Start
 * creates the highlight and chooses the first tab; later choices arrive through each tab's
 * Selected message and end in On_CategorySelected.
 */
#include "crafting/crafting_menu.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

bool CraftingCategory::HasCategory(const std::string& name) const {
  return std::find(m_CorrespondingCategories.begin(), m_CorrespondingCategories.end(), name) !=
         m_CorrespondingCategories.end();
}

void CraftingCategory::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  Selected.Send(this);
}

void CraftingMenu::Awake() {
  m_Categories.clear();
  for (CraftingCategory* c : GetComponentsInChildren<CraftingCategory>(true)) m_Categories.emplace_back(c);
  if (m_Categories.empty()) {
    Log::Warning(kNoCategoriesWarning, this);
    return;
  }
  for (CraftingCategory* c : m_Categories)
    if (c) c->Selected.AddListener(this, &CraftingMenu::On_CategorySelected);
}

void CraftingMenu::Start() {
  EraseDestroyed(m_Categories);
  if (m_Categories.empty()) return;
  if (m_SelectionHighlight && *m_SelectionHighlight) {
    // Shares the tabs' parent, so the anchors, pivot and position copied from a tab place the
    // highlight exactly over it. It stays hidden until a tab is chosen.
    GameObject* copy = scene()->Instantiate(*m_SelectionHighlight, m_Categories.front()->transform()->parent());
    copy->transform()->SetLocalScale(Vector3::one());
    copy->SetActive(false);
    m_SpawnedBackground.Reset(copy);
  }
  if (m_FirstSelected) {
    SelectedCategory.Set(m_FirstSelected);
    // Moves the highlight and sets the caption. Its own Set finds the same tab as last and current
    // value, so the change listeners do not run a second time.
    On_CategorySelected(m_FirstSelected);
  }
}

void CraftingMenu::On_CategorySelected(CraftingCategory* tab) {
  if (!tab) return;
  if (GameObject* bg = m_SpawnedBackground.get()) {
    if (!bg->activeSelf()) bg->SetActive(true);
    if (bg->transform()->GetSiblingIndex() != 0) bg->transform()->SetAsFirstSibling();
    auto* mine = RectTransform::Of(bg);
    auto* theirs = RectTransform::Of(tab->gameObject());
    mine->SetAnchors(theirs->anchorMin(), theirs->anchorMax());
    mine->SetPivot(theirs->pivot());
    mine->SetSizeDelta(theirs->sizeDelta());
    mine->SetAnchoredPosition(theirs->anchoredPosition());
  }
  if (m_CategoryName) m_CategoryName->SetText(tab->DisplayName());
  SelectedCategory.Set(tab);
}

}  // namespace Thornvale
