#pragma once
// Takes every craft request of the game (the inventory controller's CraftItem attempt), pays it
// from the inventory at once and runs the requests one after another, first in, first out. The
// requests still waiting or running are saved with the game and come back on continue.
#include <vector>

#include "crafting/craft_data.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class ItemContainer;
class QueueElement;

class CraftingQueue : public Component {
 public:
  static constexpr const char* kNoInventoryError = "The inventory is not assigned as a reference in the inspector!";

  Ref<ItemContainer> m_Inventory;
  TemplateRef m_QueueElementTemplate;  // builds one entry: a QueueElement on its root
  Ref<Transform> m_QueueParent;
  int m_MaxElements = 8;

  bool Try_CraftItem(const CraftData& craftData);
  void StartNext();
  void On_CraftingCanceled(QueueElement* element);

  // Running first, then waiting from oldest to newest.
  std::vector<QueueElement*> Elements() const;
  QueueElement* ActiveElement() const { return m_ActiveElement.get(); }
  // Whether the inventory holds what `amount` units of the item take.
  bool CanPay(const CraftData& craftData) const;

  void SaveGame();
  void LoadGame();

  void Start() override;

 private:
  QueueElement* Spawn(const CraftData& craftData, bool paid);
  void Run(QueueElement* element);
  void On_ElementComplete();
  int CountActive() const;

  std::vector<Ref<QueueElement>> m_Queue;  // newest at the front, next to run at the back
  Ref<QueueElement> m_ActiveElement;
};

}  // namespace Thornvale
