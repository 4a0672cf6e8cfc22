#pragma once
// The crafting screen: a panel beside the inventory grid while the inventory is open, with the
// category tabs, the recipe buttons, the recipe panel and the queue of running crafts.
namespace Thornvale {

class CraftingList;
class CraftingMenu;
class CraftingQueue;
class GameObject;
class RecipeInspector;
struct InventoryScreen;

struct CraftingScreen {
  GameObject* root = nullptr;
  CraftingMenu* menu = nullptr;
  CraftingList* list = nullptr;
  RecipeInspector* inspector = nullptr;
  CraftingQueue* queue = nullptr;

  // Adds the screen to a built inventory screen (before its scene wakes it).
  static CraftingScreen Build(const InventoryScreen& screen);
};

}  // namespace Thornvale
