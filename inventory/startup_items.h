#pragma once
// The items a new game starts with.
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace Thornvale {

struct ItemToAdd {
  std::string m_Name;
  int m_Count = 1;
};

class StartupItems : public Component {
 public:
  std::vector<ItemToAdd> m_InventoryItems;
  std::vector<ItemToAdd> m_HotbarItems;
  static inline Ref<StartupItems> instance;

  // Adds the lists, only to a game that was never saved and only once.
  void AddStartingItems();

  void Awake() override;
  void Start() override;

 private:
  bool m_Added = false;
};

}  // namespace Thornvale
