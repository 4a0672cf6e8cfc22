#pragma once
// Plays an animator controller on a scene object: holds the parameter values, advances each
// layer's current state, takes the transitions the parameters allow and raises the states'
// animation events on the object's receivers. States advance in LateUpdate, after every
// behaviour has set its parameters for the frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/scene/component.h"

namespace Thornvale {

// Mixed into a component that answers animation events by method name ("Hit", "PlaySound").
class AnimationEventReceiver {
 public:
  using Method = std::function<void(const AnimationEvent&)>;
  virtual ~AnimationEventReceiver() = default;
  // True when this receiver has a method of that name (and it was called).
  virtual bool ReceiveAnimationEvent(const AnimationEvent& event);

 protected:
  void BindAnimationEvent(std::string functionName, Method method);

 private:
  std::vector<std::pair<std::string, Method>> m_Methods;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // cycles since the state started (1.5 = half-way through the second)
  float length = 0;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
 public:
  const AnimatorControllerRef& controller() const { return m_Controller; }
  // Parameters take their defaults and every layer enters its default state.
  void SetController(AnimatorControllerRef controller);

  float speed() const { return m_Speed; }
  void SetSpeed(float speed) { m_Speed = speed; }

  // Parameters. Setting or reading one that does not exist, or is of another type, logs a warning
  // (once per name) and does nothing / reads as zero.
  const std::vector<AnimatorParameter>& parameters() const;
  bool HasParameter(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Stays set until a transition uses it or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Enters `stateName` on `layer` at `normalizedTime` (0: from the start). With layer -1 the first
  // layer that has such a state. An unknown state logs a warning.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

  int layerCount() const { return static_cast<int>(m_Layers.size()); }
  int GetLayerIndex(std::string_view layerName) const;
  float GetLayerWeight(int layer) const;
  // Clamped to 0..1; the base layer stays at 1.
  void SetLayerWeight(int layer, float weight);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Advances every layer by `dt` seconds (scaled by speed); LateUpdate calls it with the frame time.
  void Advance(float dt);

  void LateUpdate() override;

 private:
  struct LayerState {
    int state = -1;
    float normalized = 0;
    float transitionLeft = 0;
    float weight = 1;
    bool fresh = true;  // just entered: events at its start time are still due
  };
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };

  int ParamIndex(std::string_view name, AnimatorParameterType type) const;
  void Enter(int layer, int state, float normalizedTime, float transitionDuration);
  bool Holds(const AnimatorTransition& t, float normalized) const;
  void Consume(const AnimatorTransition& t);
  bool TryTransitions(int layer);
  void RaiseEvents(const AnimatorState& state, float from, float to);
  void Raise(const AnimationEvent& event);
  void WarnOnce(std::string_view text) const;

  AnimatorControllerRef m_Controller;
  float m_Speed = 1;
  std::vector<Value> m_Values;
  std::vector<LayerState> m_Layers;
  mutable std::vector<std::string> m_Warned;
  std::vector<AnimationEventReceiver*> m_Receivers;  // reused by Raise
};

}  // namespace Thornvale
