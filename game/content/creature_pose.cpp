/*
 * Works out a creature's pose from formulas and short key lists, with no recorded clips, and
 * writes it onto the joint transforms. Each frame LateUpdate reads the animator's state, measures
 * ground speed, picks a clock for the state and asks EvaluateCreaturePose for the target. It then
 * blends from the last shown pose when the state has changed, and Apply sets the joints. The pose
 * functions depend on nothing but their arguments; blend, gait clock and ground tilt live in
 * CreaturePose. CaptureRest has to run before the first Apply, because poses are offsets from the
 * rest it records.
 */
#include "game/content/creature_pose.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/animation/animator.h"
#include "platform/math/mathf.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale::Content {

namespace {

using J = CreatureJoint;
constexpr float kTau = 2 * Mathf::PI;

float Smooth(float t) {
  t = Mathf::Clamp01(t);
  return t * t * (3 - 2 * t);
}
// Phase counts whole cycles, not radians, so Wave(s / 3.2f) repeats every 3.2 seconds.
float Wave(float phase) { return std::sin(kTau * phase); }
// The positive half of the cosine, which is above zero just while Wave of the same phase is
// rising. Used for knees, it folds the leg as it swings forward, most at mid swing, and leaves it
// straight for the push back.
float Swing(float phase) { return std::fmax(0.f, std::cos(kTau * phase)); }

// A pose written joint by joint: P()(J::Head, 10)(J::Tail, -5).body({0, -0.1f, 0}).
struct P {
  CreaturePoseValues v;
  // Sets the joint outright: axes left out become 0, and a second call for the same joint replaces
  // the first.
  P& operator()(J joint, float x, float y = 0, float z = 0) {
    v.angles[static_cast<size_t>(joint)] = {x, y, z};
    return *this;
  }
  P& body(Vector3 offset) {
    v.bodyOffset = offset;
    return *this;
  }
};

// Blends the angles axis by axis, not as rotations, so a turn follows the numbers written in the
// keys. k = 0 gives a, k = 1 gives b, and k is not clamped here.
CreaturePoseValues Mix(const CreaturePoseValues& a, const CreaturePoseValues& b, float k) {
  CreaturePoseValues out;
  out.bodyOffset = Vector3::LerpUnclamped(a.bodyOffset, b.bodyOffset, k);
  for (size_t i = 0; i < out.angles.size(); ++i) out.angles[i] = Vector3::LerpUnclamped(a.angles[i], b.angles[i], k);
  return out;
}

// Lays a scaled pose on top of another, so `add` has to hold offsets rather than a full stance.
void Add(CreaturePoseValues& into, const CreaturePoseValues& add, float k) {
  into.bodyOffset = into.bodyOffset + add.bodyOffset * k;
  for (size_t i = 0; i < into.angles.size(); ++i) into.angles[i] = into.angles[i] + add.angles[i] * k;
}

struct Key {
  float time;
  CreaturePoseValues pose;
};

// Eases from key to key; before the first and after the last the end keys hold.
CreaturePoseValues Keyed(std::span<const Key> keys, float t) {
  // The list must not be empty and its times must rise. Returning here for early times also means
  // that keys[i - 1] below exists.
  if (t <= keys.front().time) return keys.front().pose;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t < keys[i].time) {
      // The first key later than t is i, so key i - 1 is at or before t and the span is above zero
      // even if two keys share a time.
      const float span = keys[i].time - keys[i - 1].time;
      return Mix(keys[i - 1].pose, keys[i].pose, Smooth((t - keys[i - 1].time) / span));
    }
  return keys.back().pose;
}

// ---- two legs ----

CreaturePoseValues HumanIdle(float s) {
  // The two periods differ so that the idle doesn't visibly loop: breath and look line up again
  // only after 112 s (35 breaths, 16 looks).
  const float breath = Wave(s / 3.2f), look = Wave(s / 7.f);
  return P()(J::Torso, 3 + 1.5f * breath)(J::Head, -2 - breath, 18 * look)(J::LimbFL, 3 * breath, 0, -7)(J::LowerFL, -12)(
             J::LimbFR, -18 + 2 * breath, 0, 8)(J::LowerFR, -42)(J::LimbHL, 0, 0, -3)(J::LimbHR, 0, 0, 3)(J::LowerHL, 3)(
             J::LowerHR, 3)
      .body({0, -0.005f + 0.005f * breath, 0})
      .v;
}

CreaturePoseValues HumanGait(const CreatureBuild& b, float s, bool run) {
  const float p = s / (run ? b.runCycle : b.walkCycle);
  // bob goes from 0 to 1 twice per cycle, once for each step. It is 1 at p = 0.25 and 0.75, where
  // the legs are furthest apart, so the body sinks most there.
  const float w = Wave(p), bob = 0.5f - 0.5f * std::cos(2 * kTau * p);
  const float thigh = run ? 48 : 28, knee = run ? 80 : 38, arm = run ? 45 : 22;
  P pose;
  // The legs mirror each other through the sign of w. The extra -10 when running carries both
  // thighs forward: the left one ranges from -58 to 38 degrees.
  pose(J::LimbHL, -thigh * w - (run ? 10 : 0), 0, -2)(J::LimbHR, thigh * w - (run ? 10 : 0), 0, 2);
  pose(J::LowerHL, 6 + knee * Swing(p))(J::LowerHR, 6 + knee * Swing(p + 0.5f));
  // The left arm has the opposite sign to the left thigh, so arm and leg counter each other. The
  // elbow bends further only while the arm is forward, when w is negative.
  pose(J::LimbFL, arm * w, 0, -8)(J::LowerFL, (run ? -70 : -15) - 12 * std::fmax(0.f, -w));
  // The right arm swings less and round a raised middle, with the elbow held bent, because this
  // hand carries the blade.
  pose(J::LimbFR, (run ? -30 : -20) - (run ? 22 : 12) * w, 0, 9)(J::LowerFR, run ? -65 : -40);
  pose(J::Torso, run ? 14 : 5, (run ? 9 : 6) * w)(J::Head, run ? -8 : -3, -5 * w);
  pose.body({0, -(run ? 0.07f : 0.035f) * bob - (run ? 0.05f : 0.01f), 0});
  return pose.v;
}

// t is the state's normalized time. The key at 0.5 has to agree with kCreatureHitFrame, or the
// damage event would come apart from the visible blow. Halfway through the strike, at t = 0.43,
// the right arm is at (-165 - 55) / 2 = -110 degrees.
CreaturePoseValues HumanAttack(float t) {
  const CreaturePoseValues ready = P()(J::Torso, 4)(J::LimbFL, 0, 0, -8)(J::LowerFL, -15)(J::LimbFR, -22, 0, 8)(J::LowerFR, -42).v;
  const Key keys[] = {
      {0, ready},
      // Wind up: the blade raised behind the head, the right shoulder turned back.
      {0.36f, P()(J::Torso, -8, 28)(J::Head, -6, -20)(J::LimbFL, -45, 0, -15)(J::LowerFL, -40)(J::LimbFR, -165, 0, 18)(
                  J::LowerFR, 55)(J::LimbHR, 12)(J::LimbHL, -8)(J::LowerHL, 10)
                  .body({0, 0, -0.05f})
                  .v},
      // The strike lands at the hit frame: a step in, the body over the front foot.
      {0.5f, P()(J::Torso, 20, -22)(J::Head, 8, 10)(J::LimbFL, 25, 0, -12)(J::LowerFL, -30)(J::LimbFR, -55, 0, 5)(
                 J::LowerFR, -12)(J::LimbHL, -32)(J::LowerHL, 28)(J::LimbHR, 18)(J::LowerHR, 10)
                 .body({0, -0.07f, 0.12f})
                 .v},
      {0.64f, P()(J::Torso, 24, -28)(J::Head, 10, 12)(J::LimbFL, 28, 0, -12)(J::LowerFL, -30)(J::LimbFR, -18, 0, 5)(
                  J::LowerFR, -8)(J::LimbHL, -30)(J::LowerHL, 26)(J::LimbHR, 16)(J::LowerHR, 10)
                  .body({0, -0.07f, 0.12f})
                  .v},
      {1, ready},
  };
  return Keyed(keys, t);
}

CreaturePoseValues HumanEat(float s) {
  // Down on the right knee, eating from the left hand.
  const float chew = Wave(s / 0.8f);
  // Shin angles add to thigh angles: on the left -88 + 88 leaves the shin upright, on the right -8
  // + 96 = 88 lays it almost flat along the ground.
  return P()(J::LimbHL, -88, 0, -6)(J::LowerHL, 88)(J::LimbHR, -8, 0, 6)(J::LowerHR, 96)(J::Torso, 22)(J::Head, 18 + 7 * chew)(
             J::LimbFL, -55 + 6 * chew, 0, -10)(J::LowerFL, -95)(J::LimbFR, -12, 0, 12)(J::LowerFR, -35)
      .body({0, -0.45f, -0.02f})
      .v;
}

// Offsets to be added to another pose by Add, not a stance of its own.
CreaturePoseValues HumanFlinch() {
  return P()(J::Torso, -20, 8)(J::Head, -22, -10)(J::LimbFL, -30, 0, -15)(J::LowerFL, -30)(J::LimbFR, -18)(J::LowerFR, -10)
      .body({0, -0.03f, -0.07f})
      .v;
}

// Staggers, falls back round the feet and lands on the back, arms flung out.
CreaturePoseValues HumanDeath(const CreatureBuild& b, float t) {
  const CreaturePoseValues stagger = P()(J::Torso, -16)(J::Head, -25)(J::LimbFL, -70, 0, -30)(J::LowerFL, -40)(J::LimbFR, -85, 0, 30)(
                                         J::LowerFR, -30)(J::LimbHL, -22, 0, -4)(J::LowerHL, 38)(J::LimbHR, -18, 0, 4)(
                                         J::LowerHR, 34)
                                         .body({0, -0.12f, 0})
                                         .v;
  const CreaturePoseValues lying = P()(J::Head, 6, 35)(J::LimbFL, -10, 0, -75)(J::LowerFL, -20)(J::LimbFR, -5, 0, 80)(J::LowerFR, -15)(
                                       J::LimbHL, 0, 0, -9)(J::LowerHL, 4)(J::LimbHR, 0, 0, 7)(J::LowerHR, 6)
                                       .v;
  // These keys drive the limbs only; the body's angle and offset are overwritten below from the
  // fall. Starting at HumanIdle(0) and holding `lying` from 0.8 on keeps the end still.
  const Key limbs[] = {{0, HumanIdle(0)}, {0.18f, stagger}, {0.55f, Mix(stagger, lying, 0.5f)}, {0.8f, lying}};
  CreaturePoseValues pose = Keyed(limbs, t);
  // The fall: slow to tip, fast to land (squared), a small bounce, then still.
  const float fall = t < 0.2f ? 0 : (t < 0.72f ? std::pow((t - 0.2f) / 0.52f, 2.f) : 1.f);
  // Half a sine arch between 0.72 and 0.9. At its peak, t = 0.81, the angle is -90 * 0.93 = -83.7
  // degrees, so the body lifts briefly and settles again.
  const float bounce = t > 0.72f && t < 0.9f ? std::sin((t - 0.72f) / 0.18f * Mathf::PI) * 0.07f : 0;
  const float angle = -90 * (fall - bounce);
  const float knees = fall < 1 ? 0.12f * (1 - fall) : 0;  // the stagger's crouch straightens as he falls
  const float a = angle * Mathf::Deg2Rad, h = b.bodyHeight - knees;
  pose.angles[static_cast<size_t>(J::Body)] = {angle, 0, 0};
  // Carries the body's pivot on an arc of radius h about the feet. Fully fallen, cos is 0 and sin
  // is -1: the pivot ends lyingHeight above the ground and bodyHeight behind the feet. Turning the
  // body without this offset would spin it in the air about its own pivot.
  pose.bodyOffset = Vector3{0, h * std::cos(a) - b.bodyHeight + b.lyingHeight * (fall - bounce), h * std::sin(a)};
  return pose;
}

// ---- four legs ----

CreaturePoseValues BeastIdle(float s) {
  const float breath = Wave(s / 3.5f), look = Wave(s / 8.f);
  // A tail flick now and then.
  const float flick = std::pow(std::fmax(0.f, Wave(s / 2.7f)), 12.f);
  return P()(J::Head, 3 * breath, 16 * look)(J::Tail, -5 - 25 * flick, 10 * flick)(J::LimbFL, -2)(J::LimbFR, -2)(J::LimbHL, 3)(
             J::LimbHR, 3)
      .body({0, 0.006f * breath, 0})
      .v;
}

// A walk in the lateral sequence (hind left, front left, hind right, front right) or a gallop.
CreaturePoseValues BeastGait(const CreatureBuild& b, float s, bool run) {
  const float p = s / (run ? b.runCycle : b.walkCycle);
  // phase is in cycles and is added to p, so a leg at 0.5 is at the opposite end of its swing from
  // one at 0.
  struct Leg {
    J upper, lower;
    float phase;
    bool front;
  };
  const Leg walk[] = {{J::LimbHL, J::LowerHL, 0, false}, {J::LimbFL, J::LowerFL, 0.25f, true},
                      {J::LimbHR, J::LowerHR, 0.5f, false}, {J::LimbFR, J::LowerFR, 0.75f, true}};
  // Front and hind pairs are half a cycle apart, and the 0.12 within each pair keeps its two feet
  // from moving as one.
  const Leg gallop[] = {{J::LimbFL, J::LowerFL, 0, true}, {J::LimbFR, J::LowerFR, 0.12f, true},
                        {J::LimbHL, J::LowerHL, 0.5f, false}, {J::LimbHR, J::LowerHR, 0.62f, false}};
  P pose;
  // Choosing between the arrays works because both hold four legs; with different lengths they
  // would decay to pointers and the loop would not compile.
  for (const Leg& leg : run ? gallop : walk) {
    const float q = p + leg.phase;
    const float reach = run ? (leg.front ? 48.f : 40.f) : 25.f, fold = run ? 75.f : 40.f;
    pose(leg.upper, -reach * Wave(q));
    pose(leg.lower, fold * Swing(q) * (leg.front ? 1.f : 0.8f));
  }
  if (run) {
    // The body rocks on the bound, head and tail against it.
    pose(J::Body, 7 * Wave(p - 0.15f))(J::Head, -10 * Wave(p) - 8)(J::Tail, -30 + 10 * Wave(p));
    // The rise scales with the body's height, so small and large builds bound in proportion.
    pose.body({0, 0.06f * b.bodyHeight * Wave(2 * p) - 0.03f, 0});
  } else {
    pose(J::Head, 5 * Wave(2 * p))(J::Tail, -8, 8 * Wave(p));
    pose.body({0, 0.015f * std::cos(2 * kTau * p), 0});
  }
  return pose.v;
}

CreaturePoseValues BeastAttack(const CreatureBuild& b, float t) {
  // Both attacks begin and end on the idle pose at time 0. Both also have their blow at the 0.5
  // key, which must stay in step with kCreatureHitFrame.
  const CreaturePoseValues rest = BeastIdle(0);
  if (b.butts) {
    // Rears, then drives the antlers forward and down at the hit frame.
    const Key keys[] = {
        {0, rest},
        {0.34f, P()(J::Body, -16)(J::Head, -25)(J::LimbFL, -45)(J::LowerFL, 70)(J::LimbFR, -38)(J::LowerFR, 80)(J::LimbHL, 14)(
                    J::LimbHR, 14)(J::Tail, -25)
                    .body({0, 0.05f, -0.12f})
                    .v},
        {0.5f, P()(J::Body, 12)(J::Head, 30)(J::LimbFL, 12)(J::LimbFR, 18)(J::LimbHL, 24)(J::LowerHL, -6)(J::LimbHR, 20)(
                   J::Tail, -30)
                   .body({0, -0.06f, 0.25f})
                   .v},
        {0.66f, P()(J::Body, 10)(J::Head, 26)(J::LimbFL, 10)(J::LimbFR, 14)(J::LimbHL, 20)(J::LimbHR, 18)(J::Tail, -20)
                    .body({0, -0.05f, 0.22f})
                    .v},
        {1, rest},
    };
    return Keyed(keys, t);
  }
  // Lowers the head, lunges and rips upwards with the tusks at the hit frame.
  const Key keys[] = {
      {0, rest},
      {0.32f, P()(J::Body, 6)(J::Head, 30)(J::LimbFL, -14)(J::LowerFL, 20)(J::LimbFR, -10)(J::LowerFR, 18)(J::LimbHL, -12)(
                  J::LimbHR, -12)(J::Tail, -20)
                  .body({0, -0.06f, -0.1f})
                  .v},
      {0.5f, P()(J::Body, -10)(J::Head, -38)(J::LimbFL, -30)(J::LowerFL, 30)(J::LimbFR, -20)(J::LimbHL, 26)(J::LimbHR, 30)(
                 J::Tail, -35)
                 .body({0, 0.03f, 0.3f})
                 .v},
      {0.62f, P()(J::Body, -6)(J::Head, -22)(J::LimbFL, -14)(J::LimbFR, -10)(J::LimbHL, 18)(J::LimbHR, 20)(J::Tail, -25)
                  .body({0, 0.02f, 0.28f})
                  .v},
      {1, rest},
  };
  return Keyed(keys, t);
}

CreaturePoseValues BeastEat(const CreatureBuild& b, float s) {
  const float nibble = Wave(s / 0.55f);
  // A browser's long neck reaches the grass; a rooting snout pushes along the ground.
  const float head = b.butts ? 72 : 42;
  // The sideways sweep of the head is given only to builds that don't butt; the others just nod by
  // 5 degrees.
  return P()(J::Body, b.butts ? 14 : 8)(J::Head, head + 5 * nibble, b.butts ? 0 : 8 * Wave(s / 1.6f))(J::LimbFL, -12)(
             J::LimbFR, -12)(J::LowerFL, 4)(J::LowerFR, 4)(J::LimbHL, 8)(J::LimbHR, 8)(J::Tail, -6, 12 * Wave(s / 1.3f))
      .body({0, b.butts ? -0.04f : -0.03f, 0})
      .v;
}

CreaturePoseValues BeastFlinch() {
  return P()(J::Body, -6, 0, 9)(J::Head, -28, 12)(J::LimbFL, -10)(J::LimbHL, 10)(J::Tail, -30).body({0, 0.03f, -0.09f}).v;
}

// The legs buckle, the body rolls onto its left side and the legs stick out stiff.
CreaturePoseValues BeastDeath(const CreatureBuild& b, float t) {
  // The buckle lowers the body 38% of the way from standing to lying. With heights 1.0 and 0.2
  // that is 0.38 * 0.8 = 0.304.
  const CreaturePoseValues buckle = P()(J::Head, 30)(J::LimbFL, 35)(J::LowerFL, -80)(J::LimbFR, 30)(J::LowerFR, -75)(J::LimbHL, -30)(
                                        J::LowerHL, 75)(J::LimbHR, -26)(J::LowerHR, 70)(J::Tail, -10)
                                        .body({0, -0.38f * (b.bodyHeight - b.lyingHeight), 0})
                                        .v;
  const CreaturePoseValues lying = P()(J::Body, 0, 0, 90)(J::Head, -10, 0, b.butts ? -16.f : 14.f)(J::LimbFL, -18)(J::LowerFL, 6)(J::LimbFR, -30)(
                                       J::LowerFR, 10)(J::LimbHL, 22)(J::LowerHL, 4)(J::LimbHR, 34)(J::LowerHR, 8)(J::Tail, 0, 0, 15)
                                       .body({0, b.lyingHeight - b.bodyHeight, 0})
                                       .v;
  // The key at 0.88 goes 6% back towards the buckle, a roll of 84.6 instead of 90 degrees, as a
  // small rebound. The last key must be `lying`, since Keyed holds it from then on.
  const Key keys[] = {{0, BeastIdle(0)}, {0.3f, buckle}, {0.78f, lying}, {0.88f, Mix(lying, buckle, 0.06f)}, {1, lying}};
  return Keyed(keys, t);
}

}  // namespace

// The names must match the controller's states letter for letter. Any other name is posed as Idle,
// so a state added to the controller needs a line here too.
CreatureState CreatureStateNamed(std::string_view name) {
  if (name == "Walk") return CreatureState::Walk;
  if (name == "Run") return CreatureState::Run;
  if (name == "Eat") return CreatureState::Eat;
  if (name == "Attack") return CreatureState::Attack;
  if (name == "Death") return CreatureState::Death;
  return CreatureState::Idle;
}

// Idle, gaits and eating run on `seconds`; attack and death run on `normalized`, so they stretch
// with the state's length. `hit` is the strength of the flinch, 0 for none.
CreaturePoseValues EvaluateCreaturePose(const CreatureBuild& build, CreatureState state, float seconds, float normalized,
                                        float hit) {
  const bool human = build.rig == CreatureRig::Humanoid;
  CreaturePoseValues pose;
  switch (state) {
    case CreatureState::Idle: pose = human ? HumanIdle(seconds) : BeastIdle(seconds); break;
    case CreatureState::Walk: pose = human ? HumanGait(build, seconds, false) : BeastGait(build, seconds, false); break;
    case CreatureState::Run: pose = human ? HumanGait(build, seconds, true) : BeastGait(build, seconds, true); break;
    case CreatureState::Eat: pose = human ? HumanEat(seconds) : BeastEat(build, seconds); break;
    case CreatureState::Attack: pose = human ? HumanAttack(normalized) : BeastAttack(build, normalized); break;
    // Returns at once, so a flinch is never added to a dying body, whatever `hit` is.
    case CreatureState::Death: return human ? HumanDeath(build, normalized) : BeastDeath(build, normalized);
  }
  if (hit > 0) Add(pose, human ? HumanFlinch() : BeastFlinch(), hit);
  return pose;
}

// Call it while the joints still stand as modelled: a pose already applied would be taken for the
// rest and added again every frame. Missing joints are skipped here and in Apply.
void CreaturePose::CaptureRest() {
  for (size_t i = 0; i < m_Joints.size(); ++i)
    if (Transform* joint = m_Joints[i].get()) m_Rest[i] = joint->localRotation();
  if (Transform* body = m_Joints[static_cast<size_t>(J::Body)].get()) m_BodyRest = body->localPosition();
  // Spread by the object's id: the same creature starts the same way every run.
  m_Phase = static_cast<float>(gameObject()->instanceId() % 97) * 0.37f;
  // The gait clock starts from the same spread, so creatures walking together don't step in
  // unison. An id of 100 gives 100 % 97 = 3, so 1.11 s.
  m_GaitSeconds = m_Phase;
}

void CreaturePose::LateUpdate() {
  Animator* animator = m_Animator.get();
  if (!animator) return;
  const AnimatorStateInfo base = animator->GetCurrentAnimatorStateInfo(0);
  const CreatureState state = CreatureStateNamed(base.name);
  const float dt = Time::deltaTime();
  float seconds = base.normalizedTime * base.length;
  const Vector3 at = transform()->position();
  // The first frame has no earlier position to measure from, and a zero time step would divide by
  // zero.
  if (m_HasPosition && dt > 0) {
    const Vector3 moved = at - m_LastPosition;
    const float speed = std::sqrt(moved.x * moved.x + moved.z * moved.z) / dt;
    // Eases towards the measured speed by a share that depends on dt, so the result hardly varies
    // with frame rate: about 63% of a change is taken up in 0.125 s. The cap of 20 limits the
    // spike when the creature is moved a long way at once.
    m_GroundSpeed += (std::fmin(speed, 20.f) - m_GroundSpeed) * (1 - std::exp(-dt * 8));
  }
  m_LastPosition = at;
  m_HasPosition = true;
  if (state == CreatureState::Walk || state == CreatureState::Run) {
    const float madeFor = state == CreatureState::Run ? m_Build.runSpeed : m_Build.walkSpeed;
    // Matches the steps to the ground covered: at 3 with a walkSpeed of 2 the gait plays 1.5 times
    // as fast. Near standstill it plays at its plain rate.
    const float rate = m_GroundSpeed > 0.2f ? std::clamp(m_GroundSpeed / madeFor, 0.5f, 1.6f) : 1.f;
    // The clock is summed step by step. Multiplying the total time by the rate would make the legs
    // jump whenever the speed changed.
    m_GaitSeconds += dt * rate;
    seconds = m_GaitSeconds;
  } else if (state != CreatureState::Attack && state != CreatureState::Death) {
    // Only Idle and Eat get the spread here: the gaits have it in their clock, and attack and
    // death must keep to the animator's time.
    seconds += m_Phase;
  }
  float hit = 0;
  if (state != CreatureState::Death && animator->layerCount() > 1) {
    const AnimatorStateInfo layer = animator->GetCurrentAnimatorStateInfo(1);
    // The sine starts and ends the flinch at 0, so it comes and goes without a jerk. Halfway
    // through, a layer weight of 0.25 gives a hit of 0.5.
    if (layer.name == "Hit" && layer.normalizedTime < 1) {
      // A light hit sets a small layer weight; the square root keeps its flinch visible.
      hit = std::sqrt(animator->GetLayerWeight(1)) * std::sin(Mathf::PI * Mathf::Clamp01(layer.normalizedTime));
    }
  }
  const CreaturePoseValues target = EvaluateCreaturePose(m_Build, state, seconds, base.normalizedTime, hit);

  if (!m_HasState || state != m_State) {
    // Starts from what was last shown, even in the middle of another blend, so an interrupted
    // change doesn't jump. The first frame has nothing shown yet and takes the target directly
    // with a blend length of 0.
    m_From = m_HasState ? m_Shown : target;
    // A death tips over from wherever the body was; attacks snap in quicker than walks.
    m_BlendLength = m_HasState ? (state == CreatureState::Attack ? m_BlendTime * 0.6f : m_BlendTime) : 0;
    m_BlendLeft = m_BlendLength;
    // Has to be set before Apply, which reads m_State to choose between the upright and the dying
    // placement.
    m_State = state;
    m_HasState = true;
    if (state == CreatureState::Death) FindGroundTilt();
  }
  m_BlendLeft = std::fmax(0.f, m_BlendLeft - dt);
  // m_From stays frozen while the target keeps moving. The test also guards the division, because
  // a blend length of 0 leaves m_BlendLeft at 0.
  m_Shown = m_BlendLeft > 0 ? Mix(m_From, target, Smooth(1 - m_BlendLeft / m_BlendLength)) : target;
  Apply();
}

// Once, when death begins: the ground's normal under the feet (the terrain, buildings, rocks;
// never the creature's own collider or another body), turned into the creature's space.
void CreaturePose::FindGroundTilt() {
  // Cleared first, so a missed ray or too steep a slope doesn't keep the tilt of an earlier death.
  m_GroundTilt = {};
  const LayerMask ground = (1u << LayerMask::Default) | (1u << LayerMask::Terrain) | (1u << LayerMask::Building);
  RaycastHit hit;
  // Starts 0.6 above the feet, so that ground slightly higher than the origin is still found, and
  // reaches 0.9 below them.
  if (!Physics::Raycast(transform()->position() + Vector3::up() * 0.6f, Vector3::down(), hit, 1.5f, ground,
                        QueryTriggerInteraction::Ignore))
    return;
  const Vector3 normal = transform()->InverseTransformDirection(hit.normal);
  // Steeper than this is a wall or a rock's side, not ground to lie along.
  if (Vector3::Angle(Vector3::up(), normal) > 40) return;
  m_GroundTilt = Quaternion::FromToRotation(Vector3::up(), normal);
}

void CreaturePose::Apply() {
  // Builds each rotation afresh from the rest, so nothing piles up from frame to frame. The body's
  // tilt below relies on this, since it multiplies the rotation set here.
  for (size_t i = 0; i < m_Joints.size(); ++i)
    if (Transform* joint = m_Joints[i].get()) joint->SetLocalRotation(m_Rest[i] * Quaternion::Euler(m_Shown.angles[i]));
  Transform* body = m_Joints[static_cast<size_t>(J::Body)].get();
  if (!body) return;
  const Vector3 place = m_BodyRest + m_Shown.bodyOffset;
  if (m_State != CreatureState::Death) {
    body->SetLocalPosition(place);
    return;
  }
  // Dying on a slope: the whole body turns about the feet onto the slope as it goes down.
  const float settle = Smooth(m_Animator ? m_Animator->GetCurrentAnimatorStateInfo(0).normalizedTime / 0.8f : 1.f);
  // Full tilt is reached at normalized time 0.8; at 0.4 it is half.
  const Quaternion tilt = Quaternion::Slerp({}, m_GroundTilt, settle);
  // Turning the position as well as the rotation makes the pivot the feet, the parent's origin.
  // The tilt stands on the left so that it acts in the parent's space, after the fall itself.
  body->SetLocalPosition(tilt * place);
  body->SetLocalRotation(tilt * body->localRotation());
}

}  // namespace Thornvale::Content
