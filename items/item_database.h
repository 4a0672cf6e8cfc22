#pragma once
// Every kind of item the game knows, grouped by category, loaded from a data asset and checked
// at start: a broken database is reported with the file, the item and the field at fault.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/item_data.h"

namespace Thornvale {

class JsonValue;

class ItemDatabase {
 public:
  const std::vector<ItemCategory>& Categories() const { return m_Categories; }
  const std::vector<ItemProperty::Definition>& ItemProperties() const { return m_ItemProperties; }

  bool FindItemById(int id, ItemDataPtr& itemData) const;
  bool FindItemByName(const std::string& name, ItemDataPtr& itemData) const;
  ItemDataPtr FindItem(const std::string& name) const;
  bool FindRecipeById(int id, const Recipe*& recipe) const;
  bool FindRecipeByName(const std::string& name, const Recipe*& recipe) const;
  std::vector<std::string> GetAllItemNames() const;
  int GetItemCount() const;

  // Builds a database from its JSON form. Every problem found is appended to `errors` as
  // "<file>: item '<name>', field '<field>': <what>"; the result is null when there was any.
  static std::shared_ptr<ItemDatabase> FromJson(const JsonValue& root, const std::string& fileName,
                                                std::vector<std::string>& errors);
  // Reads and checks a file; errors are also logged.
  static std::shared_ptr<ItemDatabase> Load(const std::string& path, std::vector<std::string>& errors);
  // The game's own database, assets/data/items.json (null, with the errors logged, if broken).
  static std::shared_ptr<ItemDatabase> LoadDefault();
  static std::shared_ptr<ItemDatabase> LoadDefault(std::vector<std::string>& errors);

  // Gives every item its world template by the template name the data names.
  void BindWorldObjects(const std::function<TemplateRef(const std::string& name)>& find);

  // Categories in order, their items in order: ids 0..count-1.
  void AssignIds();

  std::vector<ItemCategory> m_Categories;
  std::vector<ItemProperty::Definition> m_ItemProperties;
};

using ItemDatabasePtr = std::shared_ptr<ItemDatabase>;

}  // namespace Thornvale
