#pragma once
// The category tabs of the crafting screen and the one currently chosen.
#include <string>
#include <vector>

#include "core/message.h"
#include "core/value.h"
#include "platform/scene/template.h"
#include "platform/ui/selectable.h"

namespace Thornvale {

class Text;

// One tab: the item categories it shows.
class CraftingCategory : public Selectable {
 public:
  Message<CraftingCategory*> Selected;
  std::string m_DisplayName = "None";
  std::vector<std::string> m_CorrespondingCategories;

  const std::string& DisplayName() const { return m_DisplayName; }
  bool HasCategory(const std::string& categoryName) const;
  void OnPointerDown(PointerEventData& data) override;
};

class CraftingMenu : public Component {
 public:
  static constexpr const char* kNoCategoriesWarning = "No categories were found as children, this menu is useless!";

  Value<CraftingCategory*> SelectedCategory{nullptr};
  Ref<CraftingCategory> m_FirstSelected;
  TemplateRef m_SelectionHighlight;  // drawn behind the chosen tab
  Ref<Text> m_CategoryName;

  const std::vector<Ref<CraftingCategory>>& Categories() const { return m_Categories; }
  void On_CategorySelected(CraftingCategory* selectedCategory);

  void Awake() override;
  void Start() override;

 private:
  std::vector<Ref<CraftingCategory>> m_Categories;
  Ref<GameObject> m_SpawnedBackground;
};

}  // namespace Thornvale
