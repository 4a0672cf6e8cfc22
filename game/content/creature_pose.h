#pragma once
// Moves a generated creature's parts from what its Animator plays: every frame it reads the base
// layer's state and normalized time (and the "Hit" layer's) and turns the joints by a pose made
// by code for that state: a walk and a run for two legs or four, an attack that strikes at the
// attack state's hit frame, eating, a flinch, and a death that ends lying on the ground. A change
// of state blends from the pose shown over a short time; a body that dies on a slope comes to
// lie along it. Posing allocates nothing.
#include <array>
#include <string_view>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {
class Animator;
}

namespace Thornvale::Content {

enum class CreatureJoint {
  Body,    // the whole body (hips of a humanoid, the barrel of an animal), relative to the feet
  Torso,   // a humanoid's chest at the waist
  Head,    // the neck
  LimbFL,  // upper arms / front legs
  LimbFR,
  LimbHL,  // thighs / hind legs
  LimbHR,
  LowerFL,  // forearms / lower front legs
  LowerFR,
  LowerHL,  // shins / lower hind legs
  LowerHR,
  Tail,
  Count
};
inline constexpr int kCreatureJointCount = static_cast<int>(CreatureJoint::Count);

enum class CreatureRig { Humanoid, Quadruped };

// The base layer's states, as the pose knows them.
enum class CreatureState { Idle, Walk, Run, Eat, Attack, Death };
// The state of that name; Idle for names it does not know.
CreatureState CreatureStateNamed(std::string_view name);

// What the code animates per kind: the rig, the rest height of the body above the feet, how far
// the body rolls or falls when it dies, and its walk and run cycles with the ground speeds they
// are made for (a creature moving faster or slower steps faster or slower, so its feet do not
// slide; one standing still steps at the made-for rate).
struct CreatureBuild {
  CreatureRig rig = CreatureRig::Humanoid;
  float bodyHeight = 0.95f;   // the Body joint's rest height
  float lyingHeight = 0.14f;  // the Body joint's height once lying dead
  float walkCycle = 0.95f;    // seconds of one full cycle (a step of each foot)
  float runCycle = 0.66f;
  float walkSpeed = 1.6f;  // metres a second the cycles fit
  float runSpeed = 5.f;
  bool butts = false;  // a quadruped that rears and strikes with its head (antlers) rather than gores
};

// Euler angles (degrees) per joint in its parent's space, from its rest rotation; the Body joint
// also moves by `bodyOffset` (creature space) from its rest place.
struct CreaturePoseValues {
  Vector3 bodyOffset;
  std::array<Vector3, kCreatureJointCount> angles{};
};

// The pose of `build` in `state`, `seconds` into it (`normalized` is the animator's normalized
// time of the state); `hit` in 0..1 adds that much of the flinch.
CreaturePoseValues EvaluateCreaturePose(const CreatureBuild& build, CreatureState state, float seconds, float normalized,
                                        float hit);

class CreaturePose : public Component {
 public:
  CreatureBuild m_Build;
  Ref<Animator> m_Animator;
  // The joints' transforms (null for joints a kind does not have) and their rest values.
  std::array<Ref<Transform>, kCreatureJointCount> m_Joints;
  float m_BlendTime = 0.18f;  // seconds a change of state blends over

  // Records every joint's rest rotation and the Body's rest place: call once the parts are set.
  void CaptureRest();
  CreatureState state() const { return m_State; }
  const CreaturePoseValues& shown() const { return m_Shown; }

  void LateUpdate() override;

 private:
  void Apply();
  void FindGroundTilt();

  std::array<Quaternion, kCreatureJointCount> m_Rest{};
  Vector3 m_BodyRest;
  CreatureState m_State = CreatureState::Idle;
  bool m_HasState = false;
  CreaturePoseValues m_From, m_Shown;
  float m_BlendLeft = 0;
  float m_BlendLength = 0;
  // Gait: seconds of cycle played (scaled by how fast the creature really moves), its smoothed
  // ground speed and where it was last frame; a per-creature start so a herd does not move as one.
  float m_GaitSeconds = 0;
  float m_GroundSpeed = 0;
  Vector3 m_LastPosition;
  bool m_HasPosition = false;
  float m_Phase = 0;
  // The slope under a corpse, in the creature's space: the body settles along it as it falls.
  Quaternion m_GroundTilt;
};

}  // namespace Thornvale::Content
