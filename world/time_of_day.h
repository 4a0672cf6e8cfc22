#pragma once
// The day-night clock of a scene: a normalised time (0 midnight, 0.5 noon) that runs on by itself,
// turns the sun and the moon, sets their strength and colour, the fog, the ambient light and the
// sky's blend, and tells whoever listens whether it is day or night.
#include <memory>

#include "core/mono_singleton.h"
#include "core/value.h"
#include "platform/math/curve.h"
#include "platform/math/gradient.h"
#include "platform/math/vector.h"
#include "platform/render/render_settings.h"

namespace Thornvale {

class Light;
class Material;
class Slider;
class Text;
class Toggle;
class Transform;

namespace ET {
enum class TimeOfDay { Day = 0, Night = 1 };
}

class TimeOfDay : public MonoSingleton<TimeOfDay> {
 public:
  static constexpr const char* kMissingLightsError =
      "The moon or sun are not assigned in the inspector! please assign them and restart the game.";
  static constexpr const char* kNoDurationWarning =
      "The day lasts 0 seconds, so the clock stands still until it is given a length.";

  Value<ET::TimeOfDay> State{ET::TimeOfDay::Day};

  // Scene data.
  Ref<Light> m_Sun, m_Moon;
  bool m_StopTime = false;
  bool m_ShowGUI = false;
  int m_CurrentHour = 6;
  int m_DayDuration = 900;
  Vector3 m_RotationAxis{1, 0, 0};
  FogMode m_FogMode = FogMode::ExponentialSquared;
  AnimationCurve m_FogIntensity;
  Gradient m_FogColor;
  AnimationCurve m_SunIntensity;
  Gradient m_SunColor;
  AnimationCurve m_MoonIntensity;
  Gradient m_MoonColor;
  std::shared_ptr<Material> m_Skybox;
  AnimationCurve m_SkyboxBlend;
  // Ambient light at full sun; scaled by the sun's strength (never quite black: `m_MinAmbient`).
  Color m_AmbientColor{0.42f, 0.45f, 0.50f, 1};
  float m_MinAmbient = 0;
  // Where the clock starts, in 0..1, when it should not start on the hour `m_CurrentHour`
  // (a scene started at a given time of day); negative: the start hour.
  float m_StartTime = -1;

  float NormalizedTime() const { return m_NormalizedTime; }
  void SetNormalizedTime(float value);
  int CurrentHour() const { return m_CurrentHour; }
  // Changes the length of a day now (the debug panel's slider does this); 0 stops the clock.
  void SetDayDuration(int seconds);

  // Mirrors whether it is night for code below the clock's layer that must not know it
  // (lamps, prompts): false while the scene has no clock.
  static Value<bool>& Night();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Apply();
  void BuildDebugPanel();
  void RefreshDebugPanel();

  ET::TimeOfDay m_InternalState = ET::TimeOfDay::Day;
  Ref<Transform> m_SunTransform, m_MoonTransform;
  float m_NormalizedTime = 0.25f;
  float m_TimeIncrement = 1.f / 900.f;
  Ref<Toggle> m_StopToggle;
  Ref<Slider> m_TimeSlider, m_DurationSlider;
  Ref<Text> m_TimeLabel, m_DurationLabel;
};

}  // namespace Thornvale
