/*
 * Turns the item JSON into a checked ItemDatabase and answers lookups by id and name. Load parses
 * the file and hands the root to FromJson, which builds categories and items in a first pass,
 * numbers them, and then checks the references between them in a second pass. Problems are
 * collected in one shared list instead of stopping at the first, so a single run reports as many
 * as it can. BindWorldObjects is a separate step for the caller, who supplies the template lookup.
 */
#include "items/item_database.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/data/json.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"
#include "platform/text/format.h"

namespace Thornvale {

// A linear scan over the categories. On a miss `out` is set to null, so a caller never keeps an
// item from an earlier lookup.
bool ItemDatabase::FindItemById(int id, ItemDataPtr& out) const {
  for (auto& c : m_Categories)
    for (auto& item : c.Items())
      if (item->Id() == id) {
        out = item;
        return true;
      }
  out = nullptr;
  return false;
}

// Returns the first match; FromJson refuses duplicate names across the whole database, so in a
// loaded one there is no second.
bool ItemDatabase::FindItemByName(const std::string& name, ItemDataPtr& out) const {
  for (auto& c : m_Categories)
    for (auto& item : c.Items())
      if (item->Name() == name) {
        out = item;
        return true;
      }
  out = nullptr;
  return false;
}

// The result of the search can be ignored because a miss leaves `out` null.
ItemDataPtr ItemDatabase::FindItem(const std::string& name) const {
  ItemDataPtr out;
  FindItemByName(name, out);
  return out;
}

// False both for an unknown id and for an item that cannot be crafted. The pointer leads into the
// ItemData itself, so it is valid only while that item lives, which the database's own shared
// pointer normally ensures.
bool ItemDatabase::FindRecipeById(int id, const Recipe*& recipe) const {
  ItemDataPtr item;
  recipe = FindItemById(id, item) ? item->GetRecipe() : nullptr;
  return recipe != nullptr;
}

bool ItemDatabase::FindRecipeByName(const std::string& name, const Recipe*& recipe) const {
  ItemDataPtr item;
  recipe = FindItemByName(name, item) ? item->GetRecipe() : nullptr;
  return recipe != nullptr;
}

// Walks in the same order as AssignIds, so after numbering the name at index n belongs to the item
// with id n.
std::vector<std::string> ItemDatabase::GetAllItemNames() const {
  std::vector<std::string> names;
  for (auto& c : m_Categories)
    for (auto& item : c.Items()) names.push_back(item->Name());
  return names;
}

int ItemDatabase::GetItemCount() const {
  int n = 0;
  for (auto& c : m_Categories) n += static_cast<int>(c.Items().size());
  return n;
}

// Numbering runs on across categories: with 2 items in the first and 3 in the second, the ids are
// 0, 1 and then 2, 3, 4. Each item also gets a copy of its category's name, so renaming a category
// later needs another call.
void ItemDatabase::AssignIds() {
  int id = 0;
  for (auto& c : m_Categories)
    for (auto& item : c.m_Items) {
      item->m_Id = id++;
      item->m_Category = c.m_Name;
    }
}

// Items that name no template are skipped and keep the m_WorldObject they have.
void ItemDatabase::BindWorldObjects(const std::function<TemplateRef(const std::string&)>& find) {
  for (auto& c : m_Categories)
    for (auto& item : c.m_Items)
      if (!item->m_WorldObjectName.empty()) item->m_WorldObject = find(item->m_WorldObjectName);
}

namespace {

using ItemProperty::Type;

// The properties other parts of the game read, with the kind they read them as.
const std::map<std::string, Type>& ReliedOnKinds() {
  static const std::map<std::string, Type> kinds = {
      {"Durability", Type::Float},       {"Defense", Type::Int},         {"Health Change", Type::RandomInt},
      {"Hunger Change", Type::RandomInt}, {"Thirst Change", Type::RandomInt}, {"Consume Sound", Type::Sound},
      {"Magazine", Type::IntRange},      {"Burn Time", Type::Float},     {"Fuel Time", Type::Float},
      {"Burn Result", Type::String},
  };
  return kinds;
}

// Holds references to the file name and the caller's error list, so it must not outlive either.
struct Checker {
  const std::string& file;
  std::vector<std::string>& errors;
  void Fail(const std::string& item, const std::string& field, const std::string& what) {
    errors.push_back(Format("{0}: item '{1}', field '{2}': {3}", file, item, field, what));
  }
};

// A whole number an int can hold; 1e10 or 2.5 is refused (the cast alone would be undefined).
bool ReadInt(const JsonValue& v, int& out) {
  if (!v.isNumber()) return false;
  double d = v.asDouble();
  // The range test is written as a negated "inside", which also refuses NaN, since every
  // comparison with NaN is false. It has to come before the cast. On failure `out` is untouched,
  // so callers keep their default.
  if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::trunc(d)) return false;
  out = static_cast<int>(d);
  return true;
}

// Reads one property value; the member names follow the record fields ("current", "default",
// "min", "max", "value").
ItemProperty::ValuePtr ReadProperty(const JsonValue& j, const std::string& item, const std::string& field,
                                    Checker& check) {
  // Null is returned only when the name or kind is unusable. A bad number or text is reported but
  // still yields a value, so the remaining fields get checked too.
  const std::string& name = j["name"].asString();
  if (name.empty()) {
    check.Fail(item, field + ".name", "a property needs a name");
    return nullptr;
  }
  Type type;
  if (!j["type"].isString() || !ItemProperty::TryParseType(j["type"].asString(), type)) {
    check.Fail(item, field + ".type", Format("unknown property kind '{0}' of property '{1}'", j["type"].asString(""), name));
    return nullptr;
  }
  auto value = std::make_shared<ItemProperty::Value>(name, type);
  // A missing or non-numeric optional field quietly becomes `def`; only a required one is
  // reported.
  auto num = [&](const char* key, bool required, float def = 0) -> float {
    const JsonValue& v = j[key];
    if (v.isNumber()) return v.asFloat();
    if (required) check.Fail(item, field + "." + key, Format("property '{0}' of kind {1} needs a number", name, ItemProperty::ToString(type)));
    return def;
  };
  // Stricter than `num`: an optional field may be absent, but one that is present and not whole,
  // such as 2.5, is reported.
  auto integer = [&](const char* key, bool required, int def = 0) -> int {
    int out = def;
    const JsonValue& v = j[key];
    if (v.isNull() && !required) return def;
    if (!ReadInt(v, out))
      check.Fail(item, field + "." + key, Format("property '{0}' of kind {1} needs a whole number", name, ItemProperty::ToString(type)));
    return out;
  };
  switch (type) {
    case Type::None: break;
    // Without a "value" the flag counts as true, so listing the property is enough to switch it
    // on.
    case Type::Bool: value->SetInitial(j["value"].asBool(true)); break;
    case Type::Int: {
      // "default" is read first because it stands in for a missing "current": a default of 5 alone
      // gives 5 for both.
      int def = integer("default", true);
      value->SetInitial(ItemProperty::Int{integer("current", false, def), def});
      break;
    }
    case Type::IntRange: {
      // Both bounds are filled in before SetCurrent is called. Without "current" the range starts
      // full: a max of 30 passes 30 to it.
      ItemProperty::IntRange r{0, integer("min", false, 0), integer("max", true)};
      r.m_Current = integer("current", false, r.m_Max);
      r.SetCurrent(r.m_Current);
      value->SetInitial(r);
      break;
    }
    case Type::RandomInt: {
      ItemProperty::RandomInt r{integer("min", true), integer("max", true)};
      // The upper bound is exclusive, so min 2 and max 3 can only give 2, while min 2 and max 2
      // would leave nothing to draw.
      if (r.m_Max <= r.m_Min) check.Fail(item, field + ".max", Format("property '{0}': max must be above min (max is never drawn)", name));
      value->SetInitial(r);
      break;
    }
    case Type::Float: {
      float def = num("default", true);
      value->SetInitial(ItemProperty::Float{num("current", false, def), def});
      break;
    }
    case Type::FloatRange: {
      ItemProperty::FloatRange r{0, num("min", false, 0), num("max", true)};
      r.SetCurrent(num("current", false, r.m_Max));
      value->SetInitial(r);
      break;
    }
    case Type::RandomFloat: value->SetInitial(ItemProperty::RandomFloat{num("min", true), num("max", true)}); break;
    case Type::String:
      if (!j["value"].isString()) check.Fail(item, field + ".value", Format("property '{0}' needs a text value", name));
      value->SetInitial(j["value"].asString(""));
      break;
    // Only the clip's name is stored here; the second member starts as null.
    case Type::Sound: value->SetInitial(ItemProperty::Sound{j["clip"].asString(""), nullptr}); break;
  }
  return value;
}

SpriteRef ReadIcon(const JsonValue& j, const ItemData& item, Color categoryColor) {
  SpriteShape shape;
  shape.kind = SpriteShape::Kind::RoundedRectangle;
  shape.fill = categoryColor;
  // Two letters tell "Iron Ore" from "Iron Ingot" at a glance.
  std::string letters;
  // Takes the first character of each word, where a space or underscore ends a word, and stops
  // after two: "Iron Ore" gives "IO", "Iron Ingot" gives "II" and "Wood" just "W".
  for (size_t i = 0; i < item.m_DisplayName.size() && letters.size() < 2; ++i)
    if ((i == 0 || item.m_DisplayName[i - 1] == ' ' || item.m_DisplayName[i - 1] == '_') && item.m_DisplayName[i] != ' ')
      letters += item.m_DisplayName[i];
  shape.letter = letters;
  shape.letterColor = Color::white();
  // Each icon field overrides its default on its own. An unknown shape keeps the rounded
  // rectangle, and a colour that does not parse keeps the category's.
  if (j.isObject()) {
    std::string kind = j["shape"].asString("");
    if (kind == "Circle") shape.kind = SpriteShape::Kind::Circle;
    else if (kind == "Diamond") shape.kind = SpriteShape::Kind::Diamond;
    else if (kind == "Rectangle") shape.kind = SpriteShape::Kind::Rectangle;
    if (auto c = Color::Parse(j["color"].asString(""))) shape.fill = *c;
    if (j["letter"].isString()) shape.letter = j["letter"].asString();
  }
  return Sprite::FromShape("Icon " + item.m_Name, shape);
}

}  // namespace

std::shared_ptr<ItemDatabase> ItemDatabase::FromJson(const JsonValue& root, const std::string& file,
                                                     std::vector<std::string>& errors) {
  // The caller's list may already hold errors, so success is judged by growth from this mark, not
  // by the list being empty.
  size_t firstError = errors.size();
  Checker check{file, errors};
  auto db = std::make_shared<ItemDatabase>();
  if (!root.isObject() || !root["categories"].isArray()) {
    errors.push_back(file + ": the database needs a 'categories' list");
    return nullptr;
  }
  for (const JsonValue& d : root["propertyDefinitions"].items()) {
    Type type = Type::None;
    if (!ItemProperty::TryParseType(d["type"].asString(""), type))
      errors.push_back(Format("{0}: property definition '{1}': unknown property kind '{2}'", file, d["name"].asString(""), d["type"].asString("")));
    db->m_ItemProperties.push_back({d["name"].asString(""), type});
  }

  // One set for all categories, because lookups by name do not look at the category.
  std::set<std::string> names;
  for (size_t ci = 0; ci < root["categories"].size(); ++ci) {
    const JsonValue& cj = root["categories"][ci];
    ItemCategory category;
    category.m_Name = cj["name"].asString("");
    if (category.m_Name.empty()) errors.push_back(Format("{0}: category {1} has no name", file, ci));
    Color color = Color::Parse(cj["color"].asString("")).value_or(Color{0.45f, 0.45f, 0.45f, 1});
    for (size_t ii = 0; ii < cj["items"].size(); ++ii) {
      const JsonValue& ij = cj["items"][ii];
      auto item = std::make_shared<ItemData>();
      item->m_Name = ij["name"].asString("");
      // Errors need something to point at even without a name: the third item of "Tools" is then
      // called "#2 of Tools", counting from 0.
      std::string label = item->m_Name.empty() ? Format("#{0} of {1}", ii, category.m_Name) : item->m_Name;
      if (item->m_Name.empty()) check.Fail(label, "name", "an item needs a name");
      else if (!names.insert(item->m_Name).second) check.Fail(label, "name", "another item already has this name");
      item->m_DisplayName = ij["displayName"].asString(item->m_Name);
      item->m_WorldObjectName = ij["worldObject"].asString("");
      for (const JsonValue& line : ij["descriptions"].items()) item->m_Descriptions.push_back(line.asString(""));
      // An absent stackSize keeps the default of 1. ReadInt runs first, so the comparison after it
      // sees the value just read.
      if (ij.contains("stackSize") && (!ReadInt(ij["stackSize"], item->m_StackSize) || item->m_StackSize < 1))
        check.Fail(label, "stackSize", "the stack size must be a whole number of at least 1");
      for (size_t pi = 0; pi < ij["properties"].size(); ++pi)
        if (auto v = ReadProperty(ij["properties"][pi], label, Format("properties[{0}]", pi), check))
          item->m_PropertyValues.push_back(std::move(v));
      item->m_IsBuildable = ij["isBuildable"].asBool(false);
      // An explicit null counts as having no recipe.
      if (const JsonValue* rj = ij.find("recipe"); rj && !rj->isNull()) {
        // A recipe makes the item craftable unless the data says false; the recipe is then still
        // read and checked.
        item->m_IsCraftable = ij["isCraftable"].asBool(true);
        if (!ReadInt((*rj)["duration"], item->m_Recipe.m_Duration) || item->m_Recipe.m_Duration < 0)
          check.Fail(label, "recipe.duration", "the craft time must be a whole number of seconds, 0 or more");
        for (size_t ri = 0; ri < (*rj)["requiredItems"].size(); ++ri) {
          const JsonValue& req = (*rj)["requiredItems"][ri];
          // The amount starts at 0, below the allowed minimum.
          RequiredItem r{req["name"].asString(""), 0};
          if (!ReadInt(req["amount"], r.m_Amount) || r.m_Amount < 1)
            check.Fail(label, Format("recipe.requiredItems[{0}].amount", ri), "the amount must be a whole number of at least 1");
          item->m_Recipe.m_RequiredItems.push_back(std::move(r));
        }
        if (item->m_Recipe.m_RequiredItems.empty()) check.Fail(label, "recipe.requiredItems", "a recipe needs materials");
      } else if (ij["isCraftable"].asBool(false)) {
        check.Fail(label, "recipe", "a craftable item needs a recipe");
      }
      // Must follow the display name, from which the icon's letters are taken.
      item->m_Icon = ReadIcon(ij["icon"], *item, color);
      category.m_Items.push_back(std::move(item));
    }
    db->m_Categories.push_back(std::move(category));
  }
  // Runs once all the categories are in place, since it numbers across them.
  db->AssignIds();

  // Checks that need the whole item list.
  for (auto& c : db->m_Categories) {
    for (auto& item : c.m_Items) {
      const std::string& label = item->m_Name;
      // Waits for the second pass because a recipe may name an item that is listed further down or
      // in a later category.
      for (size_t ri = 0; ri < item->m_Recipe.m_RequiredItems.size(); ++ri) {
        const std::string& need = item->m_Recipe.m_RequiredItems[ri].m_Name;
        if (!db->FindItem(need))
          check.Fail(label, Format("recipe.requiredItems[{0}].name", ri), Format("no item is named '{0}'", need));
      }
      for (size_t pi = 0; pi < item->m_PropertyValues.size(); ++pi) {
        const auto& v = *item->m_PropertyValues[pi];
        // Names outside the table may have any kind; those in it must match the kind their readers
        // expect.
        auto kind = ReliedOnKinds().find(v.Name());
        if (kind != ReliedOnKinds().end() && kind->second != v.GetType())
          check.Fail(label, Format("properties[{0}].type", pi),
                     Format("'{0}' is read as {1}, not {2}", v.Name(), ItemProperty::ToString(kind->second), ItemProperty::ToString(v.GetType())));
        // The kind is tested before String() is called; a "Burn Result" of another kind has
        // already been reported just above.
        if (v.Name() == "Burn Result" && v.GetType() == Type::String && !db->FindItem(v.String()))
          check.Fail(label, Format("properties[{0}].value", pi), Format("the burn result '{0}' is not an item", v.String()));
        if ((v.Name() == "Durability" || v.Name() == "Fuel Time" || v.Name() == "Burn Time") && v.GetType() == Type::Float &&
            v.Float().Default() <= 0)
          check.Fail(label, Format("properties[{0}].default", pi), Format("'{0}' needs a default above 0", v.Name()));
      }
      // Looks at names only, whatever the property's kind or value.
      auto has = [&](const char* name) {
        for (auto& v : item->m_PropertyValues)
          if (v->Name() == name) return true;
        return false;
      };
      // Tests m_IsCraftable, so a recipe switched off with "isCraftable": false does not satisfy
      // this.
      if (has("Can Dismantle") && (!has("Durability") || !item->m_IsCraftable))
        check.Fail(label, "properties", "an item that can be dismantled needs 'Durability' and a recipe");
      if (has("Burn Time") && !has("Burn Result")) check.Fail(label, "properties", "'Burn Time' needs a 'Burn Result'");
      if (has("Is Placeable") && item->m_WorldObjectName.empty())
        check.Fail(label, "worldObject", "a placeable item needs a world object to place");
      // Placeholders in descriptions must name existing properties.
      for (size_t di = 0; di < item->m_Descriptions.size(); ++di) {
        const std::string& line = item->m_Descriptions[di];
        // With two properties {0} and {1} pass and {2} fails. The loop stops at the first bad
        // placeholder, giving at most one error per description line.
        for (std::size_t index : PlaceholderIndices(line))
          if (index >= item->m_PropertyValues.size()) {
            check.Fail(label, Format("descriptions[{0}]", di),
                       index == kNoArgument ? std::string("a placeholder's number is too long to name a property")
                                            : "placeholder {" + std::to_string(index) + "} names no property");
            break;
          }
      }
    }
  }
  // One new error is enough to discard the whole database; a partly valid one is never returned.
  if (errors.size() > firstError) return nullptr;
  return db;
}

std::shared_ptr<ItemDatabase> ItemDatabase::Load(const std::string& path, std::vector<std::string>& errors) {
  // "data/items.json" becomes "items.json". Without a slash find_last_of gives npos, and adding 1
  // wraps to 0, which keeps the whole path.
  std::string file = path.substr(path.find_last_of('/') + 1);
  std::string parseError;
  auto root = JsonValue::LoadFile(path, parseError);
  std::shared_ptr<ItemDatabase> db;
  if (!root)
    errors.push_back(parseError);  // already names the file by its path
  else
    db = FromJson(*root, file, errors);
  for (auto& e : errors) Log::Error(e);
  return db;
}

// Drops the list for callers who need only the result; the messages have been logged by Load.
std::shared_ptr<ItemDatabase> ItemDatabase::LoadDefault() {
  std::vector<std::string> errors;
  return LoadDefault(errors);
}

std::shared_ptr<ItemDatabase> ItemDatabase::LoadDefault(std::vector<std::string>& errors) {
  return Load(Paths::DataAsset("items.json"), errors);
}

}  // namespace Thornvale
