/*
 * Appends parameters, layers, states and transitions to the controller's vectors and finds them
 * again by name with linear scans. A transition stores its destination as a name, and nothing here
 * checks that such a state exists. AddState and AddTransition pick their layer through layer(),
 * and the references they return hold only until the vector they point into grows.
 */
#include "platform/animation/animator_controller.h"

namespace Thornvale {

const AnimatorState* AnimatorLayer::FindState(std::string_view stateName) const {
  int i = FindStateIndex(stateName);
  return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

// When names repeat, the first state added wins.
int AnimatorLayer::FindStateIndex(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
  for (auto& p : m_Parameters)
    if (p.name == name) return &p;
  return nullptr;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float value) {
  m_Parameters.push_back({std::move(name), AnimatorParameterType::Float, value, 0, false});
  return *this;
}
AnimatorController& AnimatorController::AddInt(std::string name, int value) {
  m_Parameters.push_back({std::move(name), AnimatorParameterType::Int, 0, value, false});
  return *this;
}
AnimatorController& AnimatorController::AddBool(std::string name, bool value) {
  m_Parameters.push_back({std::move(name), AnimatorParameterType::Bool, 0, 0, value});
  return *this;
}
AnimatorController& AnimatorController::AddTrigger(std::string name) {
  m_Parameters.push_back({std::move(name), AnimatorParameterType::Trigger, 0, 0, false});
  return *this;
}

AnimatorLayer& AnimatorController::AddLayer(std::string name, float defaultWeight) {
  AnimatorLayer layer;
  layer.name = std::move(name);
  layer.defaultWeight = defaultWeight;
  m_Layers.push_back(std::move(layer));
  return m_Layers.back();
}

// An index out of range falls back to the base layer, which exists from construction on. With two
// layers, 5 and -1 both give layer 0.
AnimatorLayer& AnimatorController::layer(int index) {
  if (index < 0 || index >= static_cast<int>(m_Layers.size())) return m_Layers.front();
  return m_Layers[static_cast<size_t>(index)];
}

AnimatorState& AnimatorController::AddState(AnimatorState state, int layerIndex) {
  AnimatorLayer& l = layer(layerIndex);
  l.states.push_back(std::move(state));
  return l.states.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, AnimatorTransition transition,
                                                       int layerIndex) {
  AnimatorLayer& l = layer(layerIndex);
  if (from == "Any State") {
    l.anyStateTransitions.push_back(std::move(transition));
    return l.anyStateTransitions.back();
  }
  int i = l.FindStateIndex(from);
  // A source name that no state has gets a state with the default values (1 second, no loop), so
  // the transition is kept.
  if (i < 0) {
    AnimatorState s;
    s.name = std::string(from);
    l.states.push_back(std::move(s));
    i = static_cast<int>(l.states.size()) - 1;
  }
  // Taken after the push above, which may move the states to new storage; the index stays right
  // where an earlier reference would not.
  auto& list = l.states[static_cast<size_t>(i)].transitions;
  list.push_back(std::move(transition));
  return list.back();
}

}  // namespace Thornvale
