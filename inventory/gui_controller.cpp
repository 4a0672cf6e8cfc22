/*
 * Keeps the list of item containers, filled in two ways: one walk over the children on first use,
 * then registrations as they come. The controller, player and canvas are looked up when first
 * asked for and kept; a lookup that found nothing is tried again at the next call. The state
 * listener added in Start picks the sound when the inventory opens or closes.
 */
#include "inventory/gui_controller.h"

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "inventory/gui_behaviour.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

GUIController* GUIBehaviour::Controller() {
  if (!m_Controller) m_Controller = GUIController::Instance();
  return m_Controller.get();
}

PlayerEventHandler* GUIBehaviour::Player() {
  GUIController* c = Controller();
  return c ? c->Player() : nullptr;
}

void GUIController::Awake() {
  Containers();
  m_Player = GameController::LocalPlayer();
}

PlayerEventHandler* GUIController::Player() {
  if (!m_Player) m_Player = GameController::LocalPlayer();
  return m_Player.get();
}

const std::vector<Ref<ItemContainer>>& GUIController::Containers() {
  // Collected on first use, so a controller asked before its own Awake already answers.
  if (!m_Collected) {
    m_Collected = true;
    for (ItemContainer* c : GetComponentsInChildren<ItemContainer>(true))
      if (!Contains(m_Containers, c)) m_Containers.emplace_back(c);
  }
  EraseDestroyed(m_Containers);
  return m_Containers;
}

void GUIController::Register(ItemContainer& container) {
  // Containers() makes the first walk here if it has not happened yet, so a child that registers
  // early is found by it and returns without a ContainerAdded. Only a container that was not in
  // the list is announced.
  if (Contains(Containers(), &container)) return;
  m_Containers.emplace_back(&container);
  ContainerAdded.Send(container);
}

void GUIController::Unregister(ItemContainer& container) {
  // Works on the list directly, so leaving never sets off the first walk; dead references go at
  // the same time.
  std::erase_if(m_Containers, [&](const Ref<ItemContainer>& c) { return !c || c.get() == &container; });
}

Canvas* GUIController::GetCanvas() {
  // A canvas set beforehand wins, then one above this object, then one below.
  if (!m_Canvas) m_Canvas = gameObject()->GetComponentInParent<Canvas>(true);
  if (!m_Canvas) m_Canvas = GetComponentInChildren<Canvas>(true);
  return m_Canvas.get();
}

void GUIController::Start() {
  if (auto* inventory = InventoryController::Instance()) inventory->State.AddChangeListener(this, &GUIController::OnChanged_State);
}

void GUIController::OnChanged_State() {
  auto* inventory = InventoryController::Instance();
  auto* audio = GameController::Audio();
  if (!inventory || !audio) return;
  // Any state other than closed counts as open.
  const AudioClipRef& clip = inventory->IsClosed() ? m_InventoryCloseClip : m_InventoryOpenClip;
  if (clip) audio->Play2D(clip, 1);
}

ItemContainer* GUIController::GetContainer(const std::string& name) {
  // When two containers share a name, the first in the list wins.
  for (ItemContainer* c : Containers())
    if (c->Name() == name) return c;
  Log::Error("No container with the name " + name + " found!", this);
  return nullptr;
}

bool GUIController::MouseOverSelectionKeeper() const {
  auto* es = EventSystem::current();
  if (!es) return false;
  Vector2 p = es->pointerPosition();
  for (const Ref<RectTransform>& rt : m_SelectionBlockers)
    if (rt && rt->gameObject()->activeInHierarchy() && rt->ContainsScreenPoint(p)) return true;
  return false;
}

void GUIController::ClearSelection() {
  if (auto* es = EventSystem::current()) es->SetSelectedGameObject(nullptr);
}

}  // namespace Thornvale
