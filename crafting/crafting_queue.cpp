/*
 * Accepts craft requests, turns each into a queue element and keeps one of them running. A request
 * passes the limit and the payment check in Try_CraftItem, then Spawn builds its element and
 * either runs it or puts it in the waiting list. Completing or cancelling the running element
 * leads to StartNext, which takes the oldest one waiting. Saving writes the elements in running
 * order, and loading feeds them back through Spawn in that same order.
 */
#include "crafting/crafting_queue.h"

#include <algorithm>

#include "core/game_controller.h"
#include "core/game_save.h"
#include "crafting/queue_element.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "items/item_database.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

void CraftingQueue::Start() {
  if (!m_Inventory) {
    Log::Error(kNoInventoryError, this);
    return;
  }
  if (InventoryController* inventory = InventoryController::Instance())
    inventory->CraftItem.SetTryer(this, &CraftingQueue::Try_CraftItem);
  // Loads before registering the save writer: a save made while the queue was still empty would
  // delete the stored entries.
  LoadGame();
  GameSave::Writers().AddListener(this, &CraftingQueue::SaveGame);
}

int CraftingQueue::CountActive() const {
  int n = m_ActiveElement ? 1 : 0;
  for (const auto& e : m_Queue)
    if (e) ++n;
  return n;
}

bool CraftingQueue::CanPay(const CraftData& craftData) const {
  if (!craftData.Result || !craftData.Result->GetRecipe() || craftData.Amount < 1 || !m_Inventory) return false;
  // The need grows with the amount: a recipe taking 3 of a material needs 15 of it for 5 units.
  for (const RequiredItem& req : craftData.Result->GetRecipe()->RequiredItems())
    if (m_Inventory->GetItemCount(req.Name()) < req.Amount() * craftData.Amount) return false;
  return true;
}

bool CraftingQueue::Try_CraftItem(const CraftData& craftData) {
  // The running element counts too, so a limit of 8 means one running and seven waiting.
  if (m_MaxElements <= CountActive()) return false;
  // Every request is paid before it is queued; one the inventory cannot pay is refused.
  if (!CanPay(craftData)) return false;
  return Spawn(craftData, false) != nullptr;
}

QueueElement* CraftingQueue::Spawn(const CraftData& craftData, bool paid) {
  if (!m_QueueElementTemplate || !*m_QueueElementTemplate) return nullptr;
  Transform* parent = m_QueueParent ? m_QueueParent.get() : transform();
  GameObject* go = scene()->Instantiate(*m_QueueElementTemplate, parent);
  go->transform()->SetAsFirstSibling();
  go->SetActive(true);
  auto* element = go->GetComponent<QueueElement>();
  if (!element) {
    scene()->Destroy(go);
    return nullptr;
  }
  element->Initialize(craftData, m_Inventory, paid);
  element->Cancel.AddListener(this, &CraftingQueue::On_CraftingCanceled);
  if (!m_ActiveElement)
    Run(element);
  else
    m_Queue.insert(m_Queue.begin(), Ref<QueueElement>(element));
  return element;
}

void CraftingQueue::Run(QueueElement* element) {
  m_ActiveElement.Reset(element);
  // The active element and the Complete listener are in place before crafting starts, so even an
  // immediate completion would find both.
  element->Complete.AddListener(this, &CraftingQueue::On_ElementComplete);
  element->StartCrafting();
}

void CraftingQueue::On_ElementComplete() {
  m_ActiveElement.Reset();
  StartNext();
}

void CraftingQueue::StartNext() {
  // Entries whose element was destroyed go first, so the one taken from the back is alive.
  std::erase_if(m_Queue, [](const Ref<QueueElement>& e) { return !e; });
  if (m_Queue.empty()) return;
  QueueElement* next = m_Queue.back().get();
  m_Queue.pop_back();
  Run(next);
}

void CraftingQueue::On_CraftingCanceled(QueueElement* element) {
  std::erase_if(m_Queue, [element](const Ref<QueueElement>& e) { return !e || e.get() == element; });
  // Cancelling a waiting element only removes it; the running one carries on.
  if (m_ActiveElement.get() == element) {
    m_ActiveElement.Reset();
    StartNext();
  }
}

std::vector<QueueElement*> CraftingQueue::Elements() const {
  std::vector<QueueElement*> out;
  if (m_ActiveElement) out.push_back(m_ActiveElement.get());
  for (auto it = m_Queue.rbegin(); it != m_Queue.rend(); ++it)
    if (*it) out.push_back(it->get());
  return out;
}

void CraftingQueue::SaveGame() {
  int old = Prefs::GetInt("CraftQueueCount");
  std::vector<QueueElement*> elements = Elements();
  int n = 0;
  for (QueueElement* e : elements) {
    // Skipped elements use up no number, so the saved indices have no gaps. With 5 entries stored
    // before and 3 now, keys 0 to 2 are rewritten and the loop below deletes 3 and 4.
    if (e->AmountRemained() <= 0 || !e->GetCraftData().Result) continue;
    std::string index = std::to_string(n++);
    Prefs::SetString("CraftQueueItem_" + index, e->GetCraftData().Result->Name());
    Prefs::SetInt("CraftQueueAmount_" + index, e->AmountRemained());
  }
  for (int i = n; i < old; ++i) {
    Prefs::DeleteKey("CraftQueueItem_" + std::to_string(i));
    Prefs::DeleteKey("CraftQueueAmount_" + std::to_string(i));
  }
  Prefs::SetInt("CraftQueueCount", n);
}

void CraftingQueue::LoadGame() {
  auto db = GameController::ItemDatabase();
  if (!db) return;
  int count = Prefs::GetInt("CraftQueueCount");
  for (int i = 0; i < count; ++i) {
    std::string index = std::to_string(i);
    ItemDataPtr data;
    int amount = Prefs::GetInt("CraftQueueAmount_" + index);
    if (amount < 1 || !db->FindItemByName(Prefs::GetString("CraftQueueItem_" + index), data)) continue;
    // Goes around Try_CraftItem, so neither the limit nor the inventory is checked; the element is
    // marked as paid because its materials were taken when it was first queued. Saved A, B, C
    // gives A running and B next.
    Spawn(CraftData{data, amount}, true);
  }
}

}  // namespace Thornvale
