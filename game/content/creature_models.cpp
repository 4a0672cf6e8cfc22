#include "game/content/creature_models.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "game/content/byte_io.h"
#include "game/content/creature_pose.h"
#include "game/content/mesh_cache.h"
#include "game/content/meshes.h"
#include "platform/animation/animator.h"
#include "platform/data/content_cache.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale::Content {

namespace {

using J = CreatureJoint;

// One mesh of a part, in the part's own space (its origin at the joint it turns on).
struct Shape {
  std::shared_ptr<Mesh> mesh;
  Random random;
  explicit Shape(const std::string& name, std::uint64_t seed) : mesh(std::make_shared<Mesh>(name)), random(seed) {}

  // A round limb from `a` to `b`, narrowing from r0 to r1, closed at both ends.
  void Rod(Vector3 a, Vector3 b, float r0, float r1, Color c0, Color c1, int sides = 8) {
    const Vector3 d = b - a;
    const float len = d.magnitude();
    if (len < 1e-5f) return;
    const Quaternion along = Quaternion::FromToRotation(Vector3::up(), d / len);
    Merge(*mesh, *Cylinder("part", r0, r1, len, sides, c0, c1, 0, true), a, along);
  }
  void Rod(Vector3 a, Vector3 b, float r, Color c, int sides = 8) { Rod(a, b, r, r, c, c, sides); }
  void Block(Vector3 centre, Vector3 size, Color c, Vector3 euler = {}) {
    Merge(*mesh, *Box("part", size, c), centre, Quaternion::Euler(euler));
  }
  // A ball stretched per axis (a barrel along z, a head); `rough` makes it lumpy like fur or hide.
  void Ball(Vector3 centre, float radius, Color c, Vector3 stretch = Vector3::one(), float rough = 0.04f, Vector3 euler = {}) {
    Merge(*mesh, *Blob("part", radius, 8, 12, rough, 1, c, random), centre, Quaternion::Euler(euler), stretch);
  }
};

struct PartSpec {
  std::string name;
  J joint;
  int parent;  // index of the part it hangs from; -1: the creature itself
  Vector3 pivot;  // in the parent's space
  std::shared_ptr<Mesh> mesh;
};

struct BodySpec {
  CreatureBuild build;
  float height = 1.8f, radius = 0.4f;
  std::vector<PartSpec> parts;

  int Add(std::string name, J joint, int parent, Vector3 pivot, Shape& shape) {
    shape.mesh->name = name;
    shape.mesh->RecalculateBounds();
    parts.push_back({std::move(name), joint, parent, pivot, shape.mesh});
    return static_cast<int>(parts.size()) - 1;
  }
};

// ---- the raider ----

namespace Raider {
const Color kSkin{0.80f, 0.60f, 0.46f}, kTunic{0.62f, 0.12f, 0.09f}, kTunicDark{0.45f, 0.08f, 0.07f};
const Color kLeather{0.27f, 0.17f, 0.10f}, kBoot{0.14f, 0.10f, 0.07f}, kTrousers{0.26f, 0.28f, 0.33f};
const Color kIron{0.34f, 0.35f, 0.38f}, kSteel{0.74f, 0.76f, 0.80f}, kBlack{0.07f, 0.07f, 0.08f};
}  // namespace Raider

BodySpec BuildRaider() {
  using namespace Raider;
  BodySpec b;
  b.build = {CreatureRig::Humanoid, 0.95f, 0.14f, 0.95f, 0.66f, 1.6f, 5.f, false};
  b.height = 1.85f;
  b.radius = 0.4f;

  Shape hips("Hips", 101);
  hips.Block({0, -0.03f, 0}, {0.36f, 0.2f, 0.22f}, kTrousers);
  hips.Block({0, 0.07f, 0}, {0.38f, 0.07f, 0.24f}, kLeather);
  hips.Block({0, 0.07f, 0.122f}, {0.07f, 0.05f, 0.01f}, kSteel);
  // The tunic's skirt over the hips, split at the front.
  hips.Block({-0.1f, -0.04f, 0.02f}, {0.17f, 0.2f, 0.24f}, kTunicDark, {0, 0, 4});
  hips.Block({0.1f, -0.04f, 0.02f}, {0.17f, 0.2f, 0.24f}, kTunicDark, {0, 0, -4});
  const int body = b.Add("Body", J::Body, -1, {0, b.build.bodyHeight, 0}, hips);

  Shape chest("Torso", 102);
  chest.Block({0, 0.25f, 0}, {0.42f, 0.44f, 0.24f}, kTunic);
  chest.Block({0, 0.3f, 0.1f}, {0.34f, 0.3f, 0.07f}, kLeather);  // the leather vest's front
  chest.Block({0, 0.3f, -0.1f}, {0.36f, 0.34f, 0.06f}, kLeather);
  for (float x : {-0.08f, 0.08f}) chest.Block({x, 0.3f, 0.136f}, {0.02f, 0.22f, 0.01f}, kIron);  // laces
  // A strap across the chest to the sheath on the back.
  chest.Block({0, 0.26f, 0.137f}, {0.05f, 0.5f, 0.012f}, kBlack, {0, 0, 40});
  for (float x : {-0.24f, 0.24f}) chest.Ball({x, 0.45f, 0}, 0.085f, kIron, {1.1f, 0.8f, 1.1f});  // shoulder plates
  chest.Rod({0, 0.45f, 0}, {0, 0.53f, 0}, 0.1f, 0.085f, kTunicDark, kTunicDark, 10);  // scarf
  const int torso = b.Add("Torso", J::Torso, body, {0, 0.08f, 0}, chest);

  Shape head("Head", 103);
  head.Rod({0, 0, 0}, {0, 0.09f, 0}, 0.05f, kSkin);
  head.Ball({0, 0.17f, 0.01f}, 0.115f, kSkin, {0.9f, 1.08f, 1});
  // An iron cap and a crimson mask over mouth and nose leave a band of face and dark eyes.
  head.Rod({0, 0.2f, 0}, {0, 0.3f, 0}, 0.127f, 0.05f, kIron, kIron, 12);
  head.Rod({0, 0.19f, 0}, {0, 0.215f, 0}, 0.135f, 0.135f, kIron * 0.8f, kIron * 0.8f, 12);
  head.Block({0, 0.115f, 0.07f}, {0.2f, 0.09f, 0.08f}, kTunic);
  for (float x : {-0.042f, 0.042f}) head.Block({x, 0.168f, 0.105f}, {0.035f, 0.02f, 0.012f}, kBlack);
  b.Add("Head", J::Head, torso, {0, 0.52f, 0}, head);

  for (int side : {-1, 1}) {
    const float sx = static_cast<float>(side);
    const bool left = side < 0;
    Shape upper(left ? "Arm L" : "Arm R", 104 + side);
    upper.Rod({0, 0.02f, 0}, {0, -0.29f, 0}, 0.058f, 0.046f, kTunic, kTunic);
    const int arm = b.Add(left ? "Arm L" : "Arm R", left ? J::LimbFL : J::LimbFR, torso, {0.25f * sx, 0.43f, 0}, upper);

    Shape fore(left ? "Forearm L" : "Forearm R", 106 + side);
    fore.Rod({0, 0, 0}, {0, -0.24f, 0}, 0.047f, 0.04f, kLeather, kLeather);
    fore.Ball({0, -0.28f, 0.005f}, 0.047f, kSkin, {0.9f, 1.1f, 1});
    if (!left) {
      // The machete in the fist, its blade along the forearm's forward.
      fore.Rod({0, -0.28f, -0.06f}, {0, -0.28f, 0.06f}, 0.018f, kBlack, 6);
      fore.Block({0, -0.28f, 0.065f}, {0.03f, 0.07f, 0.018f}, kIron);
      fore.Block({0, -0.27f, 0.3f}, {0.014f, 0.065f, 0.46f}, kSteel);
      fore.Block({0, -0.255f, 0.55f}, {0.014f, 0.06f, 0.07f}, kSteel, {-25, 0, 0});
    }
    b.Add(left ? "Forearm L" : "Forearm R", left ? J::LowerFL : J::LowerFR, arm, {0, -0.29f, 0}, fore);

    Shape thigh(left ? "Leg L" : "Leg R", 108 + side);
    thigh.Rod({0, 0.02f, 0}, {0, -0.45f, 0}, 0.078f, 0.06f, kTrousers, kTrousers);
    const int leg = b.Add(left ? "Leg L" : "Leg R", left ? J::LimbHL : J::LimbHR, body, {0.1f * sx, -0.04f, 0}, thigh);

    Shape shin(left ? "Shin L" : "Shin R", 110 + side);
    shin.Rod({0, 0, 0}, {0, -0.33f, 0}, 0.06f, 0.05f, kTrousers, kTrousers);
    shin.Rod({0, -0.24f, 0}, {0, -0.38f, 0}, 0.062f, 0.058f, kBoot, kBoot);
    shin.Block({0, -0.415f, 0.04f}, {0.11f, 0.08f, 0.25f}, kBoot);
    b.Add(left ? "Shin L" : "Shin R", left ? J::LowerHL : J::LowerHR, leg, {0, -0.45f, 0}, shin);
  }
  return b;
}

// ---- the deer ----

namespace Deer {
const Color kCoat{0.68f, 0.48f, 0.30f}, kCoatDark{0.52f, 0.36f, 0.22f}, kBelly{0.90f, 0.83f, 0.70f};
const Color kWhite{0.95f, 0.93f, 0.88f}, kNose{0.12f, 0.09f, 0.08f}, kHoof{0.12f, 0.10f, 0.09f};
const Color kAntler{0.86f, 0.80f, 0.66f};
}  // namespace Deer

BodySpec BuildDeer() {
  using namespace Deer;
  BodySpec b;
  b.build = {CreatureRig::Quadruped, 0.9f, 0.19f, 0.9f, 0.52f, 1.4f, 7.f, true};
  b.height = 1.9f;
  b.radius = 0.45f;

  Shape barrel("Body", 201);
  barrel.Ball({0, 0, 0}, 0.22f, kCoat, {0.85f, 0.95f, 2.3f}, 0.03f);
  barrel.Ball({0, -0.09f, 0.02f}, 0.17f, kBelly, {0.85f, 0.65f, 2.1f}, 0.02f);
  barrel.Ball({0, 0.04f, 0.33f}, 0.2f, kCoat, {0.85f, 1.05f, 1.0f}, 0.03f);  // the chest
  barrel.Ball({0, 0.02f, -0.46f}, 0.13f, kWhite, {1.1f, 1.1f, 0.45f}, 0.02f);  // the white rump
  const int body = b.Add("Body", J::Body, -1, {0, b.build.bodyHeight, 0}, barrel);

  Shape head("Head", 202);
  head.Rod({0, -0.04f, -0.02f}, {0, 0.42f, 0.3f}, 0.11f, 0.065f, kCoat, kCoat);
  head.Ball({0, 0.46f, 0.37f}, 0.1f, kCoat, {0.78f, 0.82f, 1.45f});
  head.Ball({0, 0.41f, 0.5f}, 0.06f, kCoatDark, {0.85f, 0.85f, 1});
  head.Ball({0, 0.415f, 0.55f}, 0.03f, kNose);
  head.Ball({0, 0.36f, 0.4f}, 0.05f, kBelly, {0.9f, 0.7f, 1.5f});  // pale throat and chin
  for (int side : {-1, 1}) {
    const float sx = static_cast<float>(side);
    head.Block({0.06f * sx, 0.49f, 0.43f}, {0.02f, 0.025f, 0.025f}, kNose);  // eyes
    head.Block({0.1f * sx, 0.55f, 0.31f}, {0.03f, 0.12f, 0.06f}, kCoatDark, {0, 0, -40 * sx});  // ears
    // Antlers: a beam sweeping up and back with three tines forward.
    const Vector3 base{0.045f * sx, 0.54f, 0.34f}, mid{0.12f * sx, 0.67f, 0.3f}, top{0.16f * sx, 0.8f, 0.25f};
    head.Rod(base, mid, 0.022f, 0.018f, kAntler, kAntler, 6);
    head.Rod(mid, top, 0.018f, 0.012f, kAntler, kAntler, 6);
    head.Rod(top, {0.14f * sx, 0.9f, 0.21f}, 0.012f, 0.004f, kAntler, kAntler, 5);
    head.Rod({0.075f * sx, 0.59f, 0.33f}, {0.09f * sx, 0.66f, 0.45f}, 0.014f, 0.004f, kAntler, kAntler, 5);
    head.Rod(mid, {0.15f * sx, 0.76f, 0.39f}, 0.013f, 0.004f, kAntler, kAntler, 5);
    head.Rod(top, {0.22f * sx, 0.87f, 0.3f}, 0.011f, 0.003f, kAntler, kAntler, 5);
  }
  b.Add("Head", J::Head, body, {0, 0.1f, 0.42f}, head);

  struct Leg {
    const char* upper;
    const char* lower;
    J ju, jl;
    Vector3 pivot;
    bool front;
  };
  const Leg legs[] = {{"Leg FL", "Shank FL", J::LimbFL, J::LowerFL, {-0.1f, -0.06f, 0.36f}, true},
                      {"Leg FR", "Shank FR", J::LimbFR, J::LowerFR, {0.1f, -0.06f, 0.36f}, true},
                      {"Leg HL", "Shank HL", J::LimbHL, J::LowerHL, {-0.1f, -0.04f, -0.36f}, false},
                      {"Leg HR", "Shank HR", J::LimbHR, J::LowerHR, {0.1f, -0.04f, -0.36f}, false}};
  for (const Leg& l : legs) {
    Shape upper(l.upper, 210 + static_cast<int>(l.ju));
    // Hind legs carry the haunch; front legs are thin from the shoulder down.
    upper.Rod({0, 0.06f, 0}, {0, -0.42f, 0}, l.front ? 0.06f : 0.085f, 0.034f, kCoat, kCoatDark);
    const int leg = b.Add(l.upper, l.ju, body, l.pivot, upper);
    Shape lower(l.lower, 220 + static_cast<int>(l.jl));
    lower.Rod({0, 0, 0}, {0, -0.41f, 0}, 0.032f, 0.022f, kCoatDark, kCoatDark, 6);
    lower.Ball({0, -0.42f, 0.012f}, 0.03f, kHoof, {1, 0.8f, 1.2f}, 0.01f);
    b.Add(l.lower, l.jl, leg, {0, -0.42f, 0}, lower);
  }

  Shape tail("Tail", 230);
  tail.Ball({0, -0.06f, -0.02f}, 0.05f, kWhite, {0.9f, 1.6f, 0.6f});
  tail.Ball({0, -0.03f, -0.035f}, 0.04f, kCoatDark, {0.9f, 1.3f, 0.5f});
  b.Add("Tail", J::Tail, body, {0, 0.1f, -0.5f}, tail);
  return b;
}

// ---- the boar ----

namespace Boar {
const Color kHide{0.21f, 0.17f, 0.14f}, kBristle{0.09f, 0.07f, 0.06f}, kSnout{0.56f, 0.43f, 0.39f};
const Color kTusk{0.93f, 0.89f, 0.76f}, kHoof{0.08f, 0.07f, 0.06f}, kEye{0.35f, 0.08f, 0.05f};
}  // namespace Boar

BodySpec BuildBoar() {
  using namespace Boar;
  BodySpec b;
  b.build = {CreatureRig::Quadruped, 0.5f, 0.27f, 0.6f, 0.42f, 1.2f, 5.5f, false};
  b.height = 0.9f;
  b.radius = 0.45f;

  Shape barrel("Body", 301);
  barrel.Ball({0, 0, -0.05f}, 0.3f, kHide, {0.9f, 0.95f, 1.6f}, 0.12f);
  barrel.Ball({0, 0.09f, 0.22f}, 0.27f, kHide, {0.95f, 1.0f, 1.1f}, 0.12f);  // the shoulder hump
  for (float z = -0.34f; z <= 0.4f; z += 0.09f) {  // the bristle crest along the back
    const float y = 0.28f + 0.06f * std::fmax(0.f, 1 - std::fabs(z - 0.2f) * 3);
    barrel.Block({0, y, z}, {0.05f, 0.1f, 0.1f}, kBristle, {-15, 0, 0});
  }
  const int body = b.Add("Body", J::Body, -1, {0, b.build.bodyHeight, 0}, barrel);

  Shape head("Head", 302);
  head.Rod({0, 0.02f, -0.05f}, {0, -0.1f, 0.36f}, 0.2f, 0.085f, kHide, kHide, 10);
  head.Rod({0, -0.1f, 0.35f}, {0, -0.115f, 0.41f}, 0.085f, 0.08f, kSnout, kSnout, 10);
  for (int side : {-1, 1}) {
    const float sx = static_cast<float>(side);
    head.Ball({0.03f * sx, -0.11f, 0.415f}, 0.015f, kBristle);  // nostrils
    // Tusks from the lower jaw, curving up and out.
    head.Rod({0.07f * sx, -0.15f, 0.3f}, {0.1f * sx, -0.1f, 0.36f}, 0.02f, 0.014f, kTusk, kTusk, 6);
    head.Rod({0.1f * sx, -0.1f, 0.36f}, {0.1f * sx, -0.02f, 0.35f}, 0.014f, 0.003f, kTusk, kTusk, 6);
    head.Block({0.12f * sx, 0.16f, 0.02f}, {0.05f, 0.13f, 0.08f}, kBristle, {-20, 0, -30 * sx});  // ears
    head.Ball({0.1f * sx, 0.04f, 0.14f}, 0.018f, kEye);
  }
  b.Add("Head", J::Head, body, {0, 0.04f, 0.42f}, head);

  struct Leg {
    const char* upper;
    const char* lower;
    J ju, jl;
    Vector3 pivot;
  };
  const Leg legs[] = {{"Leg FL", "Shank FL", J::LimbFL, J::LowerFL, {-0.14f, -0.14f, 0.3f}},
                      {"Leg FR", "Shank FR", J::LimbFR, J::LowerFR, {0.14f, -0.14f, 0.3f}},
                      {"Leg HL", "Shank HL", J::LimbHL, J::LowerHL, {-0.14f, -0.14f, -0.34f}},
                      {"Leg HR", "Shank HR", J::LimbHR, J::LowerHR, {0.14f, -0.14f, -0.34f}}};
  for (const Leg& l : legs) {
    Shape upper(l.upper, 310 + static_cast<int>(l.ju));
    upper.Rod({0, 0.08f, 0}, {0, -0.17f, 0}, 0.075f, 0.05f, kHide, kHide);
    const int leg = b.Add(l.upper, l.ju, body, l.pivot, upper);
    Shape lower(l.lower, 320 + static_cast<int>(l.jl));
    lower.Rod({0, 0, 0}, {0, -0.17f, 0}, 0.045f, 0.036f, kHide, kBristle, 6);
    lower.Ball({0, -0.18f, 0.015f}, 0.038f, kHoof, {1, 0.6f, 1.2f}, 0.01f);
    b.Add(l.lower, l.jl, leg, {0, -0.17f, 0}, lower);
  }

  Shape tail("Tail", 330);
  tail.Rod({0, 0, 0}, {0, -0.14f, -0.05f}, 0.016f, 0.01f, kHide, kHide, 5);
  tail.Ball({0, -0.16f, -0.055f}, 0.03f, kBristle, {0.8f, 1.4f, 0.8f});
  b.Add("Tail", J::Tail, body, {0, 0.12f, -0.5f}, tail);
  return b;
}

// ---- kept in the content cache ----
// The bodies cost more to make than anything else the first frame does, and they come out the
// same every run of the same code: they are made once and read back after that.

// Raised whenever the layout changes, so entries of an older layout read as misses.
constexpr std::uint32_t kBodyFormat = 2;
constexpr std::string_view kBodyKind = "creature";
// Bounds a damaged count cannot get past, far above what any body has.
constexpr std::uint32_t kMaxParts = 64, kMaxName = 256;

// A field added to the build must be kept below too.
static_assert(sizeof(CreatureBuild) == 32);

std::vector<std::uint8_t> SerializeBody(const BodySpec& b) {
  ByteWriter w;
  w.Put(kBodyFormat);
  w.Put(static_cast<std::uint8_t>(b.build.rig));
  for (float f : {b.build.bodyHeight, b.build.lyingHeight, b.build.walkCycle, b.build.runCycle, b.build.walkSpeed,
                  b.build.runSpeed, b.height, b.radius})
    w.Put(f);
  w.Put(static_cast<std::uint8_t>(b.build.butts));
  w.Put(static_cast<std::uint32_t>(b.parts.size()));
  for (const PartSpec& p : b.parts) {
    w.PutString(p.name);
    w.Put(static_cast<std::uint8_t>(p.joint));
    w.Put(static_cast<std::int32_t>(p.parent));
    w.Put(p.pivot);
    WriteMesh(w, *p.mesh);
  }
  return std::move(w.bytes);
}

std::optional<BodySpec> DeserializeBody(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  std::uint32_t format = 0;
  std::uint8_t rig = 0, butts = 0;
  BodySpec b;
  if (!r.Get(format) || format != kBodyFormat || !r.Get(rig) || rig > static_cast<std::uint8_t>(CreatureRig::Quadruped))
    return std::nullopt;
  b.build.rig = static_cast<CreatureRig>(rig);
  for (float* f : {&b.build.bodyHeight, &b.build.lyingHeight, &b.build.walkCycle, &b.build.runCycle, &b.build.walkSpeed,
                   &b.build.runSpeed, &b.height, &b.radius})
    if (!r.Get(*f)) return std::nullopt;
  std::uint32_t parts = 0;
  if (!r.Get(butts) || butts > 1 || !r.Get(parts) || parts > kMaxParts) return std::nullopt;
  b.build.butts = butts != 0;
  for (std::uint32_t i = 0; i < parts; ++i) {
    PartSpec p;
    std::uint8_t joint = 0;
    std::int32_t parent = 0;
    // A part hangs from one made before it, so the parts can be made in order.
    if (!r.GetString(p.name, kMaxName) || !r.Get(joint) || joint >= kCreatureJointCount || !r.Get(parent) ||
        parent < -1 || parent >= static_cast<std::int32_t>(i) || !r.Get(p.pivot))
      return std::nullopt;
    p.joint = static_cast<J>(joint);
    p.parent = parent;
    if (!(p.mesh = ReadMesh(r))) return std::nullopt;
    b.parts.push_back(std::move(p));
  }
  if (!r.done()) return std::nullopt;
  return b;
}

std::uint64_t BodyKey(std::string_view kind) {
  std::uint64_t key = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
  return ContentCache::Hash("creature body " + std::string(kind), key);
}

std::map<std::string, BodySpec, std::less<>>& Bodies() {
  static std::map<std::string, BodySpec, std::less<>> bodies;
  return bodies;
}

// Made once per kind, when the first of the kind comes; every creature of the kind shares the meshes.
const BodySpec* FindBody(std::string_view kind) {
  if (auto it = Bodies().find(kind); it != Bodies().end()) return &it->second;
  static constexpr std::pair<std::string_view, BodySpec (*)()> kMakers[] = {
      {"raider", BuildRaider}, {"deer", BuildDeer}, {"boar", BuildBoar}};
  for (const auto& [name, make] : kMakers) {
    if (name != kind) continue;
    const std::uint64_t key = BodyKey(kind);
    std::vector<std::uint8_t> bytes;
    std::optional<BodySpec> body;
    if (ContentCache::Load(kBodyKind, key, bytes)) body = DeserializeBody(bytes);
    if (!body) {
      body = make();
      ContentCache::Store(kBodyKind, key, SerializeBody(*body));
    }
    return &Bodies().emplace(std::string(kind), std::move(*body)).first->second;
  }
  return nullptr;
}

}  // namespace

void ForgetCreatureBodies() { Bodies().clear(); }

namespace {

const std::shared_ptr<Material>& CreatureMaterial() {
  static const auto material = Material::Create("Thornvale/Lit", "Creatures");
  return material;
}

AnimationEvent Event(float time, const char* method) {
  AnimationEvent e;
  e.time = time;
  e.functionName = method;
  return e;
}

AnimatorTransition When(const char* to, std::initializer_list<AnimatorCondition> conditions) {
  AnimatorTransition t;
  t.destination = to;
  t.conditions = conditions;
  return t;
}

AnimatorTransition WhenDone(const char* to, std::initializer_list<AnimatorCondition> conditions = {}) {
  AnimatorTransition t = When(to, conditions);
  t.hasExitTime = true;
  t.exitTime = 1;
  return t;
}

AnimatorCondition Is(const char* parameter) { return {AnimatorConditionMode::If, parameter, 0}; }
AnimatorCondition Not(const char* parameter) { return {AnimatorConditionMode::IfNot, parameter, 0}; }

}  // namespace

AnimatorControllerRef CreatureController() {
  static const AnimatorControllerRef controller = [] {
    auto c = std::make_shared<AnimatorController>("Creature");
    c->AddBool("Walk").AddBool("Run").AddBool("Eat");
    c->AddTrigger("Attack").AddTrigger("Get Hit").AddTrigger("Die");
    auto state = [&](const char* name, float length, bool loop, std::vector<AnimationEvent> events = {}, int layer = 0) {
      AnimatorState s;
      s.name = name;
      s.length = length;
      s.loop = loop;
      s.events = std::move(events);
      c->AddState(std::move(s), layer);
    };
    // Loop lengths are nominal: the pose plays each kind's own cycle from the seconds in a state.
    state("Idle", 3.2f, true);
    state("Walk", 1.f, true);
    state("Run", 1.f, true);
    state("Eat", 2.f, true);
    state("Attack", kCreatureAttackLength, false,
          {Event(kCreatureHitFrame, "OnAnimationDamage"), Event(kCreatureHitFrame, "PlayAttackSounds")});
    state("Death", kCreatureDeathLength, false);

    // Death is taken from anywhere and never left: a corpse does not get up.
    c->AddTransition("Any State", When("Death", {Is("Die")}));
    // Running wins over walking when both are asked for; an attack interrupts any living state.
    for (const char* from : {"Idle", "Walk", "Run", "Eat"}) c->AddTransition(from, When("Attack", {Is("Attack")}));
    c->AddTransition("Idle", When("Run", {Is("Run")}));
    c->AddTransition("Idle", When("Walk", {Is("Walk")}));
    c->AddTransition("Idle", When("Eat", {Is("Eat")}));
    c->AddTransition("Walk", When("Run", {Is("Run")}));
    c->AddTransition("Walk", When("Idle", {Not("Walk")}));
    c->AddTransition("Run", When("Walk", {Not("Run"), Is("Walk")}));
    c->AddTransition("Run", When("Idle", {Not("Run"), Not("Walk")}));
    c->AddTransition("Eat", When("Run", {Is("Run")}));
    c->AddTransition("Eat", When("Walk", {Is("Walk")}));
    c->AddTransition("Eat", When("Idle", {Not("Eat")}));
    c->AddTransition("Attack", WhenDone("Run", {Is("Run")}));
    c->AddTransition("Attack", WhenDone("Walk", {Is("Walk")}));
    c->AddTransition("Attack", WhenDone("Idle"));

    // Hit reactions play over whatever the body does, as strongly as the layer's weight.
    const int hit = static_cast<int>(c->layers().size());
    c->AddLayer("Hit", 0);
    state("Empty", 1, true, {}, hit);
    state("Hit", 0.45f, false, {}, hit);
    c->AddTransition("Empty", When("Hit", {Is("Get Hit")}), hit);
    c->AddTransition("Hit", When("Hit", {Is("Get Hit")}), hit);  // a new hit starts the flinch again
    c->AddTransition("Hit", WhenDone("Empty"), hit);
    return AnimatorControllerRef(c);
  }();
  return controller;
}

CreatureVisual BuildCreatureVisual(GameObject& creature, std::string_view kind) {
  const BodySpec* body = FindBody(kind);
  if (!body) {
    Log::Error("Unknown creature kind '" + std::string(kind) + "': the kinds are raider, deer and boar.", &creature);
    return {};
  }
  Scene& scene = *creature.scene();
  std::vector<GameObject*> made;
  made.reserve(body->parts.size());
  // The animator before the pose that reads it: both act in LateUpdate, in the order they came.
  auto* animator = creature.AddComponent<Animator>();
  animator->SetController(CreatureController());
  auto* pose = creature.AddComponent<CreaturePose>();
  for (const PartSpec& part : body->parts) {
    Transform* parent = part.parent < 0 ? creature.transform() : made[static_cast<size_t>(part.parent)]->transform();
    GameObject* go = scene.CreateGameObject(part.name, parent);
    go->SetLayer(creature.layer());
    go->transform()->SetLocalPosition(part.pivot);
    go->AddComponent<MeshFilter>()->sharedMesh = part.mesh;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(CreatureMaterial());
    pose->m_Joints[static_cast<size_t>(part.joint)] = go->transform();
    made.push_back(go);
  }
  pose->m_Build = body->build;
  pose->m_Animator = animator;
  pose->CaptureRest();
  return {animator, body->height, body->radius};
}

}  // namespace Thornvale::Content
