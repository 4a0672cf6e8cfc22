#pragma once
// What an animator plays: its parameters, and per layer the states with their length, speed,
// events and the transitions the parameters drive. Built by content code (or loaded), shared by
// every animator that plays it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Thornvale {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string destination;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the state it leaves
  float duration = 0;  // seconds the two states blend; the new state runs from the start at once
};

// Calls the method `functionName` on the receivers of the animator's object when the state's
// normalized time passes `time` (0..1 of one cycle).
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

struct AnimatorState {
  std::string name;
  float length = 1;  // seconds of one cycle at speed 1
  float speed = 1;
  std::string speedParameter;  // a float parameter that multiplies the speed ("Fire Speed"); optional
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1;
  std::vector<AnimatorState> states;
  std::string defaultState;  // the first state when empty
  std::vector<AnimatorTransition> anyStateTransitions;  // checked before the current state's own

  const AnimatorState* FindState(std::string_view stateName) const;
  int FindStateIndex(std::string_view stateName) const;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Animator Controller") : m_Name(std::move(name)) {}

  const std::string& name() const { return m_Name; }
  const std::vector<AnimatorParameter>& parameters() const { return m_Parameters; }
  const std::vector<AnimatorLayer>& layers() const { return m_Layers; }
  const AnimatorParameter* FindParameter(std::string_view name) const;

  // Building.
  AnimatorController& AddFloat(std::string name, float value = 0);
  AnimatorController& AddInt(std::string name, int value = 0);
  AnimatorController& AddBool(std::string name, bool value = false);
  AnimatorController& AddTrigger(std::string name);
  // Layer 0 always exists ("Base Layer"); its weight is always 1.
  AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1);
  AnimatorLayer& layer(int index = 0);
  AnimatorState& AddState(AnimatorState state, int layerIndex = 0);
  // A transition from `from` (or from any state when `from` is "Any State") on `layerIndex`.
  AnimatorTransition& AddTransition(std::string_view from, AnimatorTransition transition, int layerIndex = 0);

 private:
  std::string m_Name;
  std::vector<AnimatorParameter> m_Parameters;
  std::vector<AnimatorLayer> m_Layers = MakeBaseLayer();
  static std::vector<AnimatorLayer> MakeBaseLayer() {
    std::vector<AnimatorLayer> layers(1);
    layers[0].name = "Base Layer";
    return layers;
  }
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace Thornvale
