// Items, stacks, holders and the database: the rules every inventory operation builds on.
#include <gtest/gtest.h>

#include "items/collection_utils.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "items/item_to_generate.h"
#include "platform/data/json.h"
#include "platform/log/log.h"
#include "platform/math/random.h"

namespace Thornvale {
namespace {

// Builds the data directly, without JSON and so without the checks of the database loader. The
// name is moved into m_DisplayName first and copied from there to m_Name, so both are filled. The
// properties passed in serve as the template for stacks made from the item.
ItemDataPtr MakeItem(std::string name, int id, int stackSize, std::vector<ItemProperty::ValuePtr> props = {}) {
  auto d = std::make_shared<ItemData>();
  d->m_Name = d->m_DisplayName = std::move(name);
  d->m_Id = id;
  d->m_StackSize = stackSize;
  d->m_PropertyValues = std::move(props);
  return d;
}

// The first number is the current value and the second the one Ratio divides by, so Durability(50,
// 50) is a full bar.
ItemProperty::ValuePtr Durability(float current, float max) {
  auto v = std::make_shared<ItemProperty::Value>("Durability", ItemProperty::Type::Float);
  v->SetInitial(ItemProperty::Float{current, max});
  return v;
}

class ItemsTest : public ::testing::Test {
 protected:
  // The three stack sizes, 10, 20 and 1, are what the expected counts below are worked out from.
  ItemDataPtr wood = MakeItem("Wood", 0, 10);
  ItemDataPtr stone = MakeItem("Stone", 1, 20);
  ItemDataPtr axe = MakeItem("Axe", 2, 1, {Durability(50, 50)});
  CaptureLogSink log;
  // Makes n separate empty holders. Their order in the list is the order in which CollectionUtils
  // fills and empties them.
  ItemHolderList Holders(int n) {
    ItemHolderList h;
    for (int i = 0; i < n; ++i) h.push_back(std::make_shared<ItemHolder>());
    return h;
  }
  // Returns -1 for an empty holder, since a holder can also keep a stack of 0 and the two must not
  // look alike.
  static int Count(const ItemHolderPtr& h) { return h->HasItem() ? h->CurrentItem()->CurrentInStack() : -1; }
};

TEST_F(ItemsTest, NewStacksClampTheirCount) {
  struct Case { int in, out; };
  // Stone stacks to 20, so 99 becomes 20, while 0 and -3 are raised to 1.
  for (Case c : {Case{0, 1}, Case{-3, 1}, Case{99, 20}, Case{7, 7}})
    EXPECT_EQ(SavableItem::Create(stone, c.in)->CurrentInStack(), c.out) << c.in;
}

TEST_F(ItemsTest, HolderAddsUpToTheStackSize) {
  auto big = MakeItem("Stick", 3, 20);
  ItemHolder h;
  int updates = 0;
  h.Updated.AddListener([&](ItemHolder&) { ++updates; });
  int added = 0;
  EXPECT_TRUE(h.TryAddItem(big, 15, added));
  // Answers true although only 5 of the 10 fit, since 15 + 5 fills the stack of 20. A caller has
  // to read added to learn what is left over.
  EXPECT_TRUE(h.TryAddItem(big, 10, added));
  EXPECT_EQ(added, 5);
  EXPECT_EQ(h.CurrentItem()->CurrentInStack(), 20);
  // A full stack takes nothing, so the answer is false and added is set back to 0.
  EXPECT_FALSE(h.TryAddItem(big, 1, added));
  EXPECT_EQ(added, 0);
  EXPECT_FALSE(h.TryAddItem(wood, 1, added)) << "another kind";
  // A lower bound, not an exact count. Only two calls changed the stack, so a listener must cope
  // with more updates than there were changes.
  EXPECT_GE(updates, 3);

  // Negative amounts never change a holder.
  EXPECT_FALSE(h.TryAddItem(big, -5, added));
  EXPECT_EQ(h.CurrentItem()->CurrentInStack(), 20);
  int removed = 0;
  // Subtracting -4 blindly would add 4 units, so a negative amount must remove nothing.
  h.RemoveFromStack(-4, removed);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(h.CurrentItem()->CurrentInStack(), 20);

  // An empty holder given 0 keeps a stack of 0 and answers false.
  ItemHolder empty;
  EXPECT_FALSE(empty.TryAddItem(wood, 0, added));
  // HasItem is true here, so on its own it does not prove that there is a unit to take.
  ASSERT_TRUE(empty.HasItem());
  EXPECT_EQ(empty.CurrentItem()->CurrentInStack(), 0);
}

TEST_F(ItemsTest, RemoveFromStackEmptiesWhenTakingAll) {
  struct Case { int amount, removed, left; };
  // In the third column -1 means an empty holder. Asking for 7 of 5 removes the 5 that exist,
  // reports 5 and leaves no stack of 0 behind.
  for (Case c : {Case{2, 2, 3}, Case{5, 5, -1}, Case{7, 5, -1}}) {
    ItemHolder h;
    h.TryAddItem(wood, 5);
    int removed = 0;
    h.RemoveFromStack(c.amount, removed);
    EXPECT_EQ(removed, c.removed) << c.amount;
    EXPECT_EQ(h.HasItem() ? h.CurrentItem()->CurrentInStack() : -1, c.left) << c.amount;
  }
}

TEST_F(ItemsTest, CollectionUtilsWorkStrictlyByPosition) {
  auto holders = Holders(3);
  holders[1]->TryAddItem(wood, 4);
  int added = 0;
  // The first holder is empty and still gets 10, before the 4 Wood already started in the second
  // one are topped up with the other 2. Started stacks have no priority.
  CollectionUtils::AddItem(wood, 12, holders, added);
  EXPECT_EQ(added, 12);
  EXPECT_EQ(Count(holders[0]), 10);
  EXPECT_EQ(Count(holders[1]), 6);
  EXPECT_EQ(Count(holders[2]), -1);

  auto mixed = Holders(3);
  mixed[0]->TryAddItem(wood, 3);
  mixed[1]->TryAddItem(stone, 2);
  mixed[2]->TryAddItem(wood, 10);
  int removed = 0;
  // Takes the 3 from the first holder, passes over the Stone, and takes the remaining 5 from the
  // last one, which keeps 5 of its 10.
  CollectionUtils::RemoveItems("Wood", 8, mixed, removed);
  EXPECT_EQ(removed, 8);
  EXPECT_EQ(Count(mixed[0]), -1);
  EXPECT_EQ(Count(mixed[1]), 2);
  EXPECT_EQ(Count(mixed[2]), 5);

  // What does not fit is reported, never invented.
  auto two = Holders(2);
  // Two holders take 2 x 10, so added is 20 and the other 5 are left for the caller to deal with.
  CollectionUtils::AddItem(wood, 25, two, added);
  EXPECT_EQ(added, 20);
  // added still holds 20 from the call before, so the 0 checked next must have been written by
  // this call.
  CollectionUtils::AddItem(wood, 0, Holders(1), added);
  EXPECT_EQ(added, 0);
}

TEST_F(ItemsTest, StacksOwnTheirPropertiesAndNotifyOnlyTheirHolder) {
  ItemHolder a, b;
  a.TryAddItem(axe, 1);
  b.TryAddItem(axe, 1);
  int aUpdates = 0, bUpdates = 0;
  a.Updated.AddListener([&](ItemHolder&) { ++aUpdates; });
  b.Updated.AddListener([&](ItemHolder&) { ++bUpdates; });
  // A plain pointer into the stack's own property, to be used only while that stack exists.
  ItemProperty::Value* d = a.CurrentItem()->GetPropertyValue("Durability");
  ASSERT_NE(d, nullptr);
  d->SetValue(ItemProperty::Type::Float, ItemProperty::Float{10, 50});
  EXPECT_EQ(aUpdates, 1);
  EXPECT_EQ(bUpdates, 0);
  // Both stacks were made from the same axe data. The change to 10 must reach neither the other
  // stack nor the data they came from, or one worn axe would wear them all.
  EXPECT_FLOAT_EQ(b.CurrentItem()->GetPropertyValue("Durability")->Float().Current(), 50);
  EXPECT_FLOAT_EQ(axe->PropertyValues()[0]->Float().Current(), 50) << "the template is untouched";
  EXPECT_FLOAT_EQ(d->Float().Ratio(), 0.2f);

  // A holder that let go of a stack no longer hears it.
  auto item = a.CurrentItem();
  a.SetItem(nullptr);
  // Reset after SetItem, so that an update sent by the removal itself is not counted.
  aUpdates = 0;
  item->SetCurrentInStack(1);
  EXPECT_EQ(aUpdates, 0);
}

TEST(ItemPropertyTest, RecordsAndTextForms) {
  // The upper bound is excluded, so 2 to 5 gives 2, 3 or 4. The many draws check the limits, not a
  // particular sequence.
  ItemProperty::RandomInt r{2, 5};
  for (int i = 0; i < 500; ++i) {
    int v = r.RandomValue();
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
  }
  ItemProperty::IntRange range{0, 0, 10};
  // 12 is above the maximum of 10 and is cut down to it.
  range.SetCurrent(12);
  EXPECT_EQ(range.Current(), 10);
  EXPECT_EQ(range.ToString(), "10 / 10");
  EXPECT_EQ(r.ToString(), "2 - 5");
  // A ratio over a default or maximum of 0 is 0.
  EXPECT_EQ((ItemProperty::Int{5, 0}.Ratio()), 0);
  EXPECT_EQ((ItemProperty::Float{5, 0}.Ratio()), 0);
  EXPECT_EQ((ItemProperty::IntRange{0, 0, 0}.Ratio()), 0);

  ItemProperty::Value b("Can Consume", ItemProperty::Type::Bool);
  b.SetInitial(true);
  EXPECT_EQ(b.ToString(), "True");
  ItemProperty::Value s("Consume Sound", ItemProperty::Type::Sound);
  // A Sound property has no value to print, so its text is its own name.
  EXPECT_EQ(s.ToString(), "Consume Sound");

  // Setting: None sends nothing, Sound sends without storing, a wrong kind is refused.
  CaptureLogSink log;
  int sent = 0;
  ItemProperty::Value f("Durability", ItemProperty::Type::Float);
  f.Changed.AddListener([&](ItemProperty::Value&) { ++sent; });
  f.SetValue(ItemProperty::Type::None, false);
  f.SetValue(ItemProperty::Type::Sound, false);
  // The kind says Float but the value is an Int record, so nothing is stored or sent and one error
  // is logged. The single update counted below is the one from Sound.
  f.SetValue(ItemProperty::Type::Float, ItemProperty::Int{3, 3});
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // Stacks depend on this: a change to one stack's copy must not reach whoever listens to the
  // original.
  auto clone = f.GetClone();
  clone->SetValue(ItemProperty::Type::Float, ItemProperty::Float{1, 2});
  EXPECT_EQ(sent, 1) << "a clone has its own listeners";
}

TEST_F(ItemsTest, DescriptionsFillPlaceholdersWithPropertyText) {
  // Both properties have the same name on purpose, which shows that placeholders go by position
  // and not by name.
  auto item = MakeItem("Axe", 0, 1, {Durability(42.5f, 50), Durability(1, 1)});
  // Only positions 0 and 1 exist. 4294967296 is 2 to the power of 32, which would wrap to 0 in 32
  // bits and wrongly pick the first property.
  item->m_Descriptions = {"Durability: {0}", "{1} and {2}", "{99999999999999999999}", "{4294967296}"};
  auto stack = SavableItem::Create(item);
  EXPECT_EQ(stack->GetDescription(0), "Durability: 42.5");
  // There are four descriptions, so 5 and -1 are both out of range and give an empty text.
  EXPECT_EQ(stack->GetDescription(5), "");
  EXPECT_EQ(stack->GetDescription(-1), "");
  // {1} is valid but {2} is not, and one bad placeholder blanks the whole line.
  EXPECT_EQ(stack->GetDescription(1), "");
  // Numbers too long for any integer are refused the same way, without throwing.
  EXPECT_EQ(stack->GetDescription(2), "");
  EXPECT_EQ(stack->GetDescription(3), "");
  EXPECT_TRUE(log.Contains(
      "[SavableItem] - You tried to access a property through the item description, but the property doesn't exist. "
      "The item name is: Axe",
      LogLevel::Error));
}

TEST_F(ItemsTest, UnboundStacksRefusePropertyLookups) {
  auto stack = SavableItem::Create(axe);
  // Puts the stack in the state of one that was deserialized but not yet bound by OnLoad. A lookup
  // then answers false and logs an error.
  stack->MarkUnloaded();
  EXPECT_FALSE(stack->HasProperty("Durability"));
  EXPECT_TRUE(log.Contains("[SavableItem] - This SavableItem is not initialized, probably it was loaded and not "
                           "initialized! (call OnLoad() after loading / deserializing).",
                           LogLevel::Error));
  stack->OnLoad(nullptr);
  EXPECT_TRUE(log.Contains("[SavableItem] - This item couldn't be initialized and will not function properly. The item "
                           "database provided is null!"));
}

class DatabaseTest : public ::testing::Test {
 protected:
  CaptureLogSink log;
  std::vector<std::string> errors;
  // Two kinds of failure are kept apart: broken JSON fails the test right here, while JSON that
  // breaks a database rule returns null and leaves its messages in errors.
  std::shared_ptr<ItemDatabase> Parse(const std::string& text) {
    std::string err;
    auto json = JsonValue::Parse(text, err);
    EXPECT_TRUE(json) << err;
    return json ? ItemDatabase::FromJson(*json, "items.json", errors) : nullptr;
  }
};

TEST_F(DatabaseTest, TheGameDatabaseLoadsWithEveryItemOtherPartsName) {
  // Reads the game's own data and not a test string, so an edit to that data can make this test
  // fail.
  auto db = ItemDatabase::LoadDefault();
  ASSERT_TRUE(db);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // FindItem matches the exact spelling, so renaming one of these items in the data breaks a
  // lookup by its old name.
  for (const char* name : {"Wood", "Log", "Stone", "Axe", "Campfire", "Furnace", "Anvil", "Storage Box", "Wooden Bed",
                           "Sleeping Bag", "Building Plan", "Bone Club", "New_Bow", "Arrow", "Wooden Spear",
                           "Ceiling Light", "Raw Meat", "Cooked Meat", "Iron Ore", "Iron Ingot"}) {
    EXPECT_TRUE(db->FindItem(name)) << name;
  }
  // Ids are dense in database order and every item knows its category.
  auto names = db->GetAllItemNames();
  ASSERT_EQ(static_cast<int>(names.size()), db->GetItemCount());
  // Walks from 0 to the count minus one, so a gap in the ids fails at FindItemById and a different
  // order fails at the name.
  for (int id = 0; id < db->GetItemCount(); ++id) {
    ItemDataPtr item;
    ASSERT_TRUE(db->FindItemById(id, item));
    EXPECT_EQ(item->Name(), names[static_cast<size_t>(id)]);
    EXPECT_FALSE(item->Category().empty());
    EXPECT_TRUE(item->Icon());
  }
  const Recipe* axe = nullptr;
  ASSERT_TRUE(db->FindRecipeByName("Axe", axe));
  EXPECT_EQ(axe->RequiredItems()[0].Name(), "Wood");
  EXPECT_FALSE(db->FindItem("axe")) << "names are case-sensitive";
  // Every placeable is a building piece with a world object; smelting chains end in items.
  for (auto& c : db->Categories())
    for (auto& item : c.Items()) {
      // Properties and filled-in descriptions are asked of a stack, not of the item data, so one
      // is made for each item.
      auto stack = SavableItem::Create(item);
      if (stack->HasProperty("Is Placeable")) {
        EXPECT_TRUE(item->IsBuildable()) << item->Name();
      }
      // GetDescription returns an empty text when a placeholder names no property, so this finds
      // bad placeholders in the real data.
      for (int line = 0; line < static_cast<int>(item->Descriptions().size()); ++line)
        EXPECT_FALSE(stack->GetDescription(line).empty()) << item->Name();
    }
}

TEST_F(DatabaseTest, BrokenDataIsReportedWithFileItemAndField) {
  struct Case {
    const char* items;
    const char* error;
  };
  // Each entry pairs an items array with the complete message it must cause. 2147483648 is one
  // more than the largest 32-bit int, and 1e10 and -1e300 lie far outside that range, so a plain
  // cast would not keep their values.
  const Case cases[] = {
      {R"([{"name":"A","properties":[{"name":"Durability","type":"Flot","default":1}]}])",
       "items.json: item 'A', field 'properties[0].type': unknown property kind 'Flot' of property 'Durability'"},
      {R"([{"name":"A"},{"name":"A"}])", "items.json: item 'A', field 'name': another item already has this name"},
      {R"([{"name":"A","recipe":{"duration":2,"requiredItems":[{"name":"Nope","amount":1}]}}])",
       "items.json: item 'A', field 'recipe.requiredItems[0].name': no item is named 'Nope'"},
      {R"([{"name":"A","properties":[{"name":"Durability","type":"Int","default":5}]}])",
       "items.json: item 'A', field 'properties[0].type': 'Durability' is read as Float, not Int"},
      {R"([{"name":"A","properties":[{"name":"Burn Time","type":"Float","default":5}]}])",
       "items.json: item 'A', field 'properties': 'Burn Time' needs a 'Burn Result'"},
      {R"([{"name":"A","properties":[{"name":"Can Dismantle","type":"Bool"}]}])",
       "items.json: item 'A', field 'properties': an item that can be dismantled needs 'Durability' and a recipe"},
      {R"([{"name":"A","descriptions":["{0}"]}])",
       "items.json: item 'A', field 'descriptions[0]': placeholder {0} names no property"},
      {R"([{"name":"A","stackSize":0}])",
       "items.json: item 'A', field 'stackSize': the stack size must be a whole number of at least 1"},
      // Numbers no int holds are refused, not cast.
      {R"([{"name":"A","descriptions":["{99999999999999999999}"]}])",
       "items.json: item 'A', field 'descriptions[0]': a placeholder's number is too long to name a property"},
      {R"([{"name":"A","stackSize":1e10}])",
       "items.json: item 'A', field 'stackSize': the stack size must be a whole number of at least 1"},
      {R"([{"name":"A","stackSize":2147483648}])",
       "items.json: item 'A', field 'stackSize': the stack size must be a whole number of at least 1"},
      {R"([{"name":"A","recipe":{"duration":-1e300,"requiredItems":[{"name":"A","amount":1}]}}])",
       "items.json: item 'A', field 'recipe.duration': the craft time must be a whole number of seconds, 0 or more"},
      {R"([{"name":"A","properties":[{"name":"Defense","type":"Int","default":1e10}]}])",
       "items.json: item 'A', field 'properties[0].default': property 'Defense' of kind Int needs a whole number"},
  };
  for (const Case& c : cases) {
    // The list belongs to the fixture, so without this a message from an earlier case could
    // satisfy the search below.
    errors.clear();
    auto db = Parse(std::string(R"({"categories":[{"name":"Test","items":)") + c.items + "}]}");
    EXPECT_FALSE(db) << c.items;
    // The expected message only has to be among those reported, so a case may cause further errors
    // as well.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << c.items << "\n got: "
                                                                                << (errors.empty() ? "" : errors[0]);
  }
  errors.clear();
  EXPECT_FALSE(ItemDatabase::Load("/nonexistent/items.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  // The path once, not the file name and then the path again.
  EXPECT_EQ(errors[0], "cannot open '/nonexistent/items.json'");
}

TEST_F(DatabaseTest, GeneratedLootNeverPicksTheLastItem) {
  auto db = Parse(R"({"categories":[{"name":"T","items":[{"name":"A","stackSize":15},{"name":"B"},{"name":"Last"}]}]})");
  ASSERT_TRUE(db);
  ItemToGenerate random{true, "", 1};
  // A fixed seed, so the 200 draws are the same on every run.
  Random::InitState(7);
  for (int i = 0; i < 200; ++i) {
    SavableItemPtr item;
    ASSERT_TRUE(random.TryGenerate(item, db.get()));
    EXPECT_NE(item->Name(), "Last");
    if (item->Name() == "A") {
      // 15 x 0.1 is 1.5, rounded down to 1, and one more makes 2.
      EXPECT_EQ(item->CurrentInStack(), 2);  // floor(15 x 0.1) + 1
    }
  }
  ItemToGenerate named{false, "B", 5};
  SavableItemPtr item;
  ASSERT_TRUE(named.TryGenerate(item, db.get()));
  // 5 were asked for, but B gives no stack size and stacks only to 1, so the count is cut to 1.
  EXPECT_EQ(item->CurrentInStack(), 1);
  EXPECT_FALSE((ItemToGenerate{false, "Missing", 1}.TryGenerate(item, db.get())));
  // item still held the B from the call before, so null here shows that a failed call clears it.
  EXPECT_EQ(item, nullptr);
}

}  // namespace
}  // namespace Thornvale
