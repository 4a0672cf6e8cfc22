/*
 * Hands a carried stack to the inventory, keeps whatever did not fit, and switches its object off
 * once the whole stack is taken.
 */
#include "player/interaction/item_pickup.h"

#include "core/audio_utils.h"
#include "core/level_events.h"
#include "core/game_controller.h"
#include "inventory/message_displayer.h"
#include "items/item_database.h"
#include "platform/text/format.h"
#include "player/interaction/player_inventory.h"

namespace Thornvale {

// A stack given before the pickup woke (a scene placing a pile of five) is what it carries;
// the default item only fills an empty pickup.
void ItemPickup::Awake() {
  if (m_DefaultItem.empty() || ItemToAdd) return;
  const ItemDatabase* database = PlayerInventory::Database();
  ItemDataPtr data;
  // An unknown item name leaves the pickup empty, and OnInteract then does nothing.
  if (database && database->FindItemByName(m_DefaultItem, data)) ItemToAdd = SavableItem::Create(data, m_DefaultAmount);
}

void ItemPickup::OnInteract(PlayerEventHandler* player) {
  if (m_PickupMethod == PickupMethod::WalkOver || !ItemToAdd) return;

  const int offered = ItemToAdd->CurrentInStack();
  const int added = PlayerInventory::Add(ItemToAdd);
  MessageDisplayer* messages = MessageDisplayer::Instance();
  // Nothing fitted: the stack stays untouched, and neither onPick nor the level event fires.
  if (added <= 0) {
    if (messages) messages->PushMessage(Format(kNoRoomMessage, ItemToAdd->Name()));
    return;
  }

  if (m_OnDestroySound)
    if (AudioUtils* audio = GameController::Audio()) audio->Play2D(m_OnDestroySound, m_OnDestroyVolume);
  if (messages) messages->PushMessage(Format(kPickedUpMessage, ItemToAdd->Name(), added), Color::clear(), 16);
  // Also fires for a partial pickup, before the remaining count is written back below.
  onPick.Invoke();
  LevelEvents::Report(LevelEvents::Kind::PickUp, ItemToAdd->Name(), added);

  // With five offered and three added, two stay here and the object remains active for another
  // try.
  if (added < offered) {
    ItemToAdd->SetCurrentInStack(offered - added);
    return;
  }
  gameObject()->SetActive(false);
}

}  // namespace Thornvale
