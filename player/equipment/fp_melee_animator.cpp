/*
 * Turns the weapon's draw, holster and attack messages into animator triggers. The events placed
 * on the swing states travel the other way, through FPMeleeEventHandler to the weapon, so the
 * moment a blow lands is set by the state timings here. Models whose animator already has a
 * controller keep it and need the same parameter names.
 */
#include "player/equipment/fp_melee_animator.h"

#include "platform/animation/animator.h"
#include "player/equipment/fp_melee.h"

namespace Thornvale {

// Built on the first call and then shared by every animator that asks for it. Differences between
// weapons therefore go into each animator's speed parameters, not into the controller.
AnimatorControllerRef FPMeleeAnimator::DefaultController() {
  static const AnimatorControllerRef controller = [] {
    auto c = std::make_shared<AnimatorController>("First-person Melee");
    for (const char* trigger : {"Draw", "Holster", "Hit", "Miss"}) c->AddTrigger(trigger);
    for (const char* speed : {"Draw Speed", "Holster Speed", "Hit Speed", "Miss Speed"}) c->AddFloat(speed, 1);

    auto state = [&](const char* name, float length, const char* speedParameter, bool loop,
                     std::vector<AnimationEvent> events = {}) {
      AnimatorState s;
      s.name = name;
      s.length = length;
      if (speedParameter) s.speedParameter = speedParameter;
      s.loop = loop;
      s.events = std::move(events);
      c->AddState(std::move(s));
    };
    auto event = [](float time, const char* method) {
      AnimationEvent e;
      e.time = time;
      e.functionName = method;
      return e;
    };
    state("Idle", 1, nullptr, true);
    state("Draw", 0.5f, "Draw Speed", false);
    state("Holster", 0.5f, "Holster Speed", false);
    // Event times are fractions of the state's length: 0.35 / 0.6 is about 0.58 and 0.55 / 0.6
    // about 0.92. The names must match those bound in FPMeleeEventHandler, or the swing lands no
    // blow.
    state("Hit", 0.6f, "Hit Speed", false, {event(0.35f / 0.6f, "Woosh"), event(0.55f / 0.6f, "Hit")});
    state("Miss", 0.6f, "Miss Speed", false, {event(0.35f / 0.6f, "Woosh")});

    auto onTrigger = [](const char* to, const char* trigger) {
      AnimatorTransition t;
      t.destination = to;
      t.conditions.push_back({AnimatorConditionMode::If, trigger, 0});
      return t;
    };
    auto whenDone = [] {
      AnimatorTransition t;
      t.destination = "Idle";
      t.hasExitTime = true;
      t.exitTime = 1;
      return t;
    };
    // Draw and holster start from any state, so they can cut a swing short; the swings themselves
    // start from Idle alone.
    c->AddTransition("Any State", onTrigger("Draw", "Draw"));
    c->AddTransition("Any State", onTrigger("Holster", "Holster"));
    c->AddTransition("Idle", onTrigger("Hit", "Hit"));
    c->AddTransition("Idle", onTrigger("Miss", "Miss"));
    // Holster is left out on purpose: with no way back to Idle, the model stays put away until the
    // next "Draw".
    for (const char* from : {"Draw", "Hit", "Miss"}) c->AddTransition(from, whenDone());
    return AnimatorControllerRef(c);
  }();
  return controller;
}

void FPMeleeAnimator::Awake() {
  if (!m_Melee) m_Melee = GetComponentInParent<FPMelee>(true);
  if (!m_Animator) m_Animator = GetComponent<Animator>();
  // Leaving before the listeners are added is what lets the handlers below use m_Animator without
  // a check.
  if (!m_Melee || !m_Animator) return;
  if (!m_Animator->controller()) m_Animator->SetController(DefaultController());
  m_Animator->SetFloat("Draw Speed", m_DrawSpeed);
  m_Animator->SetFloat("Holster Speed", m_HolsterSpeed);
  m_Animator->SetFloat("Hit Speed", m_HitSpeed);
  m_Animator->SetFloat("Miss Speed", m_MissSpeed);
  m_Melee->Draw.AddListener(this, &FPMeleeAnimator::On_Draw);
  m_Melee->Holster.AddListener(this, &FPMeleeAnimator::On_Holster);
  m_Melee->m_MeleeAttack.AddListener(this, &FPMeleeAnimator::On_MeleeAttack);
}

void FPMeleeAnimator::On_Draw() { m_Animator->SetTrigger("Draw"); }
void FPMeleeAnimator::On_Holster() { m_Animator->SetTrigger("Holster"); }
void FPMeleeAnimator::On_MeleeAttack(bool hit) { m_Animator->SetTrigger(hit ? "Hit" : "Miss"); }

}  // namespace Thornvale
