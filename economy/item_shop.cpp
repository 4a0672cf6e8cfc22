/*
 * Fills the shop screen with rows and sells what they list for coins. A catalogue is parsed into
 * plain lists, AddRows turns each entry into a row whose button calls PurchaseItem, and both
 * PurchaseItem forms end in Buy, which holds the whole rule of sale. Buy is static and touches no
 * screen: it reports through its result and the outcome text, and the callers show that text and
 * refresh the balances.
 */
#include "economy/item_shop.h"

#include <charconv>

#include "economy/store_script_handler.h"
#include "economy/stored_inventory.h"
#include "inventory/inventory_controller.h"
#include "platform/data/json.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {
constexpr const char* kCollection = "Inventory";

// A missing list is accepted as empty. A bad entry is noted and skipped, not fatal, so one pass
// reports all the nameless entries while the good ones still reach out. Entries are appended; out
// is not cleared first.
bool ReadList(const JsonValue& list, const char* what, std::vector<StoreItems>& out, std::vector<std::string>& errors) {
  if (list.isNull()) return true;
  if (!list.isArray()) {
    errors.push_back(std::string("\"") + what + "\" must be a list");
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const JsonValue& e = list[i];
    const std::string name = e["name"].asString("");
    if (name.empty()) {
      errors.push_back(std::string(what) + " entry " + std::to_string(i + 1) + " has no \"name\"");
      ok = false;
      continue;
    }
    // Prices are text in the catalogue (a number is taken too).
    std::string price = e["price"].isNumber() ? std::to_string(e["price"].asInt()) : e["price"].asString("0");
    // The catalogue carries no icons, so the sprite stays null and AddRows leaves the one from the
    // row's template.
    out.push_back({name, nullptr, price});
  }
  return ok;
}
}  // namespace

bool ShopCatalogue::FromJson(const JsonValue& root, ShopCatalogue& out, std::vector<std::string>& errors) {
  if (!root.isObject()) {
    errors.push_back("the shop catalogue must be an object with \"items\" and \"tools\"");
    return false;
  }
  // Both lists are read before the results are combined. Joining the calls directly with && would
  // skip the tools, and their errors, once the items had failed.
  const bool items = ReadList(root["items"], "items", out.items, errors);
  const bool tools = ReadList(root["tools"], "tools", out.tools, errors);
  return items && tools;
}

bool ShopCatalogue::LoadDefault(ShopCatalogue& out, std::vector<std::string>& errors) {
  std::string error;
  const std::string path = Paths::DataAsset("shop.json");
  auto root = JsonValue::LoadFile(path, error, 1u << 20);
  if (!root) {
    errors.push_back(path + ": " + error);
    return false;
  }
  return FromJson(*root, out, errors);
}

void ItemShop::Awake() { s_Instance = this; }

void ItemShop::OnDestroy() {
  if (s_Instance.get() == this) s_Instance = nullptr;
}

// Reads no catalogue itself: items and tools must be filled before Start, or the shop comes up
// without rows.
void ItemShop::Start() {
  LoadStoreData();
  updateCoins();
}

int ItemShop::Price(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Requiring ptr to reach the end refuses "12a", which from_chars would read as 12. A number too
  // large for int also gives 0.
  return ec == std::errc() && ptr == end ? value : 0;
}

void ItemShop::AddRows(const std::vector<StoreItems>& list, const TemplateRef& prefab, Transform* parent) {
  if (!prefab || !parent) return;
  Ref<ItemShop> self(this);
  for (const StoreItems& entry : list) {
    GameObject* row = scene()->Instantiate(*prefab, parent);
    Transform* t = row->transform();
    // Children are found by position: name 0, icon 1, price 2. A shorter row is reported and stays
    // in the scene without a click handler.
    if (t->childCount() < 3) {
      Log::Error("A shop row needs a name, an icon and a price.", row);
      continue;
    }
    Text* name = t->GetChild(0)->gameObject()->GetComponent<Text>();
    if (name) name->SetText(entry.itemName);
    if (Image* icon = t->GetChild(1)->gameObject()->GetComponent<Image>(); icon && entry.itemIcon) icon->sprite = entry.itemIcon;
    if (Text* price = t->GetChild(2)->gameObject()->GetComponent<Text>()) price->SetText("$" + entry.itemPrice);
    if (Button* button = row->GetComponent<Button>()) {
      // The item bought is the one the label names at the moment of the click; the entry's own
      // name serves only when there is no label. The price is copied now and does not follow later
      // changes to the row.
      Ref<Text> shown(name);
      const std::string fallback = entry.itemName, pr = entry.itemPrice;
      button->onClick.AddListener([self, shown, fallback, pr] {
        if (self) self->PurchaseItem(shown ? shown->text() : fallback, pr);
      });
    }
  }
}

// Adds rows without removing earlier ones, so a second call shows every entry twice.
void ItemShop::LoadStoreData() {
  AddRows(items, itemPrefab, itemParent.get());
  AddRows(tools, toolPrefab, toolParent.get());
}

// Sets outcome on every path, so callers can show it without checking the result. Having exactly
// the price is enough.
bool ItemShop::Buy(const std::string& itemName, int price, std::string& outcome) {
  const int coins = StoreScriptHandler::Coins();
  if (coins < price) {
    Log::Info(kNotEnough);
    outcome = "Not enough coins for " + itemName + " (" + std::to_string(price) + ").";
    return false;
  }
  // In play the item goes into the inventory itself; on the menu into the stored one.
  InventoryController* inventory = InventoryController::Instance();
  // Starts at 0 so that an add which reports nothing counts as no room, and the coins stay
  // untouched.
  int added = 0;
  if (inventory)
    inventory->AddItemToCollection(itemName, 1, kCollection, added);
  else
    added = StoredInventory::Add(itemName, 1);
  if (added <= 0) {
    // Nothing was taken, so nothing is paid.
    outcome = "No room in the inventory for " + itemName + ".";
    Log::Info(outcome);
    return false;
  }
  // Payment follows the number actually added: 120 coins, a price of 50 and one item leave 70.
  StoreScriptHandler::SetCoins(coins - price * added);
  outcome = "Bought " + itemName + " for " + std::to_string(price) + " coins.";
  Log::Info(outcome);
  return true;
}

bool ItemShop::PurchaseItem(const std::string& itemName, const std::string& pr) {
  std::string outcome;
  const bool bought = Buy(itemName, Price(pr), outcome);
  Tell(outcome);
  // Runs after refused purchases as well.
  updateCoins();
  return bought;
}

bool ItemShop::PurchaseItem(const std::string& itemName) {
  std::string outcome;
  const bool bought = Buy(itemName, kRecipePrice, outcome);
  Tell(outcome);
  updateCoins();
  return bought;
}

void ItemShop::Tell(const std::string& text) {
  if (statusText) statusText->SetText(text);
}

void ItemShop::updateCoins() {
  if (coinText) coinText->SetText(std::to_string(StoreScriptHandler::Coins()));
  if (gemsText) gemsText->SetText(std::to_string(StoreScriptHandler::Gems()));
  // Also called from Start, so a listener must cope with an unchanged balance. It must not call
  // updateCoins itself, or the two would call each other without end.
  if (onBalanceChanged) onBalanceChanged();
}

}  // namespace Thornvale
