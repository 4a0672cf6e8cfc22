#pragma once
// One recipe button for every craftable item of the database, grouped by the database's
// categories; only the groups the chosen tab names are shown.
#include <string>
#include <vector>

#include "core/message.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class CraftingMenu;
class RecipeSlot;
class RectTransform;

// The recipe buttons of one item category.
class ObjectHolder {
 public:
  explicit ObjectHolder(std::string name) : m_Name(std::move(name)) {}
  const std::string& Name() const { return m_Name; }
  const std::vector<Ref<GameObject>>& ObjectList() const { return m_ObjectList; }
  void Add(GameObject* go) { m_ObjectList.push_back(go); }
  void ActivateObjects(bool active);

 private:
  std::string m_Name;
  std::vector<Ref<GameObject>> m_ObjectList;
};

class CraftingList : public Component {
 public:
  Message<> RecipesGenerated;
  Ref<CraftingMenu> m_CraftingMenu;
  Ref<RectTransform> m_ListTransform;
  TemplateRef m_RecipeTemplate;  // builds one button: a RecipeSlot on its root
  Ref<Transform> scrollerCraft;
  bool isClickCraft = false;

  const std::vector<ObjectHolder>& RecipesByCategory() const { return m_RecipesByCategory; }
  const std::vector<Ref<GameObject>>& RecipeList() const { return m_RecipeList; }

  void GenerateRecipes();
  void Scroller();
  void OnChanged_SelectedCategory();
  void OnChanged_Category();

  void Awake() override;
  void Start() override;

 private:
  void ApplyTutorialHighlight(RecipeSlot* slot);
  std::vector<ObjectHolder> m_RecipesByCategory;
  std::vector<Ref<GameObject>> m_RecipeList;
};

}  // namespace Thornvale
