#pragma once
// Routes pointer input to user-interface elements: hover, press, click, drag and drop, scroll,
// and keeps the current selection. Input arrives through the Inject* calls, from the platform's
// input layer in the game and straight from tests when headless; each call is handled at once.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/event_data.h"

namespace Thornvale {

class EventSystem final : public Component {
 public:
  // Movement (pixels) after which a press becomes a drag.
  float pixelDragThreshold = 10;
  // Presses on the same object closer than this (real seconds) count up clickCount.
  float doubleClickTime = 0.3f;

  static EventSystem* current();

  void InjectPointerMove(Vector2 position, int pointerId = PointerEventData::kMouse);
  void InjectPointerDown(Vector2 position, PointerButton button = PointerButton::Left,
                         int pointerId = PointerEventData::kMouse);
  void InjectPointerUp(Vector2 position, PointerButton button = PointerButton::Left,
                       int pointerId = PointerEventData::kMouse);
  void InjectScroll(Vector2 position, Vector2 delta);
  void InjectText(const std::string& text);
  void InjectBackspace();
  void InjectSubmit();

  // Keys held down, as the user interface sees them: a source installed by the input layer,
  // or keys set by hand (tests).
  void SetKeySource(std::function<bool(UIKey)> source) { m_KeySource = std::move(source); }
  void SetKeyHeld(UIKey key, bool held) { m_HeldKeys[static_cast<int>(key)] = held; }
  bool IsKeyHeld(UIKey key) const;

  GameObject* currentSelectedGameObject() const { return m_Selected.get(); }
  void SetSelectedGameObject(GameObject* go);
  void SetSelectedGameObject(GameObject* go, BaseEventData& data);
  bool alreadySelecting() const { return m_Selecting; }

  // Everything under a screen point, topmost first; the first entry is what the pointer hits.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  GameObject* Raycast(Vector2 screenPoint) const;

  Vector2 pointerPosition(int pointerId = PointerEventData::kMouse) const;
  // The object under the pointer as of its last event.
  GameObject* objectUnderPointer(int pointerId = PointerEventData::kMouse) const;
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouse) const;
  // The pointer's data of its left (or only) button; null before its first event.
  const PointerEventData* pointerData(int pointerId = PointerEventData::kMouse) const;

  // The first object from `go` upward that has a handler of type H (null if none).
  template <class H>
  static GameObject* FindHandler(GameObject* go);
  // Calls every H on the first handling object from `go` upward; returns that object.
  template <class H, class F>
  static GameObject* Execute(GameObject* go, F&& call);

  void Awake() override;
  void OnDestroy() override;

 private:
  PointerEventData& Data(int pointerId, PointerButton button);
  void UpdateHover(PointerEventData& data, GameObject* hit);
  void ProcessDrag(PointerEventData& data);
  void Refresh(PointerEventData& data, Vector2 position);

  static inline EventSystem* s_Current = nullptr;
  std::map<std::pair<int, int>, PointerEventData> m_Pointers;
  std::map<int, Vector2> m_LastPosition;
  Ref<GameObject> m_Selected;
  bool m_Selecting = false;
  std::function<bool(UIKey)> m_KeySource;
  std::map<int, bool> m_HeldKeys;
};

}  // namespace Thornvale

#include "platform/scene/game_object.h"

namespace Thornvale {

template <class H>
GameObject* EventSystem::FindHandler(GameObject* go) {
  for (; go; go = go->parentObject()) {
    if (!go->activeInHierarchy()) continue;
    for (auto& c : go->components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return go;
  }
  return nullptr;
}

template <class H, class F>
GameObject* EventSystem::Execute(GameObject* go, F&& call) {
  GameObject* target = FindHandler<H>(go);
  if (!target) return nullptr;
  std::vector<H*> handlers;
  for (auto& c : target->components())
    if (c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
  for (H* h : handlers) call(*h);
  return target;
}

}  // namespace Thornvale
