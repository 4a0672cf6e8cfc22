/*
 * Plain data for one kind of item, filled by ItemDatabase while it reads its JSON and then shared
 * through ItemDataPtr. Ids, category names and world templates are set in later passes over the
 * finished lists, so they hold their defaults until then.
 */
#pragma once
// The static description of one kind of item, and the recipe that makes it.
#include <memory>
#include <string>
#include <vector>

#include "items/item_property.h"
#include "platform/scene/template.h"
#include "platform/ui/sprite.h"

namespace Thornvale {

class RequiredItem {
 public:
  RequiredItem() = default;
  RequiredItem(std::string name, int amount) : m_Name(std::move(name)), m_Amount(amount) {}
  const std::string& Name() const { return m_Name; }
  int Amount() const { return m_Amount; }

  std::string m_Name;
  int m_Amount = 0;
};

// Seconds to craft one unit and the materials one unit takes.
class Recipe {
 public:
  int Duration() const { return m_Duration; }
  const std::vector<RequiredItem>& RequiredItems() const { return m_RequiredItems; }

  int m_Duration = 0;
  std::vector<RequiredItem> m_RequiredItems;
};

class ItemData {
 public:
  const std::string& Name() const { return m_Name; }
  const std::string& DisplayName() const { return m_DisplayName; }
  int Id() const { return m_Id; }
  const std::string& Category() const { return m_Category; }
  const SpriteRef& Icon() const { return m_Icon; }
  const TemplateRef& WorldObject() const { return m_WorldObject; }
  const std::vector<std::string>& Descriptions() const { return m_Descriptions; }
  int StackSize() const { return m_StackSize; }
  const std::vector<ItemProperty::ValuePtr>& PropertyValues() const { return m_PropertyValues; }
  bool IsBuildable() const { return m_IsBuildable; }
  bool IsCraftable() const { return m_IsCraftable; }
  // Null when the item has no recipe.
  const Recipe* GetRecipe() const { return m_IsCraftable ? &m_Recipe : nullptr; }
  const std::string& WorldObjectName() const { return m_WorldObjectName; }

  std::string m_Name;
  std::string m_DisplayName;
  // Position in the whole database, set by AssignIds; inserting an item in the data shifts the ids
  // of those after it.
  int m_Id = 0;
  std::string m_Category;
  SpriteRef m_Icon;
  // Stays unset until BindWorldObjects looks up m_WorldObjectName.
  TemplateRef m_WorldObject;
  std::string m_WorldObjectName;  // the template the content binds to m_WorldObject
  std::vector<std::string> m_Descriptions;
  int m_StackSize = 1;
  // Order matters: a placeholder such as {0} in a description is checked as an index into this
  // list.
  std::vector<ItemProperty::ValuePtr> m_PropertyValues;
  bool m_IsBuildable = false;
  bool m_IsCraftable = false;
  // May be filled while m_IsCraftable is false; GetRecipe then still returns null.
  Recipe m_Recipe;
};

using ItemDataPtr = std::shared_ptr<ItemData>;

class ItemCategory {
 public:
  const std::string& Name() const { return m_Name; }
  const std::vector<ItemDataPtr>& Items() const { return m_Items; }

  std::string m_Name;
  std::vector<ItemDataPtr> m_Items;
};

}  // namespace Thornvale
