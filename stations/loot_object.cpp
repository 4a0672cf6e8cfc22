/*
 * Fills a container's slots, opens it through the inventory controller and swings its lid. Start
 * builds the slots, then either loads them under a claimed name or generates them from the initial
 * items. Opening goes through OpenLootContainer's Try; after that the box waits for the inventory
 * state to report closed before it lets the lid fall. The state listener stays registered, so
 * m_IsOpen is what tells this box's closing from that of another screen.
 */
#include "stations/loot_object.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "core/game_save.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "stations/storage_names.h"

namespace Thornvale {

void LootObject::Start() {
  Spawned = false;
  m_ItemHolders.clear();
  if (StorageSave) {
    // The holders have to exist before LoadGame, which walks this list and creates none itself.
    for (int i = 0; i < kStoredSlots; ++i) m_ItemHolders.push_back(std::make_shared<ItemHolder>());
    m_SaveName = StorageNames::Claim("Storage Box", "Storage", m_SaveName.empty() ? gameObject()->name() : m_SaveName, this);
    gameObject()->SetName(m_SaveName);
    LoadGame();
    GameSave::Writers().AddListener(this, &LootObject::SaveGame);
  } else {
    for (int i = 0; i < std::max(0, m_Capacity); ++i) m_ItemHolders.push_back(std::make_shared<ItemHolder>());
    Generate();
  }
}

void LootObject::OnDestroy() {
  if (!m_SaveName.empty()) StorageNames::Release(m_SaveName, this);
}

void LootObject::Generate() {
  // Slot i is filled from entry i: with eight slots and three entries, slots 3 to 7 are left
  // alone.
  for (size_t i = 0; i < m_ItemHolders.size() && i < m_InitialItems.size(); ++i) {
    // What the player left in the crate stays; only emptied slots are filled again.
    if (m_ItemHolders[i]->HasItem()) continue;
    SavableItemPtr item;
    if (m_InitialItems[i].TryGenerate(item)) m_ItemHolders[i]->SetItem(item);
  }
}

void LootObject::OnInteract(PlayerEventHandler*) {
  if (!isActiveAndEnabled()) return;
  InventoryController* inventory = InventoryController::Instance();
  if (!inventory || !inventory->OpenLootContainer.Try(this)) return;
  m_IsOpen = true;
  if (m_Cover) {
    // An earlier swing has to end first, or two coroutines would pull m_CurrentRotation towards
    // different targets.
    StopAllCoroutines();
    StartCoroutine(C_MoveLid(m_OpenRotation), "C_MoveLid");
    StartCoroutine(C_Respawn(), "C_Respawn");
    OnLoot.Invoke();
  }
  // One listener for the box's whole life, however often it is opened.
  if (!m_Listening) {
    inventory->State.AddChangeListener(this, &LootObject::OnChanged_InventoryState);
    m_Listening = true;
  }
}

void LootObject::OnChanged_InventoryState() {
  InventoryController* inventory = InventoryController::Instance();
  if (m_IsOpen && inventory && inventory->IsClosed()) Close();
}

void LootObject::Close() {
  m_IsOpen = false;
  if (!m_Cover) return;
  StopAllCoroutines();
  StartCoroutine(C_MoveLid(m_ClosedRotation), "C_MoveLid");
}

Task LootObject::C_MoveLid(float target) {
  // The easing closes in on the target without landing on it, so the swing ends once it is within
  // 0.1 degrees.
  while (std::fabs(m_CurrentRotation - target) > 0.1f) {
    // Moves a share of the remaining gap: at speed 6 and a 0.05 s frame that is 0.3, so a lid
    // opening to 60 goes 0, 18, 30.6. The clamp keeps a long frame from overshooting.
    m_CurrentRotation += (target - m_CurrentRotation) * std::clamp(Time::deltaTime() * m_OpenSpeed, 0.f, 1.f);
    if (m_Cover) m_Cover->SetLocalRotation(Quaternion::Euler(m_CurrentRotation, 0, 0));
    co_await NextFrame{};
  }
}

Task LootObject::C_Respawn() {
  // A stored box keeps what the player put in it; only crates come back.
  if (!RespawnAktif || StorageSave) co_return;
  co_await WaitForSeconds{kRespawnDelay};
  Spawned = false;
  Generate();
}

void LootObject::SaveGame() {
  if (!StorageSave) return;
  for (size_t i = 0; i < m_ItemHolders.size(); ++i) {
    std::string index = std::to_string(i);
    const ItemHolderPtr& h = m_ItemHolders[i];
    if (h->HasItem() && h->CurrentItem()->CurrentInStack() > 0) {
      Prefs::SetString(m_SaveName + "Storage_" + index, h->CurrentItem()->Name());
      Prefs::SetInt(m_SaveName + "StorageAmount_" + index, h->CurrentItem()->CurrentInStack());
    } else {
      // An emptied slot must lose its old keys, or the next load would bring the removed item
      // back.
      Prefs::DeleteKey(m_SaveName + "Storage_" + index);
      Prefs::DeleteKey(m_SaveName + "StorageAmount_" + index);
    }
  }
  Log::Debug("Storage Is Save...............", this);
}

void LootObject::LoadGame() {
  auto db = GameController::ItemDatabase();
  if (!db) return;
  for (size_t i = 0; i < m_ItemHolders.size(); ++i) {
    std::string index = std::to_string(i);
    ItemDataPtr data;
    if (db->FindItemByName(Prefs::GetString(m_SaveName + "Storage_" + index), data))
      m_ItemHolders[i]->SetItem(SavableItem::Create(data, Prefs::GetInt(m_SaveName + "StorageAmount_" + index)));
  }
}

}  // namespace Thornvale
