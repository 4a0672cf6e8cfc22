// Buttons, toggles, sliders and input fields.
#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace Thornvale {

// ---- Button ----

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnSubmit(BaseEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

// ---- Toggle ----

void Toggle::Start() { UpdateGraphic(); }

// Leaving the group here keeps its list free of a toggle that is going away, so it no longer
// counts among the active ones.
void Toggle::OnDestroy() { SetGroup(nullptr); }

// The old group is left before the new one is joined, so a toggle is not listed in both. A toggle
// that joins while on wins: if A is on in the group and B arrives on, A is switched off.
void Toggle::SetGroup(ToggleGroup* group) {
  if (m_Group) m_Group->UnregisterToggle(this);
  m_Group = group;
  if (m_Group) {
    m_Group->RegisterToggle(this);
    if (m_IsOn) m_Group->NotifyToggleOn(this);
  }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

// The new state is stored before anyone is told, so listeners that read this toggle see the final
// value. With `notify` false this toggle's own listeners stay silent, but group members it
// switches off still call theirs, because NotifyToggleOn goes through SetIsOn.
void Toggle::Set(bool on, bool notify) {
  if (m_IsOn == on) return;
  // In a group that must keep one on, the last one on cannot be switched off.
  if (!on && m_Group && !m_Group->allowSwitchOff && m_Group->ActiveToggles().size() <= 1 && m_IsOn) return;
  m_IsOn = on;
  if (on && m_Group) m_Group->NotifyToggleOn(this);
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(m_IsOn);
}

void Toggle::UpdateGraphic() {
  if (graphic) graphic->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!m_IsOn);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!m_IsOn);
}

// Adding the same toggle twice has no effect. References to destroyed toggles are dropped on the
// way, so the list does not grow with dead entries.
void ToggleGroup::RegisterToggle(Toggle* t) {
  EraseDestroyed(m_Toggles);
  if (t && !Contains(m_Toggles, t)) m_Toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  std::erase_if(m_Toggles, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& r : m_Toggles)
    if (Toggle* t = r.get()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
  // Over a copy: switching one off runs its listeners, which may change the group.
  for (Toggle* t : toggles())
    if (t != on && t->isOn()) {
      bool keep = allowSwitchOff;
      allowSwitchOff = true;  // let the switch-off through
      t->SetIsOn(false);
      allowSwitchOff = keep;
    }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(m_Toggles.begin(), m_Toggles.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

// With allowSwitchOff false the last toggle that is on would refuse to go off, so the rule is
// lifted for the loop and put back afterwards.
void ToggleGroup::SetAllTogglesOff() {
  bool keep = allowSwitchOff;
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->SetIsOn(false);
  allowSwitchOff = keep;
}

// ---- Slider ----

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

// The value is set again so that it fits the new limits. With 8 in a range of 0 to 10, a new range
// of 0 to 5 makes it 5 and tells the listeners; a value that still fits tells nobody.
void Slider::SetRange(float min, float max) {
  m_Min = min;
  m_Max = max;
  Set(m_Value, true);
}

// The limits may be given in either order, so they are sorted before clamping. Rounding comes
// last: with wholeNumbers set, 2.4 becomes 2.
float Slider::Clamp(float v) const {
  float lo = std::fmin(m_Min, m_Max), hi = std::fmax(m_Min, m_Max);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  bool changed = v != m_Value;
  m_Value = v;
  // Redrawn even when the value is the same, because the range may have changed: 5 fills half of 0
  // to 10 but a quarter of 0 to 20.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(m_Value);
}

float Slider::normalizedValue() const {
  // Equal limits leave no span to divide by, so the slider counts as empty.
  return m_Min == m_Max ? 0.f : Mathf::InverseLerp(m_Min, m_Max, m_Value);
}

void Slider::SetNormalizedValue(float t) { SetValue(m_Min + (m_Max - m_Min) * Mathf::Clamp01(t)); }

// Fill and handle are placed through their anchors, as fractions of their parents, and only along
// the sliding axis; the other axis keeps its anchors. At 3 in a range of 0 to 10 the fill spans 0
// to 0.3, or 0.7 to 1 when reversed.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = vertical ? 1 : 0;
  auto set = [](Vector2& v, int which, float value) { (which == 0 ? v.x : v.y) = value; };
  if (fillRect) {
    Vector2 lo = fillRect->anchorMin(), hi = fillRect->anchorMax();
    set(lo, axis, reversed ? 1 - t : 0);
    set(hi, axis, reversed ? 1 : t);
    fillRect->SetAnchors(lo, hi);
  }
  if (handleRect) {
    Vector2 lo = handleRect->anchorMin(), hi = handleRect->anchorMax();
    float at = reversed ? 1 - t : t;
    set(lo, axis, at);
    set(hi, axis, at);
    handleRect->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
  RectTransform* handle = handleRect.get();
  RectTransform* fill = fillRect.get();
  // The pointer is measured in the rectangle whose fractions UpdateVisuals uses for the handle, or
  // else the fill, so the handle lands under the pointer. Without either parent the slider's own
  // rectangle serves.
  RectTransform* area = handle && handle->parentRect() ? handle->parentRect()
                        : fill && fill->parentRect()   ? fill->parentRect()
                                                       : RectTransform::Of(gameObject());
  Vector2 local;
  if (!area->ScreenPointToLocal(screenPoint, local)) return;
  Rect r = area->rect();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  // For a rectangle starting at -100 and 200 wide, a local x of 50 gives 0.75, or a value fraction
  // of 0.25 when reversed. A rectangle without size gives 0 instead of a division by zero.
  float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0) : (r.width > 0 ? (local.x - r.x) / r.width : 0);
  t = Mathf::Clamp01(t);
  SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (data.button == PointerButton::Left && IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button == PointerButton::Left && IsInteractable()) SetFromPointer(data.position);
}

// ---- InputField ----

void InputField::SetText(std::string text) { Assign(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Assign(std::move(text), false); }

void InputField::Assign(std::string text, bool notify) {
  // Text set from code passes the same filter typed text does.
  std::u32string kept;
  for (char32_t cp : DecodeUtf8(text))
    if (Accepts(cp, kept)) kept += cp;
  std::string out;
  for (char32_t cp : kept) AppendUtf8(out, cp);
  // Compared after filtering, so input whose refused characters were its only difference neither
  // redraws the label nor calls listeners.
  if (out == m_Text) return;
  m_Text = std::move(out);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(m_Text);
}

// Decides on one character given the text kept so far, which is how position rules work: as an
// IntegerNumber, "1-2" becomes "12", since the minus is taken only first. The limit counts code
// points, not bytes, and zero or less means no limit. Control characters, line breaks and tabs
// included, are refused for every content type.
bool InputField::Accepts(char32_t cp, const std::u32string& current) const {
  if (characterLimit > 0 && static_cast<int>(current.size()) >= characterLimit) return false;
  if (cp < 0x20 || cp == 0x7F) return false;
  auto isDigit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  auto isAlpha = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); };
  switch (contentType) {
    case ContentType::IntegerNumber: return isDigit(cp) || (cp == U'-' && current.empty());
    case ContentType::DecimalNumber:
      return isDigit(cp) || (cp == U'-' && current.empty()) ||
             (cp == U'.' && current.find(U'.') == std::u32string::npos);
    case ContentType::Alphanumeric: return isDigit(cp) || isAlpha(cp);
    case ContentType::Name: return isAlpha(cp) || cp == U' ' || cp == U'\'' || cp == U'-' || cp >= 0x80;
    default: return true;
  }
}

// Accepted characters go at the end of the text, and a call that adds several of them tells the
// listeners once.
void InputField::OnTextInput(const std::string& typed) {
  if (!m_Focused || !IsInteractable()) return;
  std::vector<char32_t> cps = DecodeUtf8(m_Text);
  std::u32string current(cps.begin(), cps.end());
  bool changed = false;
  for (char32_t cp : DecodeUtf8(typed))
    if (Accepts(cp, current)) {
      current += cp;
      changed = true;
    }
  if (!changed) return;
  m_Text.clear();
  for (char32_t cp : current) AppendUtf8(m_Text, cp);
  UpdateLabel();
  onValueChanged.Invoke(m_Text);
}

void InputField::OnBackspace() {
  if (!m_Focused || m_Text.empty()) return;
  // Decoded first so that a character of several bytes is removed whole; cutting one byte would
  // leave broken UTF-8.
  std::vector<char32_t> cps = DecodeUtf8(m_Text);
  cps.pop_back();
  m_Text.clear();
  for (char32_t cp : cps) AppendUtf8(m_Text, cp);
  UpdateLabel();
  onValueChanged.Invoke(m_Text);
}

void InputField::OnSubmit(BaseEventData&) {
  if (!m_Focused) return;
  // Focus ends before the listeners run, and a later OnDeselect then finds the field unfocused and
  // does not report the same edit a second time.
  m_Focused = false;
  onEndEdit.Invoke(m_Text);
}

void InputField::OnSelect(BaseEventData& data) {
  Selectable::OnSelect(data);
  if (IsInteractable()) m_Focused = true;
}

void InputField::OnDeselect(BaseEventData& data) {
  bool wasFocused = m_Focused;
  m_Focused = false;
  Selectable::OnDeselect(data);
  if (wasFocused) onEndEdit.Invoke(m_Text);
}

// A password shows one asterisk per code point while m_Text keeps the real text. Each path that
// changes m_Text has to call this, or the label and placeholder go stale.
void InputField::UpdateLabel() {
  if (textComponent) {
    if (contentType == ContentType::Password)
      textComponent->SetText(std::string(DecodeUtf8(m_Text).size(), '*'));
    else
      textComponent->SetText(m_Text);
  }
  if (placeholder) placeholder->SetEnabled(m_Text.empty());
}

}  // namespace Thornvale
