#pragma once
// An item lying in the world; interacting with it puts it into the inventory.
#include <string>

#include "items/item_carrier.h"
#include "items/savable_item.h"
#include "platform/audio/audio_clip.h"
#include "platform/ui/ui_event.h"
#include "player/interaction/interactable_object.h"

namespace Thornvale {

enum class PickupMethod { WalkOver = 0, OnInteract = 1 };

class ItemPickup : public InteractableObject, public IItemCarrier {
 public:
  static constexpr const char* kPickedUpMessage = "Picked up <color=yellow>{0}</color> x {1}";
  static constexpr const char* kNoRoomMessage = "No room in the inventory for <color=yellow>{0}</color>";

  SavableItemPtr ItemToAdd;
  PickupMethod m_PickupMethod = PickupMethod::OnInteract;
  std::string m_DefaultItem;
  int m_DefaultAmount = 1;
  AudioClipRef m_OnDestroySound;
  float m_OnDestroyVolume = 0.5f;
  UIEvent<> onPick;

  // A dropped stack travels with its count and wear.
  void SetCarriedItem(SavableItemPtr item) override { ItemToAdd = std::move(item); }

  void Awake() override;
  // Takes what fits; the rest stays here for later (a full inventory destroys nothing).
  void OnInteract(PlayerEventHandler* player) override;
};

}  // namespace Thornvale
