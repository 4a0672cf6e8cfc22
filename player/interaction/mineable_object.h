#pragma once
// Trees and rocks that tools wear down: every good hit gives loot, and at no health left the
// object is replaced by its remains (a stump, rubble).
#include <string>
#include <vector>

#include "core/message.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"
#include "platform/ui/ui_event.h"
#include "player/interaction/tool_purpose.h"

namespace Thornvale {

class LootItem {
 public:
  std::string m_ItemName;
  float m_SpawnChance = 1.f;  // weight among the object's loot
  int m_MinAmount = 1;
  int m_MaxAmount = 2;  // exclusive

  // Draws m_MinAmount <= v < m_MaxAmount and adds ceil(v × amountFactor) units to the inventory.
  void AddToInventory(int& added, float amountFactor);
  // Spawns the item's world object carrying a stack of the drawn amount (null without one).
  GameObject* CreatePickup(Vector3 position, Quaternion rotation);
};

class MineableObject : public Component {
 public:
  static constexpr const char* kGatherMessage = "Gathered <color={0}>{1}</color> x {2}";

  Message<> Destroyed;
  ToolPurpose m_RequiredToolPurpose = ToolPurpose::CutWood;
  float m_Resistance = 0.5f;
  TemplateRef m_DestroyedObject;
  Vector3 m_DestroyedObjectOffset;
  std::vector<LootItem> m_Loot;
  LootItem m_Lootmm;
  bool m_ShowGatherMessage = true;
  Color m_MessageColor{0.5f, 0.5f, 0.5f, 1};
  Color m_LootNameColor{1, 0.922f, 0.016f, 1};
  float m_CurrentHealth = 100.f;
  UIEvent<> onDestroy;

  float Health() const { return m_CurrentHealth; }

  // A tool of the wrong purpose does nothing; a good hit damages and gives loot.
  void OnToolHit(const std::vector<ToolPurpose>& toolPurposes, float damage, float efficiency);
  void ReceiveDamage(float damage);
  void GiveLootToPlayer(float amountFactor);
  void DestroyObject();

 private:
  bool m_Destroyed = false;
};

class MineableStone : public MineableObject {};
class MineableTree : public MineableObject {};

}  // namespace Thornvale
