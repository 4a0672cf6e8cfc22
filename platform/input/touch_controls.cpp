/*
 * Turns touches into virtual axes and keys on InputFeed. Sticks and buttons live in one shared
 * Controls; a fingerId of -1 marks a control as free. Each Update first releases controls whose
 * finger has gone, then lets new touches grab free ones, then feeds the sticks' deflection. Clear
 * and switching off go through the same Release helpers.
 */
#include "platform/input/touch_controls.h"

#include <deque>

#include "platform/input/input.h"

namespace Thornvale {

namespace {
struct Controls {
  std::vector<OnScreenStick> sticks;
  std::vector<OnScreenButton> buttons;
  bool enabled = true;
};
Controls& C() {
  static Controls c;
  return c;
}

void Release(OnScreenStick& s) {
  s.fingerId = -1;
  s.value = {};
  InputFeed::SetVirtualAxis(s.horizontalAxis, 0);
  InputFeed::SetVirtualAxis(s.verticalAxis, 0);
}
void Release(OnScreenButton& b) {
  b.fingerId = -1;
  if (b.pressed) InputFeed::SetVirtualKey(b.key, false);
  b.pressed = false;
}
const Touch* FindTouch(int id) {
  for (const Touch& t : Input::touches())
    if (t.fingerId == id) return &t;
  return nullptr;
}
bool Claimed(int id) {
  for (auto& s : C().sticks)
    if (s.fingerId == id) return true;
  for (auto& b : C().buttons)
    if (b.fingerId == id) return true;
  return false;
}
}  // namespace

// The reference holds only until the next AddStick or Clear, as a growing vector moves its
// elements.
OnScreenStick& TouchControls::AddStick(OnScreenStick stick) { return C().sticks.emplace_back(std::move(stick)); }
OnScreenButton& TouchControls::AddButton(OnScreenButton button) { return C().buttons.emplace_back(std::move(button)); }

OnScreenStick* TouchControls::FindStick(std::string_view name) {
  for (auto& s : C().sticks)
    if (s.name == name) return &s;
  return nullptr;
}
OnScreenButton* TouchControls::FindButton(std::string_view name) {
  for (auto& b : C().buttons)
    if (b.name == name) return &b;
  return nullptr;
}

void TouchControls::Clear() {
  // Released before the lists are emptied, while the keys and axes to let go of are still known.
  for (auto& s : C().sticks) Release(s);
  for (auto& b : C().buttons) Release(b);
  C().sticks.clear();
  C().buttons.clear();
  C().enabled = true;
}

const std::vector<OnScreenStick>& TouchControls::sticks() { return C().sticks; }
const std::vector<OnScreenButton>& TouchControls::buttons() { return C().buttons; }
bool TouchControls::enabled() { return C().enabled; }

void TouchControls::SetEnabled(bool enabled) {
  C().enabled = enabled;
  if (!enabled) {
    for (auto& s : C().sticks) Release(s);
    for (auto& b : C().buttons) Release(b);
  }
}

void TouchControls::Update() {
  Controls& c = C();
  if (!c.enabled) return;
  // Fingers that lifted let go of what they held.
  for (auto& s : c.sticks)
    if (s.fingerId >= 0) {
      const Touch* t = FindTouch(s.fingerId);
      // A touch missing from the list counts as lifted, or its control would stay held.
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) Release(s);
    }
  for (auto& b : c.buttons)
    if (b.fingerId >= 0) {
      const Touch* t = FindTouch(b.fingerId);
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) Release(b);
    }
  // New fingers grab the control they start on.
  for (const Touch& t : Input::touches()) {
    if (t.phase != TouchPhase::Began || Claimed(t.fingerId)) continue;
    bool taken = false;
    // Buttons are tried first, so a button lying inside a stick's area gets the touch. The taken
    // flag keeps one finger from grabbing two controls.
    for (auto& b : c.buttons)
      if (!taken && b.fingerId < 0 && b.area.Contains(t.position)) {
        b.fingerId = t.fingerId;
        b.pressed = true;
        InputFeed::SetVirtualKey(b.key, true);
        taken = true;
      }
    for (auto& s : c.sticks)
      if (!taken && s.fingerId < 0 && s.area.Contains(t.position)) {
        s.fingerId = t.fingerId;
        // The stick centers where the finger lands, so it reads zero until the finger moves.
        s.origin = t.position;
        taken = true;
      }
  }
  for (auto& s : c.sticks) {
    if (s.fingerId < 0) continue;
    const Touch* t = FindTouch(s.fingerId);
    // The touch is found: sticks without one were released above. With radius 64, a drag of 32
    // pixels right gives 0.5, and 128 gives 2, clamped to 1.
    Vector2 d = (t->position - s.origin) / (s.radius > 0 ? s.radius : 1.f);
    s.value = Vector2::ClampMagnitude(d, 1.f);
    InputFeed::SetVirtualAxis(s.horizontalAxis, s.value.x);
    InputFeed::SetVirtualAxis(s.verticalAxis, s.value.y);
  }
}

}  // namespace Thornvale
