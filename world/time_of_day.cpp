/*
 * Advances a normalised clock and derives the scene's lighting from it each frame. Awake checks
 * the lights, seeds the time and computes the clock's speed; Update then moves the time on and
 * calls Apply, which writes lights, ambient, fog and sky and publishes day or night. All changes
 * of time go through SetNormalizedTime, which keeps it in range, and changes of speed through
 * SetDayDuration. The optional debug panel calls the same two setters, so dragging a slider acts
 * like any other caller.
 */
#include "world/time_of_day.h"

#include <cmath>

#include "core/game_controller.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/debug_panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/scene/scene.h"

namespace Thornvale {
namespace {

// Sun or moon: strength and colour from its curves, lit only while it gives any light.
void ApplyLight(Light& light, const AnimationCurve& intensity, const Gradient& color, float t) {
  light.intensity = intensity.Evaluate(t);
  light.color = color.Evaluate(t);
  light.SetEnabled(light.intensity > 0);
}

}  // namespace

// The clock's debug panel, top left: stop the clock, read and set the time, set a day's length.
void TimeOfDay::BuildDebugPanel() {
  Canvas* canvas = scene()->FindObjectOfType<Canvas>();
  // Without a canvas there is no panel and the widget references stay empty, which
  // RefreshDebugPanel allows for by testing each one.
  if (!canvas) return;
  DebugPanel panel = DebugPanel::Create(canvas->transform(), "Time Of Day Debug", {10, -10}, {280, 150});
  // The panel hangs under the canvas, not under the clock, so it may outlast it. Each listener
  // therefore holds a Ref and tests it before use.
  Ref<TimeOfDay> self(this);
  const Color fill{0.85f, 0.75f, 0.35f, 1};

  m_StopToggle = panel.AddToggle("Stop Time?", {10, -8}, m_StopTime);
  m_StopToggle->onValueChanged.AddListener([self](bool on) {
    if (self) self->m_StopTime = on;
  });
  panel.AddLabel("Stop Time Label", {36, -8}, "Stop Time?");

  m_TimeLabel = panel.AddLabel("Time", {10, -34});
  m_TimeSlider = panel.AddSlider("Time Slider", {10, -58}, 0, 1, m_NormalizedTime, fill);
  m_TimeSlider->onValueChanged.AddListener([self](float v) {
    if (self) self->SetNormalizedTime(v);
  });
  m_DurationLabel = panel.AddLabel("Day Duration", {10, -84});
  m_DurationSlider = panel.AddSlider("Day Duration Slider", {10, -108}, 0, 1000, static_cast<float>(m_DayDuration), fill);
  m_DurationSlider->wholeNumbers = true;
  // The slider sets the day's length for real: the clock's speed follows at once.
  m_DurationSlider->onValueChanged.AddListener([self](float v) {
    if (self) self->SetDayDuration(static_cast<int>(v));
  });
  RefreshDebugPanel();
}

void TimeOfDay::RefreshDebugPanel() {
  if (m_TimeLabel)
    m_TimeLabel->SetText("Time: " + std::to_string(m_CurrentHour) + " " +
                         (m_NormalizedTime >= 0.5f && m_NormalizedTime <= 1.f ? "PM" : "AM"));
  if (m_DurationLabel) m_DurationLabel->SetText("Day Duration: " + std::to_string(m_DayDuration) + " seconds");
  // Set without notifying, otherwise each refresh would come back through the listener into
  // SetNormalizedTime.
  if (m_TimeSlider) m_TimeSlider->SetValueWithoutNotify(m_NormalizedTime);
  if (m_StopToggle) m_StopToggle->SetIsOnWithoutNotify(m_StopTime);
}

Value<bool>& TimeOfDay::Night() {
  // Built on first use and shared by the whole program, so listeners can subscribe before any
  // clock exists.
  static Value<bool> night{false};
  return night;
}

void TimeOfDay::Awake() {
  // Apply dereferences both lights without a test, so a clock lacking either is disabled here to
  // keep Update from reaching it.
  if (!m_Sun || !m_Moon) {
    Log::Error(kMissingLightsError, this);
    SetEnabled(false);
    return;
  }
  m_SunTransform = m_Sun->transform();
  m_MoonTransform = m_Moon->transform();
  // A start time of 0 or more takes precedence over the hour. With the defaults, hour 6 gives 6 /
  // 24 = 0.25.
  SetNormalizedTime(m_StartTime >= 0 ? m_StartTime : static_cast<float>(m_CurrentHour) / 24.f);
  SetDayDuration(m_DayDuration);
  RenderSettings::fogMode = m_FogMode;
}

void TimeOfDay::Start() {
  // The flag is read once for building: switching it on later only refreshes, and no panel
  // appears.
  if (m_ShowGUI) BuildDebugPanel();
}

void TimeOfDay::OnDestroy() {
  // The mirror outlives the scene; a scene without a clock is never night.
  Night().Set(false);
}

// Drops whole days, so 1.3 becomes 0.3 and 1.0 becomes 0, midnight. Negative input is clamped to 0
// and does not wrap backwards. NaN and infinity leave no finite fraction and also give 0. As the
// result stays below 1, the hour stays within 0 to 23.
void TimeOfDay::SetNormalizedTime(float value) {
  float fraction = value - std::trunc(value);
  if (!std::isfinite(fraction)) fraction = 0;
  m_NormalizedTime = std::clamp(fraction, 0.f, 1.f);
  m_CurrentHour = static_cast<int>(m_NormalizedTime * 24.f);
}

void TimeOfDay::SetDayDuration(int seconds) {
  // Taken before the overwrite, so the warning comes when the clock stops and not on each repeated
  // 0. A scene that starts with duration 0 is still warned, because the increment then holds its
  // non-zero initial value.
  const bool wasRunning = m_DayDuration > 0;
  m_DayDuration = std::max(0, seconds);
  if (m_DayDuration == 0) {
    // 1/0 would put the clock at infinity, which the setter then reads as midnight.
    if (wasRunning || m_TimeIncrement != 0) Log::Warning(kNoDurationWarning, this);
    m_TimeIncrement = 0;
    return;
  }
  // Days per second: 900 seconds give about 0.00111, so a quarter of a day passes in 225 seconds.
  m_TimeIncrement = 1.f / static_cast<float>(m_DayDuration);
}

void TimeOfDay::Update() {
  if (!m_StopTime) SetNormalizedTime(m_NormalizedTime + Time::deltaTime() * m_TimeIncrement);
  // Runs even while time is stopped, so a time set by hand or by the slider still shows.
  Apply();
  if (m_ShowGUI) RefreshDebugPanel();
}

void TimeOfDay::Apply() {
  const float t = m_NormalizedTime;
  m_CurrentHour = static_cast<int>(t * 24.f);

  ApplyLight(*m_Sun, m_SunIntensity, m_SunColor, t);
  ApplyLight(*m_Moon, m_MoonIntensity, m_MoonColor, t);
  // Gives the sun -90 degrees at midnight, 0 at t = 0.25, 90 at noon and 180 at 0.75. The moon
  // takes the negated angle.
  const float angle = t * 360.f - 90.f;
  if (m_SunTransform) m_SunTransform->SetRotation(Quaternion::Euler(m_RotationAxis * angle));
  if (m_MoonTransform) m_MoonTransform->SetRotation(Quaternion::Euler(m_RotationAxis * -angle));

  // Reads the sun's intensity, so it must follow the ApplyLight calls or it would lag a frame. The
  // minimum is applied after the clamp and so always holds.
  RenderSettings::ambientIntensity = std::max(m_MinAmbient, std::clamp(m_Sun->intensity, 0.f, 1.f));
  RenderSettings::ambientLight = m_AmbientColor;
  RenderSettings::fogDensity = m_FogIntensity.Evaluate(t);
  RenderSettings::fogColor = m_FogColor.Evaluate(t);
  if (m_Skybox) m_Skybox->SetFloat("_Blend", m_SkyboxBlend.Evaluate(t));

  // Both bounds are exclusive: exactly 0.25 (hour 6) and 0.75 (hour 18) still count as night.
  const ET::TimeOfDay state = t > 0.25f && t < 0.75f ? ET::TimeOfDay::Day : ET::TimeOfDay::Night;
  // State is set only on a change. The internal state begins as Day, so a scene starting by day
  // sets nothing at first, while one starting at night does so on its first Apply.
  if (state != m_InternalState) {
    m_InternalState = state;
    State.Set(state);
  }
  Night().Set(state == ET::TimeOfDay::Night);
  GameController::SetNormalizedTime(t);
}

}  // namespace Thornvale
