#pragma once
// The item shop: rows of items and tools for coins, each bought into the "Inventory"
// collection. Only what the inventory took is paid for: with no room, nothing is charged and
// the player is told why.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class Sprite;
using SpriteRef = std::shared_ptr<const Sprite>;
class Text;
class Transform;
class JsonValue;

struct StoreItems {
  std::string itemName;   // a name of the item database
  SpriteRef itemIcon;
  std::string itemPrice;  // a whole number as text
};
using StoreTools = StoreItems;

// The catalogue file: {"items": [{"name", "price"}...], "tools": [...]}. Errors name the entry.
struct ShopCatalogue {
  std::vector<StoreItems> items, tools;
  static bool FromJson(const JsonValue& root, ShopCatalogue& out, std::vector<std::string>& errors);
  static bool LoadDefault(ShopCatalogue& out, std::vector<std::string>& errors);
};

class ItemShop : public Component {
 public:
  static constexpr const char* kNotEnough = "Not Enough Gems";
  static constexpr int kRecipePrice = 50;

  std::vector<StoreItems> items;
  TemplateRef itemPrefab;
  Ref<Transform> itemParent;
  std::vector<StoreTools> tools;
  TemplateRef toolPrefab;
  Ref<Transform> toolParent;
  Ref<Text> coinText, gemsText;
  // One line telling the player what the last purchase did.
  Ref<Text> statusText;
  // Refreshes other coin read-outs after a purchase (the menu's, the HUD's).
  std::function<void()> onBalanceChanged;

  static ItemShop* instance() { return s_Instance.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadStoreData();
  // Buys one `itemName` for the price text `pr` (not a whole number: free). Answers whether the
  // item was added.
  bool PurchaseItem(const std::string& itemName, const std::string& pr);
  // The recipe buttons' purchase: one item for 50 coins.
  bool PurchaseItem(const std::string& itemName);
  void updateCoins();

  // "12" -> 12; anything that is not a whole number, 0.
  static int Price(const std::string& text);
  // The shop's own rule, also used where no shop screen exists (the recipe buttons in play).
  static bool Buy(const std::string& itemName, int price, std::string& outcome);

 private:
  void AddRows(const std::vector<StoreItems>& list, const TemplateRef& prefab, Transform* parent);
  void Tell(const std::string& text);
  static inline Ref<ItemShop> s_Instance;
};

}  // namespace Thornvale
