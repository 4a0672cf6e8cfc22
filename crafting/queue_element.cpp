/*
 * A request goes from Initialize through StartCrafting into the coroutine C_Craft, which times one
 * unit, retries TryDeliver until that unit is stored, and repeats. m_AmountToCraftRemained ties
 * the steps together: each delivery lowers it by one, so it both ends the loop and tells
 * CancelCrafting how many units to refund. Finishing and cancelling each send a message and then
 * destroy the game object, and m_Finished makes any later cancel do nothing.
 */
#include "crafting/queue_element.h"

#include <cmath>

#include "core/game_controller.h"
#include "core/level_events.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/message_displayer.h"
#include "items/item_database.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/text/format.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {

// Gives `amount` of an item back to the player: the inventory first, then the hotbar, then at
// his feet, so nothing he paid with is lost.
void GiveBack(const ItemDataPtr& data, int amount, ItemContainer* inventory) {
  if (!data || amount <= 0) return;
  int added = 0;
  if (inventory) inventory->TryAddItem(data, amount, added);
  amount -= added;
  InventoryController* controller = InventoryController::Instance();
  if (amount > 0 && controller) {
    int toHotbar = 0;
    controller->AddItemToCollection(data->Name(), amount, "Hotbar", toHotbar);
    amount -= toHotbar;
  }
  // Each drop holds at most one stack: 25 left over with a stack size of 10 fall as 10, 10 and 5.
  // The lower bound of 1 keeps a stack size of 0 from looping forever, and a refused drop ends the
  // loop.
  while (amount > 0 && controller) {
    int stack = std::min(amount, std::max(1, data->StackSize()));
    if (!controller->Try_DropItem(SavableItem::Create(data, stack))) break;
    amount -= stack;
  }
  if (amount > 0 && MessageDisplayer::Instance())
    MessageDisplayer::Instance()->PushMessage(Format(QueueElement::kNoRoomMessage, data->DisplayName()));
}

}  // namespace

// Only the first call with a craftable result takes effect. After an early return m_Initialized
// stays false, so StartCrafting does nothing either.
void QueueElement::Initialize(const CraftData& craftData, ItemContainer* inventory, bool paid) {
  if (m_Initialized || !craftData.Result || !craftData.Result->GetRecipe()) return;
  m_CraftData = craftData;
  m_Result = craftData.Result;
  m_Inventory.Reset(inventory);
  // The whole order is paid up front: 3 units that need 2 of a material take 6 at once.
  if (!paid && inventory)
    for (const RequiredItem& req : m_Result->GetRecipe()->RequiredItems())
      inventory->RemoveItems(req.Name(), craftData.Amount * req.Amount());
  if (m_Icon) m_Icon->sprite = m_Result->Icon();
  m_AmountToCraftRemained = craftData.Amount;
  ShowTime(static_cast<float>(m_Result->GetRecipe()->Duration()));
  if (m_ProgressBar) m_ProgressBar->SetFillAmount(0);
  m_Initialized = true;
}

void QueueElement::ShowTime(float seconds) {
  if (!m_RemainedTime) return;
  if (m_WaitingForRoom)
    m_RemainedTime->SetText(Format("Inventory full (x{0})", m_AmountToCraftRemained));
  else
    m_RemainedTime->SetText(Format("{0}s (x{1})", static_cast<int>(std::ceil(seconds)), m_AmountToCraftRemained));
}

void QueueElement::StartCrafting() {
  if (!m_Initialized || m_Running) return;
  m_Running = true;
  StartCoroutine(C_Craft(), "C_Craft");
}

bool QueueElement::TryDeliver() {
  ItemContainer* inventory = m_Inventory.get();
  int added = 0;
  if (inventory) inventory->TryAddItem(m_Result, 1, added);
  if (added < 1) {
    // C_Craft retries four times a second, so the flag limits the message to the first failed
    // attempt for a unit.
    if (!m_WaitingForRoom && MessageDisplayer::Instance())
      MessageDisplayer::Instance()->PushMessage(Format(kNoRoomMessage, m_Result->DisplayName()));
    m_WaitingForRoom = true;
    ShowTime(0);
    return false;
  }
  m_WaitingForRoom = false;
  --m_AmountToCraftRemained;
  LevelEvents::Report(LevelEvents::Kind::Craft, m_Result->Name(), 1);
  return true;
}

Task QueueElement::C_Craft() {
  const float duration = static_cast<float>(m_Result->GetRecipe()->Duration());
  while (m_AmountToCraftRemained > 0) {
    m_RemainingTime = duration;
    // A duration of 0 skips this loop, and the unit goes to delivery without waiting for a frame.
    while (m_RemainingTime > 0) {
      co_await NextFrame{};
      m_RemainingTime = std::max(0.f, m_RemainingTime - Time::deltaTime());
      ShowTime(m_RemainingTime);
      if (m_ProgressBar) m_ProgressBar->SetFillAmount(duration > 0 ? 1 - m_RemainingTime / duration : 1);
    }
    // The finished unit stays here until the inventory has room for it.
    while (!TryDeliver()) co_await WaitForSecondsRealtime{0.25f};
    if (m_ProgressBar) m_ProgressBar->SetFillAmount(0);
    ShowTime(0);
  }
  // The flags change before the message goes out, so a listener that calls CancelCrafting returns
  // at once and refunds nothing.
  m_Running = false;
  m_Finished = true;
  Complete.Send();
  scene()->Destroy(gameObject());
}

void QueueElement::CancelCrafting() {
  if (m_Finished) return;
  // The coroutine has to stop before the refund, or it could still deliver a unit whose materials
  // were given back.
  StopAllCoroutines();
  m_Running = false;
  m_Finished = true;
  // The unit in progress (or finished and waiting for room) is refunded in full.
  if (m_AmountToCraftRemained > 0 && m_Result && m_Result->GetRecipe()) {
    auto db = GameController::ItemDatabase();
    // With 5 units ordered, 2 delivered and 4 of a material per unit, 3 * 4 = 12 of it go back.
    for (const RequiredItem& req : m_Result->GetRecipe()->RequiredItems()) {
      ItemDataPtr material = db ? db->FindItem(req.Name()) : nullptr;
      GiveBack(material, m_AmountToCraftRemained * req.Amount(), m_Inventory.get());
    }
  }
  m_AmountToCraftRemained = 0;
  Cancel.Send(this);
  scene()->Destroy(gameObject());
}

}  // namespace Thornvale
