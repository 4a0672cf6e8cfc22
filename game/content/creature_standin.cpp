// Plain stand-in bodies for the creatures until their generated models exist: a coloured block
// body with a head, the full animator the creatures' code drives, and a pose that shows walking,
// attacking, eating and lying dead. Replaced whole by the generated models.
#include <cmath>

#include "game/content/creature_models.h"
#include "game/content/meshes.h"
#include "game/content/sounds.h"
#include "platform/math/mathf.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale::Content {
namespace {

// Sizes are full box edges in metres. The legs take 45% of `height` and the torso box sits on top
// of them, so `height` only roughly matches the built body: for the deer the legs are 0.675 and
// the torso ends at 1.225.
struct Look {
  Color body, head;
  Vector3 bodySize, headSize;
  float height;
  bool fourLegs;
};

// Any kind other than "deer" and "boar" falls through to the two-legged look, so an unknown name
// still gets a body instead of an error.
Look LookOf(std::string_view kind) {
  if (kind == "deer") return {{0.62f, 0.45f, 0.28f}, {0.55f, 0.40f, 0.25f}, {0.45f, 0.55f, 1.3f}, {0.25f, 0.3f, 0.4f}, 1.5f, true};
  if (kind == "boar") return {{0.25f, 0.2f, 0.18f}, {0.3f, 0.22f, 0.2f}, {0.55f, 0.55f, 1.1f}, {0.4f, 0.4f, 0.45f}, 0.9f, true};
  return {{0.55f, 0.15f, 0.12f}, {0.85f, 0.7f, 0.6f}, {0.55f, 0.75f, 0.35f}, {0.3f, 0.3f, 0.3f}, 1.8f, false};
}

AnimatorState State(const char* name, float length, bool loop) {
  AnimatorState s;
  s.name = name;
  s.length = length;
  s.loop = loop;
  return s;
}

// `atEnd` with no conditions makes a transition that fires when the state has played once. The
// exit time is set to 1 either way, but is meant to count only while `hasExitTime` is on.
AnimatorTransition To(const char* destination, std::vector<AnimatorCondition> conditions, float duration,
                      bool atEnd = false) {
  AnimatorTransition t;
  t.destination = destination;
  t.conditions = std::move(conditions);
  t.duration = duration;
  t.hasExitTime = atEnd;
  t.exitTime = 1;
  return t;
}

AnimationEvent Event(float time, const char* function) {
  AnimationEvent e;
  e.time = time;
  e.functionName = function;
  return e;
}

// Built on the first call and then shared by every creature, so a change made later through one
// creature's pointer would reach them all. The names here must match the ones StandInPose compares
// against, or the body simply stops moving in that state.
std::shared_ptr<AnimatorController> Controller() {
  static std::shared_ptr<AnimatorController> shared = [] {
    auto c = std::make_shared<AnimatorController>("Creature");
    c->AddBool("Walk").AddBool("Run").AddBool("Eat").AddTrigger("Attack").AddTrigger("Get Hit").AddTrigger("Die");
    auto If = [](const char* p) { return AnimatorCondition{AnimatorConditionMode::If, p, 0}; };
    auto IfNot = [](const char* p) { return AnimatorCondition{AnimatorConditionMode::IfNot, p, 0}; };
    c->AddState(State("Idle", 2, true));
    c->AddState(State("Walk", 1, true));
    c->AddState(State("Run", 0.6f, true));
    c->AddState(State("Eat", 2, true));
    AnimatorState attack = State("Attack", 0.7f, false);
    attack.events = {Event(0.3f, "PlayAttackSounds"), Event(0.55f, "OnAnimationDamage")};
    c->AddState(attack);
    c->AddState(State("Die", 1, false));
    for (const char* s : {"Idle", "Walk", "Run", "Eat"}) {
      const std::string_view from(s);
      // With both Walk and Run set only Run qualifies. Without the IfNot the two states would keep
      // handing over to each other.
      if (from != "Walk") c->AddTransition(s, To("Walk", {If("Walk"), IfNot("Run")}, 0.15f));
      if (from != "Run") c->AddTransition(s, To("Run", {If("Run")}, 0.15f));
      if (from != "Eat") c->AddTransition(s, To("Eat", {If("Eat")}, 0.2f));
    }
    // When Run drops while Walk is still set, both Run to Walk and Run to Idle apply; the one to
    // Walk was added first, in the loop above.
    c->AddTransition("Walk", To("Idle", {IfNot("Walk")}, 0.2f));
    c->AddTransition("Run", To("Idle", {IfNot("Run")}, 0.2f));
    c->AddTransition("Eat", To("Idle", {IfNot("Eat")}, 0.2f));
    c->AddTransition("Attack", To("Idle", {}, 0.1f, true));
    c->AddTransition("Any State", To("Attack", {If("Attack")}, 0.05f));
    // Die is left out of the loop above and gets no exit of its own, so a dead creature does not
    // drift back to Idle the way Attack does.
    c->AddTransition("Any State", To("Die", {If("Die")}, 0.1f));
    // The flinch has its own layer so that it can play over a walk or an attack without
    // interrupting it. StandInPose scales it by this layer's weight, so at weight 0 the Hit state
    // runs but nothing shows.
    c->AddLayer("Hit", 0);
    c->AddState(State("Empty", 1, true), 1);
    c->AddState(State("Hit", 0.3f, false), 1);
    c->AddTransition("Any State", To("Hit", {If("Get Hit")}, 0), 1);
    c->AddTransition("Hit", To("Empty", {}, 0, true), 1);
    return c;
  }();
  return shared;
}

// Moves the stand-in body from the animator's state: a bob while walking or running, a lunge when
// attacking, the head down while eating, a flinch when hit, lying on its side once dead.
class StandInPose : public Component {
 public:
  Ref<Animator> animator;
  Ref<Transform> body, head;
  Vector3 headRest;
  // How far the body has tipped over, 0 to 1. It is the one value kept between frames, and nothing
  // here lowers it again.
  float lying = 0;

  // Sets the whole pose afresh from the animator each frame, so offsets cannot pile up. Without an
  // animator or a body it does nothing; a missing head only loses the nod.
  void LateUpdate() override {
    Animator* a = animator.get();
    Transform* b = body.get();
    if (!a || !b) return;
    const AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
    // `t` keeps growing as a state loops, and `cycle` is its fraction: 2.25 gives 0.25. Looping
    // poses use `cycle`, the one-shot attack uses `t`.
    const float t = s.normalizedTime, cycle = t - std::floor(t);
    float bob = 0, lunge = 0, nod = 0;
    // The absolute sine peaks at a quarter and three quarters of the cycle, which gives two bobs
    // per cycle, one for each step.
    if (s.IsName("Walk")) bob = 0.05f * std::fabs(std::sin(cycle * Mathf::PI * 2));
    if (s.IsName("Run")) bob = 0.12f * std::fabs(std::sin(cycle * Mathf::PI * 2));
    // Forward by 0.35 at the middle of the attack and back to 0 at its end. Past 1 the sine would
    // turn negative and pull the body backwards, hence the clamp.
    if (s.IsName("Attack")) lunge = 0.35f * std::sin(std::fmin(t, 1.f) * Mathf::PI);
    if (s.IsName("Eat")) nod = 0.35f + 0.1f * std::sin(cycle * Mathf::PI * 4);
    // Tipping over takes half a second, whatever the length of the Die state.
    if (s.IsName("Die")) lying = std::fmin(1.f, lying + Time::deltaTime() * 2);
    const float flinch = a->layerCount() > 1 && a->GetCurrentAnimatorStateInfo(1).IsName("Hit") ? -12 * a->GetLayerWeight(1) : 0;
    b->SetLocalPosition({0, bob, lunge});
    // At the height of the lunge the body pitches by 0.35 * 30 = 10.5 degrees; fully dead it is
    // rolled by 90.
    b->SetLocalRotation(Quaternion::Euler(flinch + lunge * 30, 0, lying * 90));
    if (Transform* h = head.get()) h->SetLocalPosition(headRest + Vector3{0, -nod, nod * 0.5f});
  }
};

// One material serves all parts of all creatures, so tinting it would recolour every one; the
// colours are passed to the meshes instead.
GameObject* Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh) {
  GameObject* go = parent.scene()->CreateGameObject(name, parent.transform());
  go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  static std::shared_ptr<Material> material = Material::Create("Thornvale/Lit", "Creature");
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  return go;
}

}  // namespace

CreatureVisual BuildCreatureVisual(GameObject& creature, std::string_view kind) {
  const Look look = LookOf(kind);
  const std::string k(kind);
  // The body pivots at the feet so it can tip over when dead.
  GameObject* pivot = creature.scene()->CreateGameObject("Body", creature.transform());
  Vector3 headAt;
  if (look.fourLegs) {
    const float legs = look.height * 0.45f;
    Part(*pivot, "Torso", Box(k + " torso", look.bodySize, look.body, {0, legs + look.bodySize.y * 0.5f, 0}));
    for (float x : {-1.f, 1.f})
      for (float z : {-1.f, 1.f})
        Part(*pivot, "Leg", Box(k + " leg", {0.12f, legs, 0.12f}, look.body * 0.8f,
                               {x * look.bodySize.x * 0.35f, legs * 0.5f, z * look.bodySize.z * 0.38f}));
    // For the deer this is y = 0.675 + 0.55 = 1.225 and z = 0.65 + 0.16 = 0.81, at the front top
    // edge of the torso.
    headAt = {0, legs + look.bodySize.y, look.bodySize.z * 0.5f + look.headSize.z * 0.4f};
  } else {
    const float legs = look.height * 0.45f;
    Part(*pivot, "Torso", Box(k + " torso", look.bodySize, look.body, {0, legs + look.bodySize.y * 0.5f, 0}));
    for (float x : {-1.f, 1.f}) {
      Part(*pivot, "Leg", Box(k + " leg", {0.18f, legs, 0.2f}, {0.2f, 0.18f, 0.15f}, {x * 0.14f, legs * 0.5f, 0}));
      Part(*pivot, "Arm", Box(k + " arm", {0.14f, 0.65f, 0.14f}, look.body, {x * 0.36f, legs + 0.4f, 0.05f}));
    }
    headAt = {0, legs + look.bodySize.y + look.headSize.y * 0.5f, 0};
  }
  // Unlike the other parts, the head's box gets no offset in its mesh: its transform places it,
  // because the pose moves it relative to `headRest`.
  GameObject* head = Part(*pivot, "Head", Box(k + " head", look.headSize, look.head));
  head->transform()->SetParent(pivot->transform(), false);
  head->transform()->SetLocalPosition(headAt);

  auto* animator = creature.AddComponent<Animator>();
  animator->SetController(Controller());
  auto* pose = creature.AddComponent<StandInPose>();
  pose->animator = animator;
  pose->body = pivot->transform();
  pose->head = head->transform();
  pose->headRest = headAt;
  return {animator, look.height, look.fourLegs ? look.bodySize.x * 0.6f : 0.4f};
}

// `kind` makes no difference here, and lists such as "idle" and "scream" come back empty, so
// callers must cope with having no clip.
std::vector<AudioClipRef> CreatureSounds(std::string_view kind, std::string_view list) {
  // Borrowed from the generated sounds until the creatures have voices of their own.
  if (list == "attack") return {GeneratedClip("swing")};
  if (list == "hurt" || list == "death") return {GeneratedClip("flesh_hit_1"), GeneratedClip("flesh_hit_2")};
  return {};
}

}  // namespace Thornvale::Content
