/*
 * Carries a change in a worn slot to the body model. The handler listens to the holders of the
 * slots below it and passes their updates on through the inventory's EquipmentChanged;
 * CharacterEquipment answers by switching model objects on or off. The two classes meet only in
 * that message, so without an inventory instance nothing reaches the model.
 */
#include "inventory/character_equipment.h"

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/slot.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

void CharacterEquipmentHandler::Start() {
  for (Slot* slot : GetComponentsInChildren<Slot>(true)) {
    if (!slot->ItemHolder()) continue;
    slot->ItemHolder()->Updated.AddListener(this, &CharacterEquipmentHandler::On_HolderUpdated);
    m_Watched.push_back(slot->ItemHolder());
  }
}

void CharacterEquipmentHandler::On_HolderUpdated(ItemHolder& holder) {
  if (auto* inventory = InventoryController::Instance()) inventory->EquipmentChanged.Send(holder);
  // Taking an item off sends the change too, but stays silent.
  if (holder.HasItem() && m_EquipClip)
    if (auto* audio = GameController::Audio()) audio->Play2D(m_EquipClip, m_EquipVolume);
}

void CharacterEquipment::Start() {
  if (auto* inventory = InventoryController::Instance())
    inventory->EquipmentChanged.AddListener(this, &CharacterEquipment::On_EquipmentChanged);
}

void CharacterEquipment::On_EquipmentChanged(ItemHolder& holder) {
  GameObject* underwear = m_Underwear.get();
  for (EquipmentPiece& piece : m_EquipmentPieces) {
    // One update handles a swap: when a holder that showed piece A now has item B, B matches by
    // name and is shown, while A still remembers this holder and is hidden.
    if (holder.HasItem() && holder.CurrentItem()->ItemData->Name() == piece.m_ItemName) {
      piece.CorrespondingHolder = holder.weak_from_this();
      if (GameObject* o = piece.m_Object.get()) o->SetActive(true);
      if (underwear && holder.CurrentItem()->HasProperty("Disable Underwear")) underwear->SetActive(false);
    } else if (piece.CorrespondingHolder.lock().get() == &holder) {
      piece.CorrespondingHolder.reset();
      if (GameObject* o = piece.m_Object.get()) o->SetActive(false);
    }
  }
  // Decided after the loop, when the pieces' holders are up to date: another worn piece may still
  // need it hidden.
  if (underwear && !underwear->activeSelf()) {
    bool hidden = false;
    for (EquipmentPiece& piece : m_EquipmentPieces)
      if (ItemHolderPtr worn = piece.CorrespondingHolder.lock();
          worn && worn->HasItem() && worn->CurrentItem()->HasProperty("Disable Underwear"))
        hidden = true;
    if (!hidden) underwear->SetActive(true);
  }
}

}  // namespace Thornvale
