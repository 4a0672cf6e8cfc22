/*
 * Loads named buttons and axes from JSON and answers queries about them by name. Parse and Load
 * both go through FromJson, which checks the whole document and returns either complete data or
 * null with an error text. InputManager looks a name up in that data on every query and combines
 * the keyboard and gamepad bindings into one answer. A name that is not found reads as not
 * pressed, or as 0 for an axis.
 */
#include "player/movement/input_manager.h"

#include <cmath>

#include "platform/data/json.h"
#include "platform/device/paths.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"

namespace Thornvale::InputSystem {

namespace {

// A missing key is fine and leaves `out` at its default. On an error `out` is unchanged and
// `error` names the entry through `where`.
bool ReadKey(const JsonValue& v, KeyCode& out, const std::string& where, std::string& error) {
  if (v.isNull()) return true;
  KeyCode k = KeyCodeFromName(v.asString(""));
  // KeyCode::None comes back both for an unknown name and for "None" itself, so the text is
  // compared too: "None" is a valid way to leave a binding empty.
  if (!v.isString() || (k == KeyCode::None && v.asString() != "None")) {
    error = where + ": unknown key " + v.Dump();
    return false;
  }
  out = k;
  return true;
}

// The first bad entry ends the reading and the data built so far is dropped, so callers never get
// half a set of bindings.
std::shared_ptr<InputData> FromJson(const JsonValue& doc, std::string& error) {
  auto data = std::make_shared<InputData>();
  if (!doc.isObject()) {
    error = "the input data must be an object";
    return nullptr;
  }
  std::string type = doc["inputType"].asString("Standalone");
  if (type == "Standalone") data->m_InputType = InputType::Standalone;
  else if (type == "Mobile") data->m_InputType = InputType::Mobile;
  else {
    error = "inputType must be \"Standalone\" or \"Mobile\"";
    return nullptr;
  }
  const JsonValue& buttons = doc["buttons"];
  const JsonValue& axes = doc["axes"];
  // Both lists must be present, though either may be empty.
  if (!buttons.isArray() || !axes.isArray()) {
    error = "the input data needs \"buttons\" and \"axes\" lists";
    return nullptr;
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    const JsonValue& b = buttons.items()[i];
    std::string where = "button " + std::to_string(i);
    Button out;
    out.m_ButtonName = b["name"].asString("");
    if (out.m_ButtonName.empty()) {
      error = where + ": needs a \"name\"";
      return nullptr;
    }
    where += " (" + out.m_ButtonName + ")";
    if (!ReadKey(b["key"], out.m_Key, where, error) || !ReadKey(b["gamepad"], out.m_GamepadKey, where, error))
      return nullptr;
    data->m_Buttons.push_back(out);
  }
  for (size_t i = 0; i < axes.size(); ++i) {
    const JsonValue& a = axes.items()[i];
    std::string where = "axis " + std::to_string(i);
    Axis out;
    out.m_AxisName = a["name"].asString("");
    if (out.m_AxisName.empty()) {
      error = where + ": needs a \"name\"";
      return nullptr;
    }
    where += " (" + out.m_AxisName + ")";
    out.m_Normalize = a["normalize"].asBool(false);
    std::string kind = a["type"].asString("Input");
    if (kind == "Input") {
      out.m_AxisType = StandaloneAxisType::Input;
      // Without an "inputAxis" the axis's own name is used, so that name must then be one the
      // input service knows.
      out.m_InputAxisName = a["inputAxis"].asString(out.m_AxisName);
      out.m_GamepadAxisName = a["gamepadAxis"].asString("");
      // Names are checked while loading, so a misspelt axis is reported with its entry. An empty
      // gamepad name means there is no gamepad axis and passes.
      for (const std::string& n : {out.m_InputAxisName, out.m_GamepadAxisName})
        if (!n.empty() && !Input::IsAxisName(n)) {
          error = where + ": the input service has no axis '" + n + "'";
          return nullptr;
        }
    } else if (kind == "Custom") {
      out.m_AxisType = StandaloneAxisType::Custom;
      if (!ReadKey(a["positive"], out.m_PositiveKey, where, error) ||
          !ReadKey(a["negative"], out.m_NegativeKey, where, error) ||
          !ReadKey(a["gamepadPositive"], out.m_GamepadPositiveKey, where, error) ||
          !ReadKey(a["gamepadNegative"], out.m_GamepadNegativeKey, where, error))
        return nullptr;
    } else {
      error = where + ": type must be \"Input\" or \"Custom\"";
      return nullptr;
    }
    data->m_Axes.push_back(out);
  }
  return data;
}

bool Held(KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); }

}  // namespace

std::shared_ptr<InputData> InputData::Parse(std::string_view json, std::string& error) {
  auto doc = JsonValue::Parse(json, error);
  return doc ? FromJson(*doc, error) : nullptr;
}

std::shared_ptr<InputData> InputData::Load(const std::string& path, std::string& error) {
  std::string why;
  auto doc = JsonValue::LoadFile(path, why, 1u << 20);
  if (!doc) {
    error = path + ": " + why;
    return nullptr;
  }
  // `why` holds only the reason; the path is put in front so the message tells which file failed.
  auto data = FromJson(*doc, why);
  if (!data) error = path + ": " + why;
  return data;
}

// Never returns null: after a failed load the caller gets an empty set, in which every lookup
// finds nothing.
std::shared_ptr<const InputData> InputData::LoadDefault() {
  std::string error;
  auto data = Load(Paths::DataAsset("input.json"), error);
  if (!data) {
    Log::Error("Input bindings could not be loaded, no button or axis will respond: " + error);
    return std::make_shared<InputData>();
  }
  return data;
}

// Names must match exactly, and the first of two equal names wins. The pointer leads into
// m_InputData and must not outlive it.
const Button* InputManager::FindButton(std::string_view name) const {
  if (!m_InputData) return nullptr;
  for (const Button& b : m_InputData->m_Buttons)
    if (b.m_ButtonName == name) return &b;
  return nullptr;
}

const Axis* InputManager::FindAxis(std::string_view name) const {
  if (!m_InputData) return nullptr;
  for (const Axis& a : m_InputData->m_Axes)
    if (a.m_AxisName == name) return &a;
  return nullptr;
}

bool InputManager::GetButton(std::string_view name) const {
  const Button* b = FindButton(name);
  return b && Held(b->m_Key, b->m_GamepadKey);
}

// Either binding going down counts, even while the other is held, so pressing the key and then the
// gamepad button reports two presses. GetButtonUp is stricter and reports one release.
bool InputManager::GetButtonDown(std::string_view name) const {
  const Button* b = FindButton(name);
  return b && (Input::GetKeyDown(b->m_Key) || Input::GetKeyDown(b->m_GamepadKey));
}

bool InputManager::GetButtonUp(std::string_view name) const {
  const Button* b = FindButton(name);
  // Released only when neither binding still holds it.
  return b && (Input::GetKeyUp(b->m_Key) || Input::GetKeyUp(b->m_GamepadKey)) && !Held(b->m_Key, b->m_GamepadKey);
}

float InputManager::Read(std::string_view name, bool raw) const {
  const Axis* a = FindAxis(name);
  if (!a) return 0;
  if (a->m_AxisType == StandaloneAxisType::Input) {
    // `raw` chooses the reading of the main axis only; the gamepad axis is read raw in both cases.
    float v = raw ? Input::GetAxisRaw(a->m_InputAxisName) : Input::GetAxis(a->m_InputAxisName);
    if (!a->m_GamepadAxisName.empty()) {
      float pad = Input::GetAxisRaw(a->m_GamepadAxisName);
      // The stronger deflection wins, whatever its sign: 0.4 from the main axis and -0.9 from the
      // pad give -0.9. On a tie the main axis is kept.
      if (std::fabs(pad) > std::fabs(v)) v = pad;
    }
    return v;
  }
  // Opposite keys held together cancel out, 1 - 1 = 0. Two bindings for the same direction still
  // count as 1, and `raw` makes no difference here.
  float v = (Held(a->m_PositiveKey, a->m_GamepadPositiveKey) ? 1.f : 0.f) -
            (Held(a->m_NegativeKey, a->m_GamepadNegativeKey) ? 1.f : 0.f);
  return a->m_Normalize ? Mathf::Clamp(v, -1.f, 1.f) : v;
}

float InputManager::GetAxis(std::string_view name) const { return Read(name, false); }
float InputManager::GetAxisRaw(std::string_view name) const { return Read(name, true); }

}  // namespace Thornvale::InputSystem
