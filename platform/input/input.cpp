/*
 * Collects input events from devices, scripts and on-screen controls and presents them as a steady
 * picture for each frame. The feeding side writes to pending fields of one shared State;
 * InputFeed::BeginFrame() turns these into held keys, edges, motion, touches and axes, and the
 * reading side returns those results. Feed events first, then call BeginFrame() once per frame,
 * then read. The pointer position is the exception, as it changes as soon as motion is fed.
 * Withholding acts on reads alone, so the state underneath keeps up to date.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>

#include "platform/math/mathf.h"

namespace Thornvale {

namespace {

// The order must match kAxisNames, and PadLX to PadRT must follow the order of GamepadAxis,
// because pad values are copied by offset from PadLX.
enum class AxisId { Horizontal, Vertical, MouseX, MouseY, ScrollWheel, PadLX, PadLY, PadRX, PadRY, PadLT, PadRT, Count };
constexpr int kAxisCount = static_cast<int>(AxisId::Count);
const char* const kAxisNames[kAxisCount] = {"Horizontal",     "Vertical",       "Mouse X",         "Mouse Y",
                                            "Mouse ScrollWheel", "Gamepad Left X", "Gamepad Left Y", "Gamepad Right X",
                                            "Gamepad Right Y", "Gamepad Left Trigger", "Gamepad Right Trigger"};

// Matches the exact name, including case. For -1 the readers return 0 and ComputeAxes skips the
// entry.
int AxisIndex(std::string_view name) {
  for (int i = 0; i < kAxisCount; ++i)
    if (name == kAxisNames[i]) return i;
  return -1;
}

using KeySet = std::bitset<kKeyCodeCount>;

// Three held sets are kept apart so that releasing a key in one source does not release it in
// another; BeginFrame() joins them.
struct State {
  // Between frames.
  KeySet deviceHeld, pendingDown, pendingUp, virtualHeld, scriptedHeld;
  Vector2 pendingDelta, pendingScroll, pointer;
  std::string pendingText;
  std::vector<Touch> pendingTouches;  // latest event per finger
  // Holds the last value fed for each axis until another arrives, so a stick held still needs no
  // further events.
  float pad[static_cast<int>(GamepadAxis::Count)] = {};
  // The transparent comparator lets ClearAxisOverride() look up a string_view without building a
  // string.
  std::map<std::string, float, std::less<>> overrides, virtualAxes;
  // This frame.
  KeySet held, down, up;
  Vector2 delta, scroll;
  std::string text;
  std::vector<Touch> touches;
  float raw[kAxisCount] = {};
  float smooth[kAxisCount] = {};
  bool analog[kAxisCount] = {};
  CursorLockMode lock = CursorLockMode::None;
  bool cursorVisible = true;
  InputFeed::CursorApplier applier = nullptr;
  // Held input (a full-screen overlay owns the screen) and the readers let through it.
  bool withheld = false;
  // A count, not a flag, so that nested ReadThrough objects work: reads are hidden again when the
  // last one is destroyed.
  int readThrough = 0;
};

State& S() {
  // Built on first use, so code running during static initialization can already feed or read
  // input.
  static State s;
  return s;
}

size_t Index(KeyCode k) { return static_cast<size_t>(k); }
// True when this read must see idle input.
bool Withheld() { return S().withheld && S().readThrough == 0; }
const std::string& NoText() {
  // Callers get a reference, so the empty result needs an object that outlives the call.
  static const std::string none;
  return none;
}
const std::vector<Touch>& NoTouches() {
  static const std::vector<Touch> none;
  return none;
}
bool Valid(KeyCode k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCodeCount; }

float Digital(const KeySet& held, KeyCode pos1, KeyCode pos2, KeyCode neg1, KeyCode neg2) {
  float p = held[Index(pos1)] || held[Index(pos2)] ? 1.f : 0.f;
  float n = held[Index(neg1)] || held[Index(neg2)] ? 1.f : 0.f;
  // Opposite keys cancel: D and A together give 0, while D with the right arrow still gives 1.
  return p - n;
}

// The larger magnitude wins; ties keep the first.
void Merge(float& value, bool& analog, float candidate) {
  // With D held the value is 1, so a stick at -0.4 changes nothing; with no key held, the same
  // stick gives -0.4 and marks the axis analog.
  if (std::fabs(candidate) > std::fabs(value)) {
    value = candidate;
    analog = true;
  }
}

// Builds each raw axis from keys, then pad, mouse and virtual values, and lets overrides replace
// the result. It reads the held keys, motion and scroll of the new frame, so those must be set
// first.
void ComputeAxes(State& s, float dt) {
  float raw[kAxisCount] = {};
  bool analog[kAxisCount] = {};
  raw[int(AxisId::Horizontal)] = Digital(s.held, KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
  raw[int(AxisId::Vertical)] = Digital(s.held, KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
  Merge(raw[int(AxisId::Horizontal)], analog[int(AxisId::Horizontal)], s.pad[int(GamepadAxis::LeftX)]);
  Merge(raw[int(AxisId::Vertical)], analog[int(AxisId::Vertical)], s.pad[int(GamepadAxis::LeftY)]);
  raw[int(AxisId::MouseX)] = s.delta.x * Input::kMouseAxisScale;
  raw[int(AxisId::MouseY)] = s.delta.y * Input::kMouseAxisScale;
  raw[int(AxisId::ScrollWheel)] = s.scroll.y * Input::kMouseAxisScale;
  for (int i = 0; i < static_cast<int>(GamepadAxis::Count); ++i) raw[int(AxisId::PadLX) + i] = s.pad[i];
  for (int i = int(AxisId::MouseX); i < kAxisCount; ++i) analog[i] = true;
  for (auto& [name, v] : s.virtualAxes)
    if (int i = AxisIndex(name); i >= 0) Merge(raw[i], analog[i], v);
  for (auto& [name, v] : s.overrides)
    if (int i = AxisIndex(name); i >= 0) {
      // Assigned, not merged, so an override of 0 also silences keys and sticks.
      raw[i] = v;
      analog[i] = true;
    }
  const float step = Input::kAxisSensitivity * std::max(dt, 0.f);
  for (int i = 0; i < kAxisCount; ++i) {
    s.raw[i] = raw[i];
    s.analog[i] = analog[i];
    // Analog values skip smoothing. Once a stick returns to 0 with no key held, the horizontal or
    // vertical axis is no longer analog and eases back from its last value.
    if (analog[i]) {
      s.smooth[i] = raw[i];
      continue;
    }
    float v = s.smooth[i];
    // Going from 0.8 toward -1 restarts at 0, so a reversal responds at once instead of first
    // unwinding the old direction.
    if (raw[i] != 0 && v != 0 && (raw[i] > 0) != (v > 0)) v = 0;  // snap through zero
    s.smooth[i] = Mathf::MoveTowards(v, raw[i], step);
  }
}

void ApplyCursor() {
  State& s = S();
  if (s.applier) s.applier(s.lock, s.cursorVisible);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

bool Input::GetKey(KeyCode k) { return Valid(k) && !Withheld() && S().held[Index(k)]; }
bool Input::GetKeyDown(KeyCode k) { return Valid(k) && !Withheld() && S().down[Index(k)]; }
bool Input::GetKeyUp(KeyCode k) { return Valid(k) && !Withheld() && S().up[Index(k)]; }
// Mouse buttons share the key set, so they count here too.
bool Input::anyKey() { return !Withheld() && S().held.any(); }
bool Input::anyKeyDown() { return !Withheld() && S().down.any(); }

namespace {
KeyCode MouseKey(int b) {
  // Relies on the five mouse buttons having consecutive codes starting at Mouse0.
  return b >= 0 && b <= 4 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b) : KeyCode::None;
}
}  // namespace

bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
Vector2 Input::mousePosition() { return S().pointer; }
Vector2 Input::mouseDelta() { return Withheld() ? Vector2{} : S().delta; }
Vector2 Input::mouseScrollDelta() { return Withheld() ? Vector2{} : S().scroll; }
int Input::touchCount() { return static_cast<int>(touches().size()); }
const std::vector<Touch>& Input::touches() { return Withheld() ? NoTouches() : S().touches; }
// An index out of range yields a blank touch instead of failing. References into the list last
// until the next BeginFrame() replaces it.
const Touch& Input::GetTouch(int i) {
  static const Touch none{};
  auto& t = touches();
  return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : none;
}
float Input::GetGamepadAxis(GamepadAxis a) {
  int i = static_cast<int>(a);
  // Reads the frame's computed axis, not the fed pad value, so virtual axes and overrides apply
  // and the result stays the same within a frame.
  return i >= 0 && i < static_cast<int>(GamepadAxis::Count) && !Withheld() ? S().raw[int(AxisId::PadLX) + i] : 0.f;
}
const std::string& Input::inputString() { return Withheld() ? NoText() : S().text; }

float Input::GetAxis(std::string_view name) {
  int i = AxisIndex(name);
  return i >= 0 && !Withheld() ? S().smooth[i] : 0.f;
}
float Input::GetAxisRaw(std::string_view name) {
  int i = AxisIndex(name);
  return i >= 0 && !Withheld() ? S().raw[i] : 0.f;
}

void Input::SetWithheld(bool withheld) { S().withheld = withheld; }
bool Input::withheld() { return S().withheld; }
Input::ReadThrough::ReadThrough() { ++S().readThrough; }
Input::ReadThrough::~ReadThrough() { --S().readThrough; }
bool Input::IsAxisName(std::string_view name) { return AxisIndex(name) >= 0; }

CursorLockMode Cursor::lockState() { return S().lock; }
void Cursor::SetLockState(CursorLockMode mode) {
  // Unchanged values return early, so the applier is called only for real changes.
  if (S().lock == mode) return;
  S().lock = mode;
  ApplyCursor();
}
bool Cursor::visible() { return S().cursorVisible; }
void Cursor::SetVisible(bool v) {
  if (S().cursorVisible == v) return;
  S().cursorVisible = v;
  ApplyCursor();
}

// ---------------------------------------------------------------------------------------------
// Feeding

void InputFeed::Key(KeyCode k, bool isDown) {
  if (!Valid(k)) return;
  State& s = S();
  if (isDown) {
    // Repeated down events for a key already held add no new press.
    if (!s.deviceHeld[Index(k)]) s.pendingDown.set(Index(k));
    s.deviceHeld.set(Index(k));
  } else {
    if (s.deviceHeld[Index(k)]) s.pendingUp.set(Index(k));
    s.deviceHeld.reset(Index(k));
  }
}

void InputFeed::MouseButton(int b, bool isDown) { Key(MouseKey(b), isDown); }

void InputFeed::MouseMotion(Vector2 position, Vector2 d) {
  // Position is replaced while deltas add up, so several motions between frames report their
  // total.
  S().pointer = position;
  S().pendingDelta += d;
}

void InputFeed::MouseScroll(Vector2 n) { S().pendingScroll += n; }
void InputFeed::Text(std::string_view utf8) { S().pendingText.append(utf8); }

// Keeps one entry per finger between frames, with the latest position; the movement is worked out
// in BeginFrame().
void InputFeed::TouchEvent(int id, Vector2 position, TouchPhase phase) {
  auto& list = S().pendingTouches;
  for (auto& t : list)
    if (t.fingerId == id) {
      // A touch that began and ended between two frames still shows its beginning first.
      if (t.phase == TouchPhase::Began && phase != TouchPhase::Ended && phase != TouchPhase::Canceled) phase = TouchPhase::Began;
      t.position = position;
      t.phase = phase;
      return;
    }
  list.push_back({id, position, {}, phase});
}

void InputFeed::Gamepad(GamepadAxis a, float v) {
  int i = static_cast<int>(a);
  if (i < 0 || i >= static_cast<int>(GamepadAxis::Count)) return;
  S().pad[i] = Mathf::Clamp(v, -1.f, 1.f);
}

void InputFeed::SetScriptedKeys(const std::vector<KeyCode>& held) {
  // The list replaces the whole scripted set, so keys left out of it are released, unlike
  // SetVirtualKey(), which changes one key.
  S().scriptedHeld.reset();
  for (KeyCode k : held)
    if (Valid(k)) S().scriptedHeld.set(Index(k));
}

void InputFeed::SetVirtualKey(KeyCode k, bool held) {
  if (Valid(k)) S().virtualHeld.set(Index(k), held);
}

void InputFeed::SetAxisOverride(std::string_view name, float v) { S().overrides[std::string(name)] = v; }
void InputFeed::ClearAxisOverride(std::string_view name) {
  auto& o = S().overrides;
  if (auto it = o.find(name); it != o.end()) o.erase(it);
}
// Stays in force until set again. Setting 0 makes it neutral, because Merge() takes only larger
// magnitudes.
void InputFeed::SetVirtualAxis(std::string_view name, float v) { S().virtualAxes[std::string(name)] = v; }

void InputFeed::SetCursorApplier(CursorApplier applier) {
  S().applier = applier;
  // Applied at once so that a newly attached window takes on the lock and visibility already
  // chosen.
  ApplyCursor();
}

void InputFeed::BeginFrame(float dt) {
  State& s = S();
  KeySet before = s.held;
  s.held = s.deviceHeld | s.virtualHeld | s.scriptedHeld;
  // The pending set catches taps shorter than a frame: a key pressed and released between two
  // frames is never held, yet reports both down and up.
  s.down = (s.held & ~before) | s.pendingDown;
  // A device release is not reported while a virtual or scripted source still holds the key,
  // unless the device also pressed it in the same interval.
  s.up = (before & ~s.held) | (s.pendingUp & ~s.held) | (s.pendingUp & s.pendingDown);
  s.pendingDown.reset();
  s.pendingUp.reset();
  s.delta = s.pendingDelta;
  s.scroll = s.pendingScroll;
  s.pendingDelta = s.pendingScroll = {};
  s.text = std::move(s.pendingText);
  // A moved-from string has unspecified content, so it is cleared before new text is appended.
  s.pendingText.clear();
  // Touches: last frame's ended ones leave, moved ones report their motion.
  std::vector<Touch> next;
  for (const Touch& p : s.pendingTouches) {
    Touch t = p;
    // The movement is measured from the position published last frame; a new finger has no match
    // and keeps zero.
    for (const Touch& old : s.touches)
      if (old.fingerId == p.fingerId) t.deltaPosition = p.position - old.position;
    next.push_back(t);
  }
  for (const Touch& old : s.touches) {
    bool reported = false;
    for (const Touch& p : s.pendingTouches) reported |= p.fingerId == old.fingerId;
    // A finger without new events stays down as Stationary with no movement, while one that ended
    // or was canceled last frame drops out.
    if (!reported && old.phase != TouchPhase::Ended && old.phase != TouchPhase::Canceled) {
      Touch t = old;
      t.phase = TouchPhase::Stationary;
      t.deltaPosition = {};
      next.push_back(t);
    }
  }
  // Replaced only now, because both loops above still need last frame's touches.
  s.touches = std::move(next);
  s.pendingTouches.clear();
  ComputeAxes(s, dt);
}

void InputFeed::Reset() {
  // The applier belongs to the window, not to the input state, so it survives the reset; it is not
  // called here.
  CursorApplier applier = S().applier;
  S() = State{};
  S().applier = applier;
}

}  // namespace Thornvale
