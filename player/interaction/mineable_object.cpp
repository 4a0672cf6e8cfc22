/*
 * Turns tool hits into damage and loot, and swaps the object for its remains when its health runs
 * out. OnToolHit checks the tool's purpose, then runs ReceiveDamage and GiveLootToPlayer;
 * DestroyObject can run within the first of these, so the final blow still gives loot.
 */
#include "player/interaction/mineable_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/level_events.h"
#include "inventory/message_displayer.h"
#include "items/item_database.h"
#include "platform/math/random.h"
#include "platform/scene/scene.h"
#include "platform/text/format.h"
#include "player/interaction/item_pickup.h"
#include "player/interaction/player_inventory.h"

namespace Thornvale {

void LootItem::AddToInventory(int& added, float amountFactor) {
  added = 0;
  const int v = Random::RangeInt(m_MinAmount, m_MaxAmount);
  // Rounding up keeps weak tools useful: 3 drawn at a factor of 0.5 gives 2, while a factor of 0
  // gives nothing.
  const int count = static_cast<int>(std::ceil(static_cast<float>(v) * amountFactor));
  if (count >= 1) added = PlayerInventory::Add(m_ItemName, count);
}

GameObject* LootItem::CreatePickup(Vector3 position, Quaternion rotation) {
  const ItemDatabase* database = PlayerInventory::Database();
  ItemDataPtr data;
  if (!database || !database->FindItemByName(m_ItemName, data) || !data->WorldObject()) return nullptr;
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  GameObject* go = scene->Instantiate(*data->WorldObject(), position, rotation);
  if (ItemPickup* pickup = go->GetComponentInChildren<ItemPickup>(true))
    pickup->ItemToAdd = SavableItem::Create(data, Random::RangeInt(m_MinAmount, m_MaxAmount));
  return go;
}

void MineableObject::OnToolHit(const std::vector<ToolPurpose>& toolPurposes, float damage, float efficiency) {
  if (m_Destroyed) return;
  if (std::find(toolPurposes.begin(), toolPurposes.end(), m_RequiredToolPurpose) == toolPurposes.end()) return;
  ReceiveDamage(damage);
  if (!m_Loot.empty()) GiveLootToPlayer(efficiency);
}

void MineableObject::ReceiveDamage(float damage) {
  if (m_Destroyed) return;
  // Resistance is the share of damage ignored: at 0.5 a hit of 20 costs 10 health.
  m_CurrentHealth -= (1.f - m_Resistance) * damage;
  if (m_CurrentHealth < std::numeric_limits<float>::min()) DestroyObject();
}

void MineableObject::GiveLootToPlayer(float amountFactor) {
  float total = 0;
  for (const LootItem& loot : m_Loot) total += std::max(0.f, loot.m_SpawnChance);
  // Nothing can be chosen when no entry has any weight.
  if (total <= 0) return;

  // Walks the weights, subtracting each one passed. With weights 1 and 3, a pick of 2.5 passes the
  // first, leaves 1.5 and lands in the second. A pick equal to the total keeps the last entry with
  // weight.
  float pick = Random::RangeFloat(0.f, total);
  LootItem* chosen = nullptr;
  for (LootItem& loot : m_Loot) {
    const float weight = std::max(0.f, loot.m_SpawnChance);
    if (weight <= 0) continue;
    chosen = &loot;
    if (pick < weight) break;
    pick -= weight;
  }
  if (!chosen) return;

  int added = 0;
  chosen->AddToInventory(added, amountFactor);
  if (added >= 1) LevelEvents::Report(LevelEvents::Kind::Gather, chosen->m_ItemName, added);
  if (m_ShowGatherMessage && added >= 1)
    if (MessageDisplayer* messages = MessageDisplayer::Instance())
      messages->PushMessage(Format(kGatherMessage, m_LootNameColor.ToHex(false), chosen->m_ItemName, added),
                            m_MessageColor);
}

void MineableObject::DestroyObject() {
  if (m_Destroyed) return;
  // Set before any listener runs, so damage dealt from a callback cannot destroy the object twice.
  m_Destroyed = true;
  if (m_DestroyedObject)
    if (Scene* s = scene()) {
      Transform* t = transform();
      // The offset is turned with the object, so the remains keep their place relative to it at
      // any rotation.
      s->Instantiate(*m_DestroyedObject, t->position() + t->rotation() * m_DestroyedObjectOffset, t->rotation());
    }
  gameObject()->SetActive(false);
  onDestroy.Invoke();
  Destroyed.Send();
  // Anything that is not a MineableTree is reported as mined rock, including a plain
  // MineableObject.
  LevelEvents::Report(dynamic_cast<MineableTree*>(this) ? LevelEvents::Kind::Chop : LevelEvents::Kind::Mine,
                      dynamic_cast<MineableTree*>(this) ? "Tree" : "Rock");
}

}  // namespace Thornvale
