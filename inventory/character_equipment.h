#pragma once
// The equipment panel tells the inventory when a worn slot changes; the player's body model shows
// the worn pieces.
#include <memory>
#include <string>
#include <vector>

#include "inventory/gui_behaviour.h"
#include "items/item_holder.h"
#include "platform/audio/audio_clip.h"

namespace Thornvale {

class CharacterEquipmentHandler : public GUIBehaviour {
 public:
  AudioClipRef m_EquipClip;
  float m_EquipVolume = 0.6f;

  void Start() override;

 private:
  void On_HolderUpdated(ItemHolder& holder);
  std::vector<ItemHolderPtr> m_Watched;
};

struct EquipmentPiece {
  std::string m_ItemName;
  Ref<GameObject> m_Object;
  // The worn holder showing this piece; empty once that holder is gone.
  std::weak_ptr<ItemHolder> CorrespondingHolder;
};

class CharacterEquipment : public Component {
 public:
  std::vector<EquipmentPiece> m_EquipmentPieces;
  Ref<GameObject> m_Underwear;

  void Start() override;
  void On_EquipmentChanged(ItemHolder& holder);
};

}  // namespace Thornvale
