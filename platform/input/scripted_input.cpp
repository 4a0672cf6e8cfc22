/*
 * Plays JSON timelines into InputFeed and records live input in the same format. Loading parses
 * the whole events list and then replaces the single shared Playback; BeginFrame applies the
 * events that are due, in list order, before the feed advances. Record runs at the end of the
 * input step, reads the resulting state through Input and stores an event only when there is
 * something to write. StopInputRecording appends an end event and saves the file. Both sides count
 * frames from 0, so recorded frame numbers line up with played ones.
 */
#include "platform/input/scripted_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/data/json.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/text/format.h"

namespace Thornvale {

namespace {

struct AxisValue {
  std::string name;
  std::optional<float> value;  // none: give the axis back to the devices
};

// After ParseEvent exactly one of frame and time is 0 or more; the other stays -1, and Due uses
// that to pick the clock to compare with.
struct TimelineEvent {
  int frame = -1;
  double time = -1;
  // Absent leaves the held set alone; an empty list empties it.
  std::optional<std::vector<KeyCode>> hold;
  std::vector<KeyCode> press, release;
  std::vector<AxisValue> axes;
  std::optional<Vector2> pointer;
  std::optional<Vector2> scroll;
  std::string text;
  std::vector<Touch> touches;
  bool end = false;
};

struct Playback {
  bool loaded = false;
  std::vector<TimelineEvent> events;
  // Index of the first event not yet applied.
  size_t next = 0;
  int frame = 0;
  double clock = 0;
  bool ended = false;
  std::vector<KeyCode> held;
  std::vector<std::string> axes;  // overridden by the timeline
};

Playback& P() {
  static Playback p;
  return p;
}

bool ReadVector2(const JsonValue& v, Vector2& out) {
  if (!v.isArray() || v.size() != 2) return false;
  const JsonValue& x = v.items()[0];
  const JsonValue& y = v.items()[1];
  if (!x.isNumber() || !y.isNumber()) return false;
  out = Vector2(x.asFloat(), y.asFloat());
  return true;
}

bool ReadKeys(const JsonValue& v, std::vector<KeyCode>& out, const std::string& where, std::string& error) {
  if (!v.isArray()) {
    error = where + ": expected a list of key names";
    return false;
  }
  for (const JsonValue& k : v.items()) {
    KeyCode code = KeyCodeFromName(k.asString(""));
    // The name "None" is refused as well, because KeyCodeFromName returns that code for names it
    // does not know.
    if (!k.isString() || code == KeyCode::None) {
      error = where + ": unknown key " + (k.isString() ? "'" + k.asString() + "'" : k.Dump());
      return false;
    }
    out.push_back(code);
  }
  return true;
}

std::optional<TouchPhase> PhaseFromName(std::string_view n) {
  if (n == "Began") return TouchPhase::Began;
  if (n == "Moved") return TouchPhase::Moved;
  if (n == "Stationary") return TouchPhase::Stationary;
  if (n == "Ended") return TouchPhase::Ended;
  if (n == "Canceled") return TouchPhase::Canceled;
  return std::nullopt;
}

bool ParseEvent(const JsonValue& e, size_t index, TimelineEvent& out, std::string& error) {
  const std::string where = Format("event {0}", index);
  if (!e.isObject()) {
    error = where + ": expected an object";
    return false;
  }
  const JsonValue* frame = e.find("frame");
  const JsonValue* time = e.find("time");
  // A valid frame wins when both are given; a frame that is negative or not whole still falls
  // through to a valid time.
  if (frame && frame->isInteger() && frame->asInt() >= 0) {
    out.frame = frame->asInt();
  } else if (time && time->isNumber() && time->asDouble() >= 0) {
    out.time = time->asDouble();
  } else {
    error = where + ": needs a \"frame\" (whole number from 0) or a \"time\" (seconds from 0)";
    return false;
  }
  for (const auto& [key, v] : e.members()) {
    if (key == "frame" || key == "time") continue;
    if (key == "hold") {
      out.hold.emplace();
      if (!ReadKeys(v, *out.hold, where + " hold", error)) return false;
    } else if (key == "press") {
      if (!ReadKeys(v, out.press, where + " press", error)) return false;
    } else if (key == "release") {
      if (!ReadKeys(v, out.release, where + " release", error)) return false;
    } else if (key == "axes") {
      if (!v.isObject()) {
        error = where + ": \"axes\" must map axis names to numbers";
        return false;
      }
      for (const auto& [name, value] : v.members()) {
        if (!value.isNumber() && !value.isNull()) {
          error = where + ": axis '" + name + "' must be a number or null";
          return false;
        }
        out.axes.push_back({name, value.isNull() ? std::nullopt : std::optional<float>(value.asFloat())});
      }
    } else if (key == "pointer" || key == "scroll") {
      Vector2 p;
      if (!ReadVector2(v, p)) {
        error = where + ": \"" + key + "\" must be [x, y]";
        return false;
      }
      (key == "pointer" ? out.pointer : out.scroll) = p;
    } else if (key == "text") {
      if (!v.isString()) {
        error = where + ": \"text\" must be a string";
        return false;
      }
      out.text = v.asString();
    } else if (key == "touches") {
      if (!v.isArray()) {
        error = where + ": \"touches\" must be a list";
        return false;
      }
      for (const JsonValue& t : v.items()) {
        Touch touch;
        auto phase = PhaseFromName(t["phase"].asString(""));
        if (!t["id"].isInteger() || !ReadVector2(t["position"], touch.position) || !phase) {
          error = where + ": a touch needs \"id\", \"position\": [x, y] and \"phase\" (Began, Moved, Stationary, Ended, Canceled)";
          return false;
        }
        touch.fingerId = t["id"].asInt();
        touch.phase = *phase;
        out.touches.push_back(touch);
      }
    } else if (key == "end") {
      out.end = v.asBool();
    } else {
      error = where + ": unknown field '" + key + "'";
      return false;
    }
  }
  return true;
}

// The small tolerance absorbs rounding in the summed frame times: an event at 0.5 s fires with the
// clock at 0.499995 instead of slipping to the next frame.
bool Due(const TimelineEvent& e, const Playback& p) {
  return e.frame >= 0 ? p.frame >= e.frame : p.clock + 1e-5 >= e.time;  // frame times are floats
}

// Hold, press and release are applied in that order, whatever their order in the file. With hold
// [A], press [A, Space] and release [A], the set becomes A, stays A and Space without a second A,
// and ends as Space alone.
void Apply(const TimelineEvent& e, Playback& p) {
  if (e.hold) p.held = *e.hold;
  for (KeyCode k : e.press)
    if (std::find(p.held.begin(), p.held.end(), k) == p.held.end()) p.held.push_back(k);
  for (KeyCode k : e.release) p.held.erase(std::remove(p.held.begin(), p.held.end(), k), p.held.end());
  InputFeed::SetScriptedKeys(p.held);
  for (const AxisValue& a : e.axes) {
    if (a.value) {
      InputFeed::SetAxisOverride(a.name, *a.value);
      // Remembered so that StopScriptedInput can give the axis back to the devices.
      if (std::find(p.axes.begin(), p.axes.end(), a.name) == p.axes.end()) p.axes.push_back(a.name);
    } else {
      InputFeed::ClearAxisOverride(a.name);
    }
  }
  // Passes no delta, so a pointer event moves the position without mouse motion. Motion comes from
  // axis entries such as "Mouse X", which Record writes beside the pointer.
  if (e.pointer) InputFeed::MouseMotion(*e.pointer, {});
  if (e.scroll) InputFeed::MouseScroll(*e.scroll);
  if (!e.text.empty()) InputFeed::Text(e.text);
  for (const Touch& t : e.touches) InputFeed::TouchEvent(t.fingerId, t.position, t.phase);
  // Set last, so everything else in an "end" event still takes effect.
  if (e.end) p.ended = true;
}

// ---------------------------------------------------------------------------------------------
// Recording

struct Recorder {
  bool active = false;
  std::string path;
  JsonValue events = JsonValue::MakeArray();
  int frame = 0;
  // The set as last written; Record emits a new "hold" only when the current one differs.
  std::vector<KeyCode> held;
  bool mouseMoving = false;
  Vector2 pointer;
};

Recorder& R() {
  static Recorder r;
  return r;
}

JsonValue KeyList(const std::vector<KeyCode>& keys) {
  JsonValue list = JsonValue::MakeArray();
  for (KeyCode k : keys) list.push_back(KeyCodeName(k));
  return list;
}

JsonValue Pair(Vector2 v) {
  JsonValue a = JsonValue::MakeArray();
  a.push_back(v.x);
  a.push_back(v.y);
  return a;
}

}  // namespace

bool LoadScriptedInputFromJson(const JsonValue& timeline, std::string& error) {
  const JsonValue* list = timeline.isObject() ? timeline.find("events") : nullptr;
  if (!list || !list->isArray()) {
    error = "an input timeline needs an \"events\" list";
    return false;
  }
  // Parsed into a local list first, so a bad event returns before the current playback is touched.
  std::vector<TimelineEvent> events;
  for (size_t i = 0; i < list->size(); ++i) {
    TimelineEvent e;
    if (!ParseEvent((*list)[i], i, e, error)) return false;
    events.push_back(std::move(e));
  }
  // Lets go of the previous timeline's keys and axes while the list of them still exists, and sets
  // frame, clock and position back to zero.
  StopScriptedInput();
  Playback& p = P();
  p.loaded = true;
  p.events = std::move(events);
  InputDriver::Ensure();
  return true;
}

bool LoadScriptedInputFromString(std::string_view json, std::string& error) {
  auto doc = JsonValue::Parse(json, error);
  return doc && LoadScriptedInputFromJson(*doc, error);
}

bool LoadScriptedInput(const std::string& path, std::string& error) {
  std::string why;
  auto doc = JsonValue::LoadFile(path, why);
  if (!doc) {
    error = "cannot read the input timeline " + path + ": " + why;
    return false;
  }
  // The reason goes into a separate string so the message can be prefixed with the path.
  if (!LoadScriptedInputFromJson(*doc, why)) {
    error = "input timeline " + path + ": " + why;
    return false;
  }
  return true;
}

// Playback that merely finishes leaves its last held keys and axis overrides in place; this is
// what withdraws them. Without a loaded timeline it leaves the feed alone.
void StopScriptedInput() {
  Playback& p = P();
  if (p.loaded) {
    InputFeed::SetScriptedKeys({});
    for (auto& a : p.axes) InputFeed::ClearAxisOverride(a);
  }
  p = Playback{};
}

bool ScriptedInputPlaying() { return P().loaded && !ScriptedInputFinished(); }
// A timeline with an empty events list counts as finished as soon as it is loaded.
bool ScriptedInputFinished() { return P().loaded && (P().ended || P().next >= P().events.size()); }
int ScriptedInputFrame() { return P().frame; }

void ScriptedInputInternal::BeginFrame(float unscaledDt) {
  Playback& p = P();
  if (!p.loaded || p.ended) return;
  // The first frame's delta covers time before playback began, so it is not counted: frame 0 plays
  // at clock 0, frame 1 at its own delta.
  if (p.frame > 0) p.clock += unscaledDt;
  // Several events can fire in one frame, but one that is not due blocks those after it. With
  // frame 5 listed before frame 2, both apply on frame 5.
  while (p.next < p.events.size() && Due(p.events[p.next], p)) {
    Apply(p.events[p.next], p);
    ++p.next;
    if (p.ended) break;
  }
  ++p.frame;
}

bool StartInputRecording(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file given to record input into";
    return false;
  }
  // Found out now, not when the session is over and the input is lost: the file is written
  // beside the target first, so that is what must be creatable.
  const std::string probe = path + ".tmp";
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // A leftover file of that name is accepted if it opens for writing, and is removed below like a
  // newly created one.
  if (fd < 0 && errno == EEXIST) fd = ::open(probe.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "'" + path + "' cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  Recorder& r = R();
  // Starts from an empty event list and frame 0. A recording still active is dropped unsaved, so
  // stop it first to keep it.
  r = Recorder{};
  r.active = true;
  r.path = path;
  InputDriver::Ensure();
  return true;
}

bool InputRecording() { return R().active; }

// Succeeds without writing when nothing is being recorded, so it may be called more than once.
bool StopInputRecording(std::string& error) {
  Recorder& r = R();
  if (!r.active) return true;
  JsonValue end = JsonValue::MakeObject();
  // The counter already points past the last recorded frame. After frames 0, 1 and 2 the end lands
  // on frame 3, so frame 2 is played in full.
  end.Set("frame", r.frame);
  end.Set("end", true);
  r.events.push_back(std::move(end));
  JsonValue doc = JsonValue::MakeObject();
  doc.Set("events", std::move(r.events));
  bool ok = doc.SaveFile(r.path, error);
  // Cleared even when saving failed; the events have been moved out by then, so a second call
  // cannot retry.
  r = Recorder{};
  return ok;
}

void ScriptedInputInternal::Record() {
  Recorder& r = R();
  if (!r.active) return;
  JsonValue e = JsonValue::MakeObject();
  std::vector<KeyCode> held;
  // Starts at 1 to skip None. Keys are gathered in enum order, so comparing the two lists compares
  // the sets.
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (Input::GetKey(static_cast<KeyCode>(i))) held.push_back(static_cast<KeyCode>(i));
  if (held != r.held) {
    e.Set("hold", KeyList(held));
    r.held = held;
  }
  Vector2 d = Input::mouseDelta();
  bool moving = d.sqrMagnitude() > 0;
  // Playback keeps an axis value until it changes, so one more entry is needed after motion stops.
  // Motion on frames 4 and 5 writes values there and hands both axes back on frame 6.
  if (moving || r.mouseMoving) {
    JsonValue axes = JsonValue::MakeObject();
    axes.Set("Mouse X", moving ? JsonValue(Input::GetAxisRaw("Mouse X")) : JsonValue());
    axes.Set("Mouse Y", moving ? JsonValue(Input::GetAxisRaw("Mouse Y")) : JsonValue());
    e.Set("axes", std::move(axes));
    r.mouseMoving = moving;
  }
  if (!(Input::mousePosition() == r.pointer)) {
    r.pointer = Input::mousePosition();
    e.Set("pointer", Pair(r.pointer));
  }
  if (Input::mouseScrollDelta().sqrMagnitude() > 0) e.Set("scroll", Pair(Input::mouseScrollDelta()));
  if (!Input::inputString().empty()) e.Set("text", Input::inputString());
  // The frame number is added only here, so an empty object means nothing happened and the frame
  // takes no space in the file.
  if (!e.members().empty()) {
    JsonValue stamped = JsonValue::MakeObject();
    stamped.Set("frame", r.frame);
    for (const auto& [k, v] : e.members()) stamped.Set(k, v);
    r.events.push_back(std::move(stamped));
  }
  // Counts frames without an event too, which keeps later numbers in step with playback.
  ++r.frame;
}

}  // namespace Thornvale
