#pragma once
// The scene's registry of item containers, and the sounds of opening and closing the inventory.
#include <string>
#include <vector>

#include "core/message.h"
#include "core/mono_singleton.h"
#include "platform/audio/audio_clip.h"

namespace Thornvale {

class ItemContainer;
class PlayerEventHandler;
class Canvas;
class RectTransform;

class GUIController : public MonoSingleton<GUIController> {
 public:
  Ref<Canvas> m_Canvas;  // none: the canvas above this object
  AudioClipRef m_InventoryOpenClip, m_InventoryCloseClip;
  // Areas that keep the current selection when pressed (the item details panel, its buttons).
  std::vector<Ref<RectTransform>> m_SelectionBlockers;
  // A container joined the registry after it was first collected (a station's, a box's).
  Message<ItemContainer&> ContainerAdded;

  PlayerEventHandler* Player();
  // Every container below this object (inactive ones included, in hierarchy order), then every
  // container that woke up since, wherever it is; destroyed ones are gone from the list.
  const std::vector<Ref<ItemContainer>>& Containers();
  // Called by containers as they wake up and are destroyed.
  void Register(ItemContainer& container);
  void Unregister(ItemContainer& container);
  Canvas* GetCanvas();
  ItemContainer* GetContainer(const std::string& name);
  bool MouseOverSelectionKeeper() const;
  // Drops the event system's selection.
  static void ClearSelection();

  void Awake() override;
  void Start() override;

 private:
  void OnChanged_State();
  std::vector<Ref<ItemContainer>> m_Containers;
  bool m_Collected = false;
  Ref<PlayerEventHandler> m_Player;
};

}  // namespace Thornvale
