// The creatures' generated bodies: the animator's parameters and layers the behaviour drives, the
// attack's events at its hit frame, a body that moves with its states and ends lying after "Die",
// the voices of each kind, and a clear error for a kind there is not.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/content/creature_models.h"
#include "game/content/creature_pose.h"
#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

using Content::CreatureJoint;

// Notes the attack's events with the attack state's normalized time when each arrived.
class AttackEventLog : public Component, public AnimationEventReceiver {
 public:
  struct Heard {
    std::string method;
    float normalized;
  };
  std::vector<Heard> heard;
  void Awake() override {
    for (const char* method : {"OnAnimationDamage", "PlayAttackSounds"})
      BindAnimationEvent(method, [this, method](const AnimationEvent&) {
        heard.push_back({method, GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime});
      });
  }
};

// Everything drawn of a creature, in world space.
Bounds DrawnBounds(GameObject& creature) {
  Bounds all;
  bool first = true;
  for (MeshRenderer* r : creature.GetComponentsInChildren<MeshRenderer>()) {
    if (first)
      all = r->bounds();
    else
      all.Encapsulate(r->bounds());
    first = false;
  }
  return all;
}

class CreatureVisualTest : public Testing::EngineTest {
 protected:
  GameObject* Spawn(std::string_view kind, Content::CreatureVisual* out = nullptr) {
    GameObject* go = Create("Creature");
    Content::CreatureVisual visual = Content::BuildCreatureVisual(*go, kind);
    if (out) *out = visual;
    return go;
  }
  static Quaternion JointRotation(GameObject& creature, CreatureJoint joint) {
    return creature.GetComponent<Content::CreaturePose>()->m_Joints[static_cast<size_t>(joint)]->localRotation();
  }
};

TEST_F(CreatureVisualTest, TheControllerHasTheParametersAndLayersTheBehaviourDrives) {
  Content::CreatureVisual visual;
  GameObject* raider = Spawn("raider", &visual);
  ASSERT_TRUE(visual.animator);
  EXPECT_EQ(visual.animator->gameObject(), raider);
  const std::pair<const char*, AnimatorParameterType> expected[] = {
      {"Walk", AnimatorParameterType::Bool},       {"Run", AnimatorParameterType::Bool},
      {"Eat", AnimatorParameterType::Bool},        {"Attack", AnimatorParameterType::Trigger},
      {"Get Hit", AnimatorParameterType::Trigger}, {"Die", AnimatorParameterType::Trigger}};
  ASSERT_EQ(visual.animator->parameters().size(), std::size(expected));
  for (auto [name, type] : expected) {
    const AnimatorParameter* p = visual.animator->controller()->FindParameter(name);
    ASSERT_TRUE(p) << name;
    EXPECT_EQ(p->type, type) << name;
  }
  ASSERT_EQ(visual.animator->layerCount(), 2);
  EXPECT_EQ(visual.animator->GetLayerIndex("Hit"), 1);

  // Each bool plays its state; running wins over walking, and letting go returns to idle.
  auto state = [&] { return visual.animator->GetCurrentAnimatorStateInfo(0).name; };
  Step();
  EXPECT_EQ(state(), "Idle");
  visual.animator->SetBool("Walk", true);
  Step(2);
  EXPECT_EQ(state(), "Walk");
  visual.animator->SetBool("Run", true);
  Step(2);
  EXPECT_EQ(state(), "Run");
  visual.animator->SetBool("Run", false);
  Step(2);
  EXPECT_EQ(state(), "Walk");
  visual.animator->SetBool("Walk", false);
  visual.animator->SetBool("Eat", true);
  Step(3);
  EXPECT_EQ(state(), "Eat");
  visual.animator->SetBool("Eat", false);
  Step(2);
  EXPECT_EQ(state(), "Idle");

  // A hit plays on its own layer and leaves the body's state alone.
  visual.animator->SetBool("Walk", true);
  Step(2);
  visual.animator->SetTrigger("Get Hit");
  Step(2);
  EXPECT_EQ(visual.animator->GetCurrentAnimatorStateInfo(1).name, "Hit");
  EXPECT_EQ(state(), "Walk");
  Step(40);
  EXPECT_EQ(visual.animator->GetCurrentAnimatorStateInfo(1).name, "Empty");
}

TEST_F(CreatureVisualTest, TheAttackRaisesDamageAndSoundOnceEachAtItsHitFrame) {
  for (std::string_view kind : Content::kCreatureKinds) {
    SCOPED_TRACE(std::string(kind));
    Content::CreatureVisual visual;
    GameObject* creature = Spawn(kind, &visual);
    auto* events = creature->AddComponent<AttackEventLog>();
    visual.animator->SetBool("Run", true);
    Step(3);
    visual.animator->SetTrigger("Attack");
    Step(int(Content::kCreatureAttackLength / 0.02f) + 10);
    ASSERT_EQ(events->heard.size(), 2u);
    for (const auto& h : events->heard) {
      EXPECT_GE(h.normalized, Content::kCreatureHitFrame) << h.method;
      EXPECT_LT(h.normalized, Content::kCreatureHitFrame + 0.02f / Content::kCreatureAttackLength + 1e-4f) << h.method;
    }
    EXPECT_NE(events->heard[0].method, events->heard[1].method);
    // The attack over, it runs on.
    EXPECT_EQ(visual.animator->GetCurrentAnimatorStateInfo(0).name, "Run");
    creature->SetActive(false);
  }
}

TEST_F(CreatureVisualTest, EachKindStandsOnItsFeetAtItsHeightAndMovesItsLimbsWithItsStates) {
  for (std::string_view kind : Content::kCreatureKinds) {
    SCOPED_TRACE(std::string(kind));
    Content::CreatureVisual visual;
    GameObject* creature = Spawn(kind, &visual);
    creature->transform()->SetPosition({5, 2, -3});
    Step();
    const Bounds b = DrawnBounds(*creature);
    EXPECT_NEAR(b.min().y, 2, 0.05f);
    EXPECT_NEAR(b.max().y - 2, visual.height, visual.height * 0.08f);
    EXPECT_GT(visual.radius, 0.2f);

    // Walking swings the legs back and forth; a hit bends the body away.
    visual.animator->SetBool("Walk", true);
    Step(10);
    // From one extreme of the stride to the other, wherever in the cycle this creature started.
    std::vector<Quaternion> poses;
    for (int frame = 0; frame < 60; ++frame) {
      Step();
      poses.push_back(JointRotation(*creature, CreatureJoint::LimbHL));
    }
    float swing = 0;
    for (const Quaternion& p : poses)
      for (const Quaternion& q : poses) swing = std::fmax(swing, Quaternion::Angle(p, q));
    EXPECT_GT(swing, 30.f);
    visual.animator->SetBool("Walk", false);
    Step(30);
    const Quaternion calm = JointRotation(*creature, kind == "raider" ? CreatureJoint::Torso : CreatureJoint::Head);
    visual.animator->SetLayerWeight(1, 0.25f);
    visual.animator->SetTrigger("Get Hit");
    Step(10);
    EXPECT_GT(Quaternion::Angle(calm, JointRotation(*creature, kind == "raider" ? CreatureJoint::Torso : CreatureJoint::Head)), 5.f);
    creature->SetActive(false);
  }
}

// Steps follow the ground covered: a raider walking at one and a half times the pace his cycle is
// made for steps about that much faster than one walking on the spot.
TEST_F(CreatureVisualTest, AFasterWalkTakesQuickerSteps) {
  Content::CreatureVisual still, moving;
  GameObject* a = Spawn("raider", &still);
  GameObject* b = Spawn("raider", &moving);
  b->transform()->SetPosition({3, 0, 0});
  still.animator->SetBool("Walk", true);
  moving.animator->SetBool("Walk", true);
  Step(5);
  auto forward = [](GameObject& g) { return (g.GetComponent<Content::CreaturePose>()->m_Joints[static_cast<size_t>(CreatureJoint::LimbHL)]->localRotation() * Vector3::down()).z; };
  int stepsStill = 0, stepsMoving = 0;
  float lastStill = forward(*a), lastMoving = forward(*b);
  for (int frame = 0; frame < 300; ++frame) {
    b->transform()->Translate({0, 0, 1.6f * 1.5f * 0.02f});
    Step();
    const float s = forward(*a), m = forward(*b);
    stepsStill += (s > 0) != (lastStill > 0);
    stepsMoving += (m > 0) != (lastMoving > 0);
    lastStill = s, lastMoving = m;
  }
  EXPECT_GE(stepsStill, 10);  // six seconds at 0.95 s a cycle: about twelve swings through the middle
  EXPECT_GT(stepsMoving, stepsStill * 1.3f);
  EXPECT_LT(stepsMoving, stepsStill * 1.7f);
}

TEST_F(CreatureVisualTest, AfterDieTheBodyEndsLyingOnTheGroundAndStays) {
  for (std::string_view kind : Content::kCreatureKinds) {
    for (const char* from : {"Idle", "Run", "Attack"}) {
      SCOPED_TRACE(std::string(kind) + " from " + from);
      Content::CreatureVisual visual;
      GameObject* creature = Spawn(kind, &visual);
      if (std::string_view(from) == "Run") visual.animator->SetBool("Run", true);
      if (std::string_view(from) == "Attack") visual.animator->SetTrigger("Attack");
      Step(15);
      visual.animator->SetTrigger("Die");
      // Whatever the behaviour still sets, the corpse does not get up.
      visual.animator->SetBool("Walk", true);
      visual.animator->SetTrigger("Get Hit");
      Step(int(Content::kCreatureDeathLength / 0.02f) + 20);
      EXPECT_EQ(visual.animator->GetCurrentAnimatorStateInfo(0).name, "Death");
      const Bounds b = DrawnBounds(*creature);
      EXPECT_LT(b.max().y, 0.5f * visual.height + 0.1f);
      EXPECT_GT(b.min().y, -0.08f);
      const Vector3 bodyUp = creature->GetComponent<Content::CreaturePose>()->m_Joints[0]->up();
      EXPECT_GT(Vector3::Angle(bodyUp, Vector3::up()), 75.f);
      // Still lying a while later.
      visual.animator->SetTrigger("Attack");
      Step(100);
      EXPECT_NEAR(DrawnBounds(*creature).max().y, b.max().y, 0.01f);
      creature->SetActive(false);
    }
  }
}

// On a hillside the body comes to lie along the slope instead of sticking out of it or floating.
TEST_F(CreatureVisualTest, ABodyDyingOnASlopeLiesAlongIt) {
  GameObject* hill = Create("Hill");
  hill->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  const Quaternion slope = Quaternion::Euler(-20, 0, 0);  // rising towards +z
  hill->transform()->SetPositionAndRotation(slope * Vector3{0, -0.5f, 0}, slope);
  const Vector3 normal = slope * Vector3::up();
  for (std::string_view kind : Content::kCreatureKinds) {
    SCOPED_TRACE(std::string(kind));
    Content::CreatureVisual visual;
    GameObject* creature = Spawn(kind, &visual);
    Step(2);
    visual.animator->SetTrigger("Die");
    Step(int(Content::kCreatureDeathLength / 0.02f) + 10);
    // Its length lies in the slope's plane: the raider's spine (his body's up, on his back, head
    // downhill), an animal's (its body's forward, lying on its side across the slope).
    Transform* body = creature->GetComponent<Content::CreaturePose>()->m_Joints[0];
    const Vector3 spine = kind == "raider" ? body->up() : body->forward();
    EXPECT_NEAR(Vector3::Angle(spine, normal), 90.f, 5.f);
    creature->SetActive(false);
  }
}

TEST_F(CreatureVisualTest, AnUnknownKindIsAClearErrorAndAddsNothing) {
  GameObject* go = Create("Wolf");
  const Content::CreatureVisual visual = Content::BuildCreatureVisual(*go, "wolf");
  EXPECT_EQ(visual.animator, nullptr);
  EXPECT_TRUE(log.Contains("Unknown creature kind 'wolf': the kinds are raider, deer and boar.", LogLevel::Error));
  EXPECT_EQ(go->transform()->childCount(), 0);
  EXPECT_EQ(go->components().size(), 1u);  // its transform
  EXPECT_TRUE(Content::CreatureSounds("wolf", "idle").empty());
  EXPECT_TRUE(Content::CreatureSounds("deer", "song").empty());
}

TEST_F(CreatureVisualTest, EveryKindHasEveryVoiceAndTheKindsSoundApart) {
  for (std::string_view kind : Content::kCreatureKinds)
    for (const char* list : {"idle", "scream", "attack", "hurt", "death"}) {
      SCOPED_TRACE(std::string(kind) + " " + list);
      const std::vector<AudioClipRef> clips = Content::CreatureSounds(kind, list);
      ASSERT_FALSE(clips.empty());
      for (const AudioClipRef& clip : clips) {
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length(), 0.2f);
        EXPECT_LT(clip->length(), 2.f);
        int loud = 0;
        for (std::int16_t s : clip->data()) loud += std::abs(s) > 8000;
        EXPECT_GT(loud, 100);
      }
      // Asked again, the same clips.
      EXPECT_EQ(Content::CreatureSounds(kind, list)[0], clips[0]);
    }
  // A man's war cry is lower than a boar's squeal or a deer's bleat: its signal crosses zero
  // less often.
  auto crossings = [](const AudioClipRef& clip) {
    int n = 0;
    for (size_t i = 1; i < clip->data().size(); ++i) n += (clip->data()[i] >= 0) != (clip->data()[i - 1] >= 0);
    return static_cast<float>(n) / clip->length();
  };
  const float raider = crossings(Content::CreatureSounds("raider", "scream")[0]);
  EXPECT_LT(raider * 1.3f, crossings(Content::CreatureSounds("boar", "scream")[0]));
  EXPECT_LT(raider * 1.3f, crossings(Content::CreatureSounds("deer", "scream")[0]));
}

}  // namespace
}  // namespace Thornvale
