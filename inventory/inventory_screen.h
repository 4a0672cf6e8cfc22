#pragma once
// The inventory screen as a tree of scene objects: the inventory grid, the equipment slots and a
// loot area in one window that opens with the inventory, and the always-visible hotbar. The
// gameplay scene builds it under its canvas.
#include <string>
#include <vector>

#include "platform/scene/template.h"

namespace Thornvale {

class Transform;
class GameObject;
class ItemContainer;
class InventoryController;
class GUIController;
class ItemDragHandler;
class Window;
class Button;

struct EquipmentSlotSpec {
  std::string name;      // container name, also the stored equipment index order
  std::string category;  // the item category the slot takes
};

struct InventoryScreen {
  GameObject* root = nullptr;
  InventoryController* controller = nullptr;
  GUIController* gui = nullptr;
  ItemDragHandler* dragHandler = nullptr;
  Window* window = nullptr;
  // On the inventory grid's panel; whoever owns the screen binds it to closing the inventory.
  Button* closeButton = nullptr;
  ItemContainer* inventory = nullptr;
  ItemContainer* hotbar = nullptr;
  ItemContainer* loot = nullptr;
  std::vector<ItemContainer*> equipment;

  static const std::vector<EquipmentSlotSpec>& DefaultEquipment();
  // The look of one slot: background, icon, "x{count}" text and durability bar.
  static TemplateRef SlotTemplate(float size = 90);
  // Builds the screen under `parent` (which should be on a canvas). The controller's tuning
  // (database, sizes) may be changed until the scene wakes the tree.
  static InventoryScreen Build(Transform* parent, const std::vector<EquipmentSlotSpec>& equipment = DefaultEquipment());
};

}  // namespace Thornvale
