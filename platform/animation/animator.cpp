/*
 * Runs a layered state machine and raises the animation events that playback passes. Each
 * LateUpdate calls Advance, which for each layer tries the transitions, moves the normalized time
 * and sends the events crossed to the receivers on the same game object. Parameter values and
 * layer states sit in arrays that run parallel to the controller's lists, so SetController
 * rebuilds both. Play and the transitions both change state through Enter.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/text/format.h"
#include "platform/time/time.h"

namespace Thornvale {

bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEvent& event) {
  for (auto& [name, method] : m_Methods)
    if (name == event.functionName) {
      method(event);
      return true;
    }
  return false;
}

// Binding a name again replaces its method, so an event calls at most one method per receiver.
void AnimationEventReceiver::BindAnimationEvent(std::string functionName, Method method) {
  for (auto& [name, m] : m_Methods)
    if (name == functionName) {
      m = std::move(method);
      return;
    }
  m_Methods.emplace_back(std::move(functionName), std::move(method));
}

namespace {
// Gives parameters() something to return by reference when there is no controller, so lookups by
// name need no null check.
const std::vector<AnimatorParameter>& NoParameters() {
  static const std::vector<AnimatorParameter> none;
  return none;
}
}  // namespace

void Animator::SetController(AnimatorControllerRef controller) {
  m_Controller = std::move(controller);
  // Cleared before the null check, so an animator without a controller has no layers and layer
  // queries fall back to their defaults.
  m_Values.clear();
  m_Layers.clear();
  if (!m_Controller) return;
  // A creature's first swing raises its first event seconds into play: the buffer is made
  // when the controller is set, rather than then (an object with more receivers makes room once).
  m_Receivers.reserve(8);
  for (auto& p : m_Controller->parameters()) m_Values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  const auto& layers = m_Controller->layers();
  m_Layers.resize(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    // Layer 0 starts at full weight whatever its default says, and SetLayerWeight refuses to
    // change it.
    m_Layers[i].weight = i == 0 ? 1.f : std::clamp(layers[i].defaultWeight, 0.f, 1.f);
    // An empty default name means the first state. A layer without states, or with a default that
    // isn't found, enters none.
    int state = layers[i].defaultState.empty() ? (layers[i].states.empty() ? -1 : 0)
                                               : layers[i].FindStateIndex(layers[i].defaultState);
    if (state >= 0) Enter(static_cast<int>(i), state, 0, 0);
  }
}

const std::vector<AnimatorParameter>& Animator::parameters() const {
  return m_Controller ? m_Controller->parameters() : NoParameters();
}

bool Animator::HasParameter(std::string_view name) const {
  for (auto& p : parameters())
    if (p.name == name) return true;
  return false;
}

// Remembers each text, so a bad name used every frame is logged once per animator instead of
// flooding the log.
void Animator::WarnOnce(std::string_view text) const {
  if (std::find(m_Warned.begin(), m_Warned.end(), text) != m_Warned.end()) return;
  m_Warned.emplace_back(text);
  Log::Warning(text, this);
}

// Gives -1 for an unknown name or another type; setters then do nothing and getters return 0 or
// false.
int Animator::ParamIndex(std::string_view name, AnimatorParameterType type) const {
  const auto& params = parameters();
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == name) {
      if (params[i].type == type) return static_cast<int>(i);
      WarnOnce(Format("Parameter '{0}' is not of the type asked for.", name));
      return -1;
    }
  WarnOnce(Format("Parameter '{0}' does not exist.", name));
  return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ParamIndex(name, AnimatorParameterType::Float); i >= 0) m_Values[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = ParamIndex(name, AnimatorParameterType::Float);
  return i >= 0 ? m_Values[static_cast<size_t>(i)].f : 0.f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = ParamIndex(name, AnimatorParameterType::Int); i >= 0) m_Values[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(std::string_view name) const {
  int i = ParamIndex(name, AnimatorParameterType::Int);
  return i >= 0 ? m_Values[static_cast<size_t>(i)].i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParamIndex(name, AnimatorParameterType::Bool); i >= 0) m_Values[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
  int i = ParamIndex(name, AnimatorParameterType::Bool);
  if (i >= 0) return m_Values[static_cast<size_t>(i)].b;
  // A trigger reads as whether it is set.
  const auto& params = parameters();
  for (size_t k = 0; k < params.size(); ++k)
    if (params[k].name == name && params[k].type == AnimatorParameterType::Trigger) return m_Values[k].b;
  return false;
}
// The flag stays set until a transition that names it is taken or ResetTrigger is called.
void Animator::SetTrigger(std::string_view name) {
  if (int i = ParamIndex(name, AnimatorParameterType::Trigger); i >= 0) m_Values[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParamIndex(name, AnimatorParameterType::Trigger); i >= 0) m_Values[static_cast<size_t>(i)].b = false;
}

// A negative layer searches all of them and enters the state only in the first layer that has it.
// The change is immediate, with no transition time.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!m_Controller) {
    WarnOnce("Animator has no controller to play.");
    return;
  }
  const auto& layers = m_Controller->layers();
  for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
    if (layer >= 0 && i != layer) continue;
    int state = layers[static_cast<size_t>(i)].FindStateIndex(stateName);
    if (state >= 0) {
      Enter(i, state, normalizedTime, 0);
      return;
    }
  }
  WarnOnce(Format("Animator.Play: State '{0}' could not be found.", stateName));
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  if (!m_Controller) return -1;
  const auto& layers = m_Controller->layers();
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return m_Layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // NaN is turned away here because std::clamp would let it through.
  if (layer <= 0 || layer >= layerCount() || std::isnan(weight)) return;
  m_Layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!m_Controller || layer < 0 || layer >= layerCount()) return info;
  const LayerState& ls = m_Layers[static_cast<size_t>(layer)];
  if (ls.state < 0) return info;
  const AnimatorState& s = m_Controller->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)];
  info.name = s.name;
  info.normalizedTime = ls.normalized;
  info.length = s.length;
  info.loop = s.loop;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && m_Layers[static_cast<size_t>(layer)].transitionLeft > 0;
}

void Animator::Enter(int layer, int state, float normalizedTime, float transitionDuration) {
  LayerState& ls = m_Layers[static_cast<size_t>(layer)];
  ls.state = state;
  ls.normalized = normalizedTime;
  ls.transitionLeft = std::max(0.f, transitionDuration);
  // Tells the next Advance that no time has passed in this state yet, so an event at the very
  // start still counts.
  ls.fresh = true;
}

bool Animator::Holds(const AnimatorTransition& t, float normalized) const {
  if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire every frame
  // Normalized time isn't wrapped when a state loops: with an exit time of 0.75, 0.6 is too early,
  // but 1.2 passes although the second cycle is only at 0.2.
  if (t.hasExitTime && normalized < t.exitTime) return false;
  const auto& params = parameters();
  for (auto& c : t.conditions) {
    size_t i = 0;
    while (i < params.size() && params[i].name != c.parameter) ++i;
    // A condition on an unknown parameter blocks the transition.
    if (i == params.size()) return false;
    const Value& v = m_Values[i];
    const AnimatorParameterType type = params[i].type;
    const float number = type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
      case AnimatorConditionMode::Less: ok = number < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = number == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = number != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only when a transition is taken, so a trigger survives being tested by one that doesn't
// hold. Bool parameters keep their value.
void Animator::Consume(const AnimatorTransition& t) {
  const auto& params = parameters();
  for (auto& c : t.conditions)
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i].name == c.parameter && params[i].type == AnimatorParameterType::Trigger) m_Values[i].b = false;
}

bool Animator::TryTransitions(int layer) {
  const AnimatorLayer& l = m_Controller->layers()[static_cast<size_t>(layer)];
  LayerState& ls = m_Layers[static_cast<size_t>(layer)];
  auto take = [&](const AnimatorTransition& t) {
    int dest = l.FindStateIndex(t.destination);
    // Checked before Consume, so a missing destination doesn't use up the trigger.
    if (dest < 0) return false;
    Consume(t);
    Enter(layer, dest, 0, t.duration);
    return true;
  };
  // These go before the state's own transitions. The current state is skipped as a destination,
  // since a condition that stays true would otherwise restart it every frame.
  for (auto& t : l.anyStateTransitions) {
    int dest = l.FindStateIndex(t.destination);
    if (dest >= 0 && dest != ls.state && Holds(t, ls.normalized)) return take(t);
  }
  if (ls.state < 0) return false;
  for (auto& t : l.states[static_cast<size_t>(ls.state)].transitions)
    if (Holds(t, ls.normalized)) return take(t);
  return false;
}

void Animator::Raise(const AnimationEvent& event) {
  // The receivers go into a buffer kept between events, so a hit frame allocates nothing. A
  // receiver that raises events of its own only cuts this round short.
  m_Receivers.clear();
  gameObject()->ForEachComponent<AnimationEventReceiver>([this](AnimationEventReceiver* r) { m_Receivers.push_back(r); });
  bool handled = false;
  // The size is read again on each pass because a nested Raise refills the buffer, which would
  // break iterators. The call stands left of ||, so a receiver is asked even if an earlier one
  // handled the event.
  for (size_t i = 0; i < m_Receivers.size(); ++i) handled = m_Receivers[i]->ReceiveAnimationEvent(event) || handled;
  if (!handled) WarnOnce(Format("AnimationEvent '{0}' has no receiver.", event.functionName));
}

void Animator::RaiseEvents(const AnimatorState& state, float from, float to) {
  if (state.events.empty() || !(to > from)) return;
  const int firstCycle = state.loop ? static_cast<int>(std::floor(from)) : 0;
  const int lastCycle = state.loop ? static_cast<int>(std::floor(to)) : 0;
  // A fresh state starts just below 0, which floors to cycle -1; the lower limit brings that back
  // to 0.
  for (int cycle = std::max(firstCycle, 0); cycle <= lastCycle; ++cycle)
    for (const AnimationEvent& e : state.events) {
      const float at = static_cast<float>(cycle) + std::clamp(e.time, 0.f, 1.f);
      // The start is excluded and the end included, so an event on the border of two frames fires
      // once. In a loop going from 0.9 to 1.2, an event at 0.1 is tried at 0.1 and 1.1, and only
      // 1.1 fires.
      if (at > from && at <= to) {
        Raise(e);
        if (!m_Controller) return;  // a receiver swapped the controller out
      }
    }
}

void Animator::Advance(float dt) {
  if (!m_Controller) return;
  // Receivers may change the controller; work from a copy of the handle.
  AnimatorControllerRef controller = m_Controller;
  for (int layer = 0; layer < layerCount() && m_Controller == controller; ++layer) {
    // Tested before time moves, so the exit time is compared with last frame's position, and a
    // state entered here already advances in this frame.
    TryTransitions(layer);
    LayerState& ls = m_Layers[static_cast<size_t>(layer)];
    if (ls.state < 0) continue;
    const AnimatorState& s = controller->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)];
    float rate = m_Speed * s.speed;
    if (!s.speedParameter.empty()) rate *= GetFloat(s.speedParameter);
    // Seconds become a share of the state's length: 0.02 s at rate 1.5 in a 2 s state is 0.015. A
    // state of length 0 moves a whole cycle per frame.
    const float step = s.length > 0 ? dt * rate / s.length : (dt > 0 ? 1.f : 0.f);
    // Without this small step back, an event at time 0 would fail the test `at > from` and be
    // lost.
    const float from = ls.fresh ? ls.normalized - 1e-6f : ls.normalized;
    ls.fresh = false;
    // A negative rate holds the state in place; time never runs backwards.
    ls.normalized += std::max(0.f, step);
    ls.transitionLeft = std::max(0.f, ls.transitionLeft - dt);
    // Kept last because a receiver may call SetController, which clears m_Layers and leaves `ls`
    // dangling; the end time is passed by value for the same reason.
    RaiseEvents(s, from, ls.normalized);
  }
}

void Animator::LateUpdate() { Advance(Time::deltaTime()); }

}  // namespace Thornvale
