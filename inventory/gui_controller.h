#pragma once
// The scene's registry of item containers, and the sounds of opening and closing the inventory.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "core/mono_singleton.h"

namespace Thornvale {

class ItemContainer;
class PlayerEventHandler;
class Canvas;
class RectTransform;

class GUIController : public MonoSingleton<GUIController> {
 public:
  Canvas* m_Canvas = nullptr;  // none: the canvas above this object
  AudioClipRef m_InventoryOpenClip, m_InventoryCloseClip;
  // Areas that keep the current selection when pressed (the item details panel, its buttons).
  std::vector<RectTransform*> m_SelectionBlockers;

  PlayerEventHandler* Player();
  // Every container below this object, inactive ones included, in hierarchy order.
  const std::vector<ItemContainer*>& Containers();
  Canvas* GetCanvas();
  ItemContainer* GetContainer(const std::string& name);
  bool MouseOverSelectionKeeper() const;
  // Drops the event system's selection.
  static void ClearSelection();

  void Awake() override;
  void Start() override;

 private:
  void OnChanged_State();
  std::vector<ItemContainer*> m_Containers;
  bool m_Collected = false;
  Ref<PlayerEventHandler> m_Player;
};

}  // namespace Thornvale
