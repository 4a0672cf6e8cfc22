/*
 * Turns injected pointer, scroll and text input into calls on the handler interfaces of scene
 * objects. A pointer call refreshes that pointer's record with a new raycast, then works out
 * hover, press, click, drag or drop from the record and lets Execute find the receiver from the
 * hit object upward. Records are kept per pointer and button, while the last position is kept per
 * pointer and shared by its buttons. Text, backspace and submit skip the raycast and go to the
 * selected object.
 */
#include "platform/ui/event_system.h"

#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace Thornvale {
namespace {
Ref<EventSystem> g_Current;
}

// Searches the current scene while nothing is registered, so it also works before Awake has run.
// Gives null when there is no scene or the search finds none, and the next call searches again.
EventSystem* EventSystem::current() {
  if (!g_Current && Scene::Current()) g_Current = Scene::Current()->FindObjectOfType<EventSystem>();
  return g_Current.get();
}

// The first one registered keeps the place; a second one waking later does not replace it.
void EventSystem::Awake() {
  if (!g_Current) g_Current = this;
  UISystem::Ensure();
}

void EventSystem::OnDestroy() {
  if (g_Current.get() == this) g_Current.Reset();
}

// A key set by hand to true wins outright. One set to false still falls through to the key source,
// so false does not hide a key the source reports as held.
bool EventSystem::IsKeyHeld(UIKey key) const {
  if (auto it = m_HeldKeys.find(static_cast<int>(key)); it != m_HeldKeys.end() && it->second) return true;
  return m_KeySource && m_KeySource(key);
}

// Layout is brought up to date first, because hits are tested against the rectangles it produces.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) const {
  UISystem::UpdateLayout();
  std::vector<RaycastResult> hits;
  UISystem::ForEachGraphic([&](const Graphic& g, const DrawContext& ctx) {
    if (ctx.hasClip && !ctx.clip.Contains(p) && !(p.x == ctx.clip.xMax() || p.y == ctx.clip.yMax())) return;
    if (!g.Raycast(p) || !CanvasGroup::BlocksRaycasts(g.gameObject())) return;
    hits.push_back({g.gameObject(), p, ctx.sortingOrder});
  });
  // Drawn last is on top.
  return {hits.rbegin(), hits.rend()};
}

GameObject* EventSystem::Raycast(Vector2 p) const {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

// Makes the record on first use. Map nodes do not move, so a reference held by an Inject call
// stays good even if a handler injects input that adds another record.
PointerEventData& EventSystem::Data(int pointerId, PointerButton button) {
  auto& d = m_Pointers[{pointerId, static_cast<int>(button)}];
  d.eventSystem = this;
  d.pointerId = pointerId;
  d.button = button;
  return d;
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
  auto it = m_Pointers.find({pointerId, static_cast<int>(PointerButton::Left)});
  return it == m_Pointers.end() ? nullptr : &it->second;
}

Vector2 EventSystem::pointerPosition(int pointerId) const {
  auto it = m_LastPosition.find(pointerId);
  return it == m_LastPosition.end() ? Vector2{} : it->second;
}

GameObject* EventSystem::objectUnderPointer(int pointerId) const {
  const PointerEventData* d = pointerData(pointerId);
  return d ? d->pointerCurrentRaycast.gameObject.get() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const { return objectUnderPointer(pointerId) != nullptr; }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  BaseEventData data;
  data.eventSystem = this;
  SetSelectedGameObject(go, data);
}

// A null `go` clears the selection. The new object is stored before any handler runs, so
// OnDeselect already sees it as current. Both calls go through Execute, so a parent may answer for
// an object without a handler.
void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
  // A selection change from inside a select or deselect handler is refused, as the handlers of
  // the first change are still running.
  if (m_Selecting) return;
  if (go == m_Selected.get()) return;
  m_Selecting = true;
  GameObject* old = m_Selected.get();
  m_Selected.Reset(go);
  if (old) Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  if (go) Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
  m_Selecting = false;
}

// Delta is measured from m_LastPosition, so callers must store the new position only after this
// has run. A pointer's first event has no earlier position and gets a zero delta. With nothing
// hit, the raycast result still carries the position but no object.
void EventSystem::Refresh(PointerEventData& data, Vector2 position) {
  Vector2 last = m_LastPosition.count(data.pointerId) ? m_LastPosition[data.pointerId] : position;
  data.delta = position - last;
  data.position = position;
  auto hits = RaycastAll(position);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{{}, position, 0} : hits.front();
}

// Moving from A/B/C to A/D exits C, then B, and enters D; A holds both and hears nothing. A null
// `hit` exits the whole chain up to the root. Unlike Execute, this calls the handlers on every
// object along the way, not just the first that has one.
void EventSystem::UpdateHover(PointerEventData& data, GameObject* hit) {
  GameObject* entered = data.pointerEnter.get();
  if (entered == hit) return;
  // Exit every object from the old one up to (not including) the common ancestor; enter likewise.
  auto isAncestorOrSelf = [](GameObject* a, GameObject* of) {
    for (GameObject* g = of; g; g = g->parentObject())
      if (g == a) return true;
    return false;
  };
  for (GameObject* g = entered; g && !isAncestorOrSelf(g, hit); g = g->parentObject())
    for (auto& c : g->components())
      if (auto* h = dynamic_cast<IPointerExitHandler*>(c.get()); h && c->isActiveAndEnabled()) h->OnPointerExit(data);
  for (GameObject* g = hit; g && !isAncestorOrSelf(g, entered); g = g->parentObject())
    for (auto& c : g->components())
      if (auto* h = dynamic_cast<IPointerEnterHandler*>(c.get()); h && c->isActiveAndEnabled()) h->OnPointerEnter(data);
  data.pointerEnter.Reset(hit);
}

// Starts a drag once the pointer is far enough from the press, then reports each movement. Squared
// lengths are compared: with a threshold of 10, a move of (6, 8) gives 100 >= 100 and begins the
// drag.
void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.get();
  if (!drag || (!data.IsPointerMoving() && !data.dragging)) return;
  if (!data.dragging) {
    bool far = !data.useDragThreshold ||
               (data.position - data.pressPosition).sqrMagnitude() >= pixelDragThreshold * pixelDragThreshold;
    if (!far) return;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
  }
  // A drag already running hears nothing while the pointer rests.
  if (!data.IsPointerMoving()) return;
  // A drag cancels the click: the pressed object hears its pointer up now.
  if (GameObject* press = data.pointerPress.get(); press && press != drag) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  // Read again rather than reusing `drag`, since the handlers called above receive the record and
  // can change it.
  if (GameObject* d = data.pointerDrag.get())
    Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::InjectPointerMove(Vector2 position, int pointerId) {
  for (PointerButton b : {PointerButton::Left, PointerButton::Right, PointerButton::Middle}) {
    // The left record is made on demand because it carries the hover state; the other buttons take
    // part only once they have been used.
    if (b != PointerButton::Left && !m_Pointers.count({pointerId, static_cast<int>(b)})) continue;
    PointerEventData& data = Data(pointerId, b);
    Refresh(data, position);
    if (b == PointerButton::Left) UpdateHover(data, data.pointerCurrentRaycast.gameObject.get());
    ProcessDrag(data);
  }
  // Stored after the loop so that every button's record gets the same delta.
  m_LastPosition[pointerId] = position;
}

void EventSystem::InjectPointerDown(Vector2 position, PointerButton button, int pointerId) {
  // A press at a new place is preceded by a move, so hover and running drags catch up before the
  // press is handled.
  if (m_LastPosition.count(pointerId) && !(m_LastPosition[pointerId] == position))
    InjectPointerMove(position, pointerId);
  PointerEventData& data = Data(pointerId, button);
  Refresh(data, position);
  m_LastPosition[pointerId] = position;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.get();
  if (button == PointerButton::Left) UpdateHover(data, hit);

  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = position;
  data.pressTime = Time::realtimeSinceStartup();
  data.pointerPressRaycast = data.pointerCurrentRaycast;

  // Pressing anywhere but the selected object (or its select handler) drops the selection.
  if (FindHandler<ISelectHandler>(hit) != m_Selected.get()) SetSelectedGameObject(nullptr, data);

  GameObject* pressed = Execute<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // Without a press handler, the object that would take the click counts as pressed, so the
  // release has something to match.
  if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
  float now = Time::unscaledTime();
  // With the default 0.3 s, presses on one object at 1.0, 1.2 and 1.6 s give counts of 1, 2 and 1,
  // as the last gap is 0.4 s.
  if (pressed && pressed == data.lastPress.get() && now - data.clickTime < doubleClickTime)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress.Reset(pressed);
  data.rawPointerPress.Reset(hit);
  data.lastPress.Reset(pressed);

  // The drag is only prepared here; ProcessDrag begins it. OnInitializePotentialDrag comes after
  // useDragThreshold was set to true, so a handler can turn the threshold off for this press.
  data.pointerDrag.Reset(FindHandler<IDragHandler>(hit));
  if (GameObject* d = data.pointerDrag.get())
    Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

// The order is pointer up, then click or drop, then end of drag. The press and drag fields are
// cleared only after the handlers that need them, so OnDrop can still read pointerDrag.
void EventSystem::InjectPointerUp(Vector2 position, PointerButton button, int pointerId) {
  if (m_LastPosition.count(pointerId) && !(m_LastPosition[pointerId] == position))
    InjectPointerMove(position, pointerId);
  PointerEventData& data = Data(pointerId, button);
  Refresh(data, position);
  m_LastPosition[pointerId] = position;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.get();

  if (GameObject* press = data.pointerPress.get())
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // A click needs the release to lead to the same object that took the press. Sliding off a button
  // before letting go therefore gives it a pointer up but no click.
  GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit);
  if (data.pointerPress && data.pointerPress.get() == clickHandler && data.eligibleForClick)
    Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  else if (data.pointerDrag && data.dragging)
    Execute<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(data); });

  data.eligibleForClick = false;
  data.pointerPress.Reset();
  data.rawPointerPress.Reset();
  if (GameObject* d = data.pointerDrag.get(); d && data.dragging)
    Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.dragging = false;
  data.pointerDrag.Reset();
  // A lifted finger is no longer over anything.
  if (data.isTouch()) UpdateHover(data, nullptr);
}

// Records the position but runs neither hover nor drag handling.
void EventSystem::InjectScroll(Vector2 position, Vector2 delta) {
  PointerEventData& data = Data(PointerEventData::kMouse, PointerButton::Left);
  Refresh(data, position);
  m_LastPosition[PointerEventData::kMouse] = position;
  Execute<IScrollHandler>(data.pointerCurrentRaycast.gameObject.get(),
                          [&](IScrollHandler& h) { h.OnScroll(data, delta); });
}

// With nothing selected, Execute gets null and the text is dropped.
void EventSystem::InjectText(const std::string& text) {
  Execute<ITextInputHandler>(m_Selected.get(), [&](ITextInputHandler& h) { h.OnTextInput(text); });
}

void EventSystem::InjectBackspace() {
  Execute<ITextInputHandler>(m_Selected.get(), [&](ITextInputHandler& h) { h.OnBackspace(); });
}

void EventSystem::InjectSubmit() {
  BaseEventData data;
  data.eventSystem = this;
  Execute<ISubmitHandler>(m_Selected.get(), [&](ISubmitHandler& h) { h.OnSubmit(data); });
}

}  // namespace Thornvale
