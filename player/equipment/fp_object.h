#pragma once
// A held first-person object (an axe, a bow, a gun, a torch) under the player's first-person rig.
// The equipment manager draws and holsters it; while drawn it stands for one inventory stack.
#include <string>

#include "core/entity_behaviour.h"
#include "core/message.h"
#include "items/savable_item.h"

namespace Thornvale {

class FPObject : public PlayerBehaviour {
 public:
  static constexpr const char* kDurability = "Durability";

  Message<> Draw;
  Message<> Holster;
  bool IsEnabled = false;
  SavableItemPtr CorrespondingItem;
  float LastDrawTime = 0;
  std::string m_ObjectName = "Unnamed";
  int m_TargetFOV = 45;

  virtual void On_Draw(SavableItemPtr item);
  virtual void On_Holster();

  ItemProperty::Value* Durability() const { return m_Durability; }

 protected:
  // Takes one point of "Durability" off `item` (when it has it) and, once nothing is left, takes
  // that very stack out of the player's hands and collections. A stack other than the one in hand
  // is never touched by mistake.
  void WearOut(const SavableItemPtr& item);

  ItemProperty::Value* m_Durability = nullptr;
};

}  // namespace Thornvale
