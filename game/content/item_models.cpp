/*
 * Builds the meshes of items out of simple coloured solids and puts them into the scene, lying on
 * the ground or held in the hand. GetItemModel is the centre: it picks a maker by exact item name,
 * or by category when the name has none, lets it fill a Parts, and keeps the resulting body and
 * optional flame for the rest of the run. AttachItemModel hangs those shared meshes under a game
 * object; PickupTemplate adds physics and the pickup component around that, and BuildHeldModel
 * adds a pose. Both poses rely on how the makers place a shape around its origin, so moving a
 * shape there also moves it in the hand and in its collider.
 */
#include "game/content/item_models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "game/content/mesh_cache.h"
#include "game/content/meshes.h"
#include "game/content/sounds.h"
#include "items/item_database.h"
#include "platform/data/content_cache.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "player/interaction/item_pickup.h"
#include "world/keep_above_ground.h"

namespace Thornvale::Content {

namespace {

namespace Palette {
// Shared by many makers, which scale a colour for shading: kLeather * 0.9f is a darker leather, c
// * 1.1f a lighter metal. Changing one entry recolours each model that uses it.
const Color kWood{0.55f, 0.37f, 0.2f}, kDarkWood{0.36f, 0.23f, 0.12f}, kStone{0.52f, 0.51f, 0.48f};
const Color kFlint{0.25f, 0.25f, 0.28f}, kIron{0.66f, 0.68f, 0.72f}, kDarkIron{0.28f, 0.29f, 0.31f};
const Color kCopper{0.80f, 0.48f, 0.27f}, kBone{0.92f, 0.89f, 0.80f}, kLeather{0.52f, 0.32f, 0.17f};
const Color kHide{0.45f, 0.33f, 0.22f}, kCloth{0.86f, 0.84f, 0.76f}, kFiber{0.45f, 0.62f, 0.25f};
const Color kRope{0.74f, 0.62f, 0.40f}, kBlack{0.08f, 0.08f, 0.09f}, kPaper{0.93f, 0.90f, 0.78f};
}  // namespace Palette
using namespace Palette;

// Builds one model out of parts, each a simple solid placed in the model's space.
struct Parts {
  // Every solid except flames is merged into this one mesh, with its colours carried by the mesh,
  // so one material serves all items.
  std::shared_ptr<Mesh> body = std::make_shared<Mesh>("Item");
  // Stays null until the first Flame call. GetItemModel takes a null here to mean that the item
  // has no flame mesh.
  std::shared_ptr<Mesh> glow;
  // GetItemModel replaces this before running a maker, so the fixed seed only counts for a Parts
  // created on its own, as in Quiver.
  Random random{7};

  // A round rod from `a` to `b`, narrowing from r0 to r1.
  void Rod(Vector3 a, Vector3 b, float r0, float r1, Color c0, Color c1, int sides = 8) {
    // The cylinder is made upright and then turned from +Y onto the direction of the rod. Dividing
    // by the length needs two distinct points, so a rod shorter than 1e-5 adds nothing.
    Vector3 d = b - a;
    float len = d.magnitude();
    if (len < 1e-5f) return;
    auto part = Cylinder("part", r0, r1, len, sides, c0, c1);
    Merge(*body, *part, a, Quaternion::FromToRotation(Vector3::up(), d / len));
    // The cap is a cone only 0.0001 tall, in effect a flat disc, pointing backwards out of the rod
    // at `a`. A start that tapers to nothing has no hole to close and skips it.
    if (r0 > 1e-4f) {  // close the bottom end
      auto cap = Cylinder("cap", r0, 0, 0.0001f, sides, c0, c0);
      Merge(*body, *cap, a, Quaternion::FromToRotation(Vector3::up(), -d / len));
    }
  }
  void Rod(Vector3 a, Vector3 b, float r, Color c, int sides = 8) { Rod(a, b, r, r, c, c, sides); }
  void Block(Vector3 centre, Vector3 size, Color c, Vector3 euler = {}) {
    auto part = Box("part", size, c);
    Merge(*body, *part, centre, Quaternion::Euler(euler));
  }
  // `flatten` goes into the shape of the blob itself, while `stretch` scales the finished blob
  // along each axis as it is merged. Fish uses both to get a low body that is 2.2 times as long as
  // it is wide.
  void Ball(Vector3 centre, float radius, Color c, float flatten = 1, float rough = 0.08f, Vector3 stretch = Vector3::one()) {
    auto part = Blob("part", radius, 7, 10, rough, flatten, c, random);
    Merge(*body, *part, centre, {}, stretch);
  }
  // Two nested blobs, a wide orange one and a pale core of 0.6 times the radius set slightly
  // lower. For the torch, with radius 0.05, the core has radius 0.03 and sits 0.01 below the
  // centre. They go into the glow mesh because it is drawn with another material than the body.
  void Flame(Vector3 centre, float radius) {
    if (!glow) glow = std::make_shared<Mesh>("Flame");
    auto outer = Blob("flame", radius, 6, 8, 0.25f, 1.6f, Color(1, 0.55f, 0.1f), random);
    auto inner = Blob("core", radius * 0.6f, 6, 8, 0.2f, 1.5f, Color(1, 0.9f, 0.45f), random);
    Merge(*glow, *outer, centre);
    Merge(*glow, *inner, centre + Vector3{0, -radius * 0.2f, 0});
  }
};

// ---- tools and weapons ----

void AxeHead(Parts& p, Color head, Color edge, float scale) {
  // A wedge towards +Z: the thick back at the handle, a bright bevelled edge at the front.
  p.Block({0, 0.56f, 0.05f * scale}, Vector3{0.05f, 0.10f, 0.14f} * scale, head);
  // The edge overlaps the back block, so no gap opens at any scale: at scale 1 the back spans z
  // -0.02 to 0.12 and the edge 0.105 to 0.155. Only the sizes and the reach forward are scaled;
  // the height of 0.56 is fixed to suit the handle, which ends at 0.62.
  p.Block({0, 0.56f, 0.13f * scale}, Vector3{0.03f, 0.16f, 0.05f} * scale, edge);
}

// Sets the layout the upright tools share: the grip is at the origin, the handle runs up +Y and
// the working side faces +Z. BuildHeldModel tilts the +Y axis into view and takes the highest
// point as the length, so a tool built along another axis would be held wrongly.
void Axe(Parts& p, bool iron) {
  p.Rod({0, 0, 0}, {0, 0.62f, 0}, 0.018f, 0.016f, kDarkWood, kWood);
  if (iron)
    AxeHead(p, kDarkIron, kIron, 1.3f);
  else {
    AxeHead(p, kStone, Color(0.66f, 0.65f, 0.62f), 1.1f);
    p.Rod({0, 0.5f, 0}, {0, 0.6f, 0}, 0.024f, kRope);  // lashing
  }
}

void Pickaxe(Parts& p, bool iron) {
  p.Rod({0, 0, 0}, {0, 0.66f, 0}, 0.018f, 0.016f, kDarkWood, kWood);
  Color head = iron ? kIron : kStone, tip = iron ? Color(0.8f, 0.82f, 0.86f) : Color(0.63f, 0.62f, 0.6f);
  // A curved bar across the top, pointed both ways.
  p.Block({0, 0.64f, 0}, {0.05f, 0.06f, 0.08f}, iron ? kDarkIron : kRope);
  // Two mirrored rods fall from y 0.64 near the handle to 0.6 at z 0.26 and -0.26, narrowing from
  // 0.026 to 0.004, which gives the bar its droop and its two points.
  p.Rod({0, 0.64f, 0.03f}, {0, 0.6f, 0.26f}, 0.026f, 0.004f, head, tip, 6);
  p.Rod({0, 0.64f, -0.03f}, {0, 0.6f, -0.26f}, 0.026f, 0.004f, head, tip, 6);
}

void Hammer(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.42f, 0}, 0.016f, kWood);
  p.Block({0, 0.44f, 0.02f}, {0.06f, 0.06f, 0.16f}, kDarkIron);
  p.Block({0, 0.44f, 0.105f}, {0.07f, 0.07f, 0.02f}, kIron);
}

void Torch(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.42f, 0}, 0.018f, 0.024f, kDarkWood, kWood);
  p.Rod({0, 0.34f, 0}, {0, 0.46f, 0}, 0.034f, 0.03f, Color(0.25f, 0.18f, 0.12f), Color(0.12f, 0.08f, 0.05f));
  p.Flame({0, 0.53f, 0}, 0.05f);
}

void BuildingPlan(Parts& p) {
  p.Rod({-0.14f, 0, 0}, {0.14f, 0, 0}, 0.035f, kPaper, 10);
  // The blue band is 2 mm larger in radius than the paper roll. Makers often lay a detail slightly
  // proud of the surface below like this; at equal size the two surfaces would coincide and
  // flicker.
  p.Rod({-0.02f, 0, 0}, {0.02f, 0, 0}, 0.037f, Color(0.2f, 0.35f, 0.7f), 10);
}

void BoneClub(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.5f, 0}, 0.02f, 0.045f, kBone * 0.85f, kBone);
  p.Ball({0.02f, 0.52f, 0}, 0.055f, kBone);
  p.Ball({-0.03f, 0.48f, 0.02f}, 0.04f, kBone);
  p.Rod({0, 0.02f, 0}, {0, 0.14f, 0}, 0.026f, kLeather);  // grip wrap
}

void Spear(Parts& p) {
  // The shaft starts half a metre below the origin, so the hand grips it partway up. The model
  // then spans y -0.5 to 1.28, and only the part above the grip counts as length in
  // BuildHeldModel.
  p.Rod({0, -0.5f, 0}, {0, 1.1f, 0}, 0.016f, kWood, 6);
  // Four sides give the flint a faceted point instead of a round cone.
  p.Rod({0, 1.05f, 0}, {0, 1.28f, 0}, 0.03f, 0.001f, kFlint, Color(0.45f, 0.45f, 0.5f), 4);
  p.Rod({0, 1.0f, 0}, {0, 1.07f, 0}, 0.022f, kRope);
}

void StoneKnife(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.1f, 0}, 0.016f, kLeather, 6);
  p.Rod({0, 0.09f, 0}, {0, 0.26f, 0}, 0.024f, 0.002f, kFlint, Color(0.5f, 0.5f, 0.55f), 4);
}

void Machete(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.13f, 0}, 0.018f, kBlack, 6);
  p.Block({0, 0.135f, 0.0f}, {0.03f, 0.015f, 0.06f}, kDarkIron);
  p.Block({0, 0.36f, 0.012f}, {0.006f, 0.44f, 0.055f}, kIron);
  p.Block({0, 0.56f, 0.02f}, {0.006f, 0.06f, 0.07f}, kIron, {20, 0, 0});
}

void Bow(Parts& p) {
  // Limbs bend towards +Z along an arc; the string runs straight between the tips.
  const int n = 8;
  // Holds the end of the previous segment, so the first pass through the loop only records the
  // lower tip and draws nothing.
  Vector3 prev;
  for (int i = 0; i <= n; ++i) {
    float t = -1 + 2.f * i / n;
    // A parabola: z is 0 at both tips, where t is -1 or 1, and 0.16 in the middle, where t is 0.
    // The string can therefore run straight along z 0.
    Vector3 q{0, t * 0.55f, (1 - t * t) * 0.16f};
    // Segment i joins point i - 1 to point i, so with n = 8 the segments 4 and 5 meet at the
    // middle point. The leather grip covers y -0.1375 to 0.1375.
    if (i > 0) p.Rod(prev, q, 0.016f, i == n / 2 || i == n / 2 + 1 ? kLeather : kWood, 6);
    prev = q;
  }
  p.Rod({0, -0.55f, 0}, {0, 0.55f, 0}, 0.003f, kCloth, 4);
}

// Guns lie along +Z with the muzzle forward and the grip near the origin, unlike the upright
// tools, so BuildHeldModel needs to turn them by only a few degrees.
void Pistol(Parts& p) {
  p.Block({0, 0.06f, 0.07f}, {0.035f, 0.04f, 0.2f}, kDarkIron);
  p.Block({0, 0, -0.01f}, {0.03f, 0.11f, 0.045f}, kBlack, {-15, 0, 0});
  p.Block({0, 0.02f, 0.03f}, {0.01f, 0.02f, 0.05f}, kBlack);
}

void Shotgun(Parts& p) {
  p.Rod({0, 0.04f, 0.05f}, {0, 0.04f, 0.75f}, 0.016f, kDarkIron, 8);
  p.Rod({0, 0.012f, 0.1f}, {0, 0.012f, 0.55f}, 0.014f, kWood, 8);
  p.Block({0, 0.03f, 0.0f}, {0.04f, 0.06f, 0.14f}, kDarkIron);
  p.Block({0, -0.01f, -0.2f}, {0.045f, 0.08f, 0.3f}, kWood, {8, 0, 0});
}

void Arrow(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.65f, 0}, 0.006f, kWood, 5);
  p.Rod({0, 0.63f, 0}, {0, 0.72f, 0}, 0.014f, 0.001f, kFlint, kFlint, 4);
  // Two thin vanes cross at right angles on the shaft, so the fletching shows from any side.
  p.Block({0, 0.06f, 0}, {0.002f, 0.09f, 0.035f}, Color(0.85f, 0.2f, 0.15f));
  p.Block({0, 0.06f, 0}, {0.035f, 0.09f, 0.002f}, Color(0.95f, 0.95f, 0.92f));
}

// ---- everything else ----

void Log(Parts& p) {
  p.Rod({-0.3f, 0, 0}, {0.3f, 0, 0}, 0.11f, 0.1f, Color(0.4f, 0.27f, 0.15f), Color(0.36f, 0.24f, 0.13f), 10);
  // The pale cut wood is a slightly smaller disc that starts just inside the +X end of the bark
  // and sticks out 5 mm. The other end keeps the colour of the bark.
  p.Rod({0.299f, 0, 0}, {0.305f, 0, 0}, 0.098f, 0.096f, Color(0.85f, 0.7f, 0.45f), Color(0.85f, 0.7f, 0.45f), 10);
}

void Wood(Parts& p) {
  p.Block({0, 0, 0}, {0.45f, 0.06f, 0.08f}, Color(0.78f, 0.6f, 0.38f), {0, 8, 0});
  p.Block({0.02f, 0.06f, 0.03f}, {0.42f, 0.06f, 0.07f}, Color(0.72f, 0.55f, 0.33f), {0, -12, 0});
}

void Lump(Parts& p, Color c, float radius, float flatten = 0.8f, Color speck = {}, int specks = 0) {
  // The centre is raised by the flattened radius so the underside lies near y 0: radius 0.08 with
  // flatten 0.8 puts it at 0.064.
  p.Ball({0, radius * flatten, 0}, radius, c, flatten, 0.15f);
  for (int i = 0; i < specks; ++i) {
    // A step of 2.4 radians, about 137 degrees, scatters the specks round the lump without soon
    // landing on the same angle again. The sine in the height varies them between 0.95 and 1.45
    // times the height of the lump's centre.
    float a = i * 2.4f;
    p.Ball({std::cos(a) * radius * 0.75f, radius * flatten * (1.2f + 0.25f * std::sin(a * 3)), std::sin(a) * radius * 0.75f},
           radius * 0.22f, speck, 1, 0.1f);
  }
}

void Bundle(Parts& p, Color c, int stems, float length) {
  for (int i = 0; i < stems; ++i) {
    // Stems start 0.02 from the axis and spread to 0.05 at the top. Their brightness cycles
    // through 0.85, 0.90 and 0.95, so neighbouring stems stay distinct.
    float a = i * 2.1f;
    p.Rod({std::cos(a) * 0.02f, 0, std::sin(a) * 0.02f}, {std::cos(a) * 0.05f, length, std::sin(a) * 0.05f}, 0.006f,
          c * (0.85f + 0.05f * (i % 3)), 4);
  }
  p.Rod({0, length * 0.45f, 0}, {0, length * 0.52f, 0}, 0.03f, kRope, 8);
}

void Coil(Parts& p) {
  const int n = 14;
  for (int ring = 0; ring < 3; ++ring)
    for (int i = 0; i < n; ++i) {
      // Each ring is closed by 14 straight rods, the last one ending at the full turn where the
      // first began. Rings are 0.025 apart and the rope is 0.026 thick, so the three of them touch
      // without gaps.
      float a0 = 2 * Mathf::PI * i / n, a1 = 2 * Mathf::PI * (i + 1) / n, y = 0.02f + ring * 0.025f;
      p.Rod({std::cos(a0) * 0.1f, y, std::sin(a0) * 0.1f}, {std::cos(a1) * 0.1f, y, std::sin(a1) * 0.1f}, 0.013f, kRope, 5);
    }
}

void Bone(Parts& p) {
  p.Rod({-0.12f, 0, 0}, {0.12f, 0, 0}, 0.02f, kBone, 8);
  for (float x : {-0.13f, 0.13f})
    for (float z : {-0.025f, 0.025f}) p.Ball({x, 0, z}, 0.03f, kBone);
}

void Sheet(Parts& p, Color c, Vector3 size) {
  p.Block({0, size.y * 0.5f, 0}, size, c);
  // The smaller upper layer rests exactly on the lower one: for a hide 0.015 thick they span y 0
  // to 0.015 and 0.015 to 0.03. Its darker colour and turn of 10 degrees make it read as a fold.
  p.Block({size.x * 0.1f, size.y * 1.5f, -size.z * 0.05f}, {size.x * 0.8f, size.y, size.z * 0.7f}, c * 0.9f, {0, 10, 0});
}

void Feather(Parts& p) {
  p.Rod({0, 0, -0.15f}, {0, 0, 0.15f}, 0.003f, kBone, 4);
  // The vane is a ball squashed to 0.06 of its height and 0.35 of its width, which leaves a thin
  // leaf about 0.24 long, set forward so that some bare quill shows behind it.
  p.Ball({0, 0, 0.03f}, 0.12f, Color(0.95f, 0.95f, 0.93f), 0.06f, 0.05f, {0.35f, 1, 1});
}

void Nails(Parts& p) {
  for (int i = 0; i < 5; ++i) {
    float x = -0.04f + i * 0.02f;
    p.Rod({x, 0.005f, -0.05f}, {x, 0.005f, 0.05f}, 0.004f, 0.001f, kIron, kIron, 4);
    p.Rod({x, 0.005f, -0.052f}, {x, 0.005f, -0.048f}, 0.009f, kIron, 6);
  }
}

void Ingot(Parts& p, Color c) {
  p.Block({0, 0.025f, 0}, {0.18f, 0.05f, 0.08f}, c);
  // The upper slab sinks 1 mm into the lower one, from y 0.049 to 0.061 against a top at 0.05, so
  // the two faces never lie in the same plane.
  p.Block({0, 0.055f, 0}, {0.15f, 0.012f, 0.06f}, c * 1.1f);
}

void Glass(Parts& p) {
  p.Block({0, 0.01f, 0}, {0.2f, 0.02f, 0.15f}, Color(0.7f, 0.88f, 0.92f));
  p.Block({0.03f, 0.021f, 0.02f}, {0.06f, 0.002f, 0.05f}, Color(0.95f, 1, 1));
}

void Meat(Parts& p, bool cooked) {
  Color meat = cooked ? Color(0.5f, 0.28f, 0.14f) : Color(0.8f, 0.22f, 0.22f);
  p.Ball({0, 0.05f, 0}, 0.1f, meat, 0.5f, 0.12f, {1.2f, 1, 0.9f});
  p.Rod({0.08f, 0.05f, 0}, {0.2f, 0.05f, 0}, 0.015f, kBone, 6);
  p.Ball({0.21f, 0.05f, 0}, 0.025f, kBone);
}

void Fish(Parts& p, bool cooked) {
  Color body = cooked ? Color(0.62f, 0.42f, 0.2f) : Color(0.55f, 0.65f, 0.72f);
  p.Ball({0, 0.05f, 0}, 0.09f, body, 0.5f, 0.05f, {1, 1, 2.2f});
  // Turned by 45 degrees, the block becomes a diamond reaching from about z -0.29 to -0.17. The
  // body ends near -0.2, so tail and body overlap.
  p.Block({0, 0.05f, -0.23f}, {0.01f, 0.09f, 0.07f}, body * 0.85f, {45, 0, 0});
  p.Ball({0.035f, 0.07f, 0.14f}, 0.012f, kBlack);
}

void Berries(Parts& p) {
  for (int i = 0; i < 7; ++i) {
    // The first berry has ring radius 0 and sits raised in the middle; the other six lie round it
    // at 0.04, with their centres one berry radius above the ground.
    float a = i * 2.4f, r = i == 0 ? 0 : 0.04f;
    p.Ball({std::cos(a) * r, 0.03f + (i == 0 ? 0.03f : 0), std::sin(a) * r}, 0.03f, Color(0.4f, 0.1f, 0.45f), 1, 0.05f);
  }
  p.Block({0, 0.1f, 0}, {0.06f, 0.005f, 0.03f}, kFiber, {0, 30, 0});
}

void Apple(Parts& p) {
  p.Ball({0, 0.07f, 0}, 0.07f, Color(0.8f, 0.12f, 0.1f), 0.95f, 0.04f);
  p.Rod({0, 0.12f, 0}, {0.01f, 0.17f, 0}, 0.005f, kDarkWood, 4);
  p.Block({0.025f, 0.155f, 0}, {0.04f, 0.004f, 0.02f}, kFiber, {0, 0, 20});
}

void Mushroom(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.08f, 0}, 0.022f, 0.018f, kCloth, kCloth);
  p.Ball({0, 0.085f, 0}, 0.065f, Color(0.75f, 0.2f, 0.12f), 0.55f, 0.05f);
  // At 0.035 from the axis the surface of the cap is about 0.115 high, so the spots sit half sunk
  // into it. Moving or resizing the cap means moving them too.
  for (int i = 0; i < 4; ++i) p.Ball({std::cos(i * 1.6f) * 0.035f, 0.115f, std::sin(i * 1.6f) * 0.035f}, 0.01f, Color(0.95f, 0.95f, 0.9f));
}

void Can(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.11f, 0}, 0.04f, kIron, 12);
  p.Rod({0, 0.02f, 0}, {0, 0.09f, 0}, 0.0415f, Color(0.8f, 0.3f, 0.15f), 12);
}

void Bottle(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.18f, 0}, 0.04f, Color(0.45f, 0.7f, 0.95f), 12);
  p.Rod({0, 0.18f, 0}, {0, 0.22f, 0}, 0.04f, 0.016f, Color(0.45f, 0.7f, 0.95f), Color(0.5f, 0.75f, 0.95f), 12);
  p.Rod({0, 0.22f, 0}, {0, 0.25f, 0}, 0.018f, Color(0.15f, 0.3f, 0.75f), 8);
}

void Cup(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.09f, 0}, 0.038f, 0.045f, Color(0.9f, 0.9f, 0.88f), Color(0.92f, 0.92f, 0.9f), 12);
  p.Rod({0, 0.08f, 0}, {0, 0.0805f, 0}, 0.042f, Color(0.55f, 0.65f, 0.25f), 12);
  p.Rod({0.045f, 0.03f, 0}, {0.065f, 0.06f, 0}, 0.008f, Color(0.9f, 0.9f, 0.88f), 5);
}

void Bandage(Parts& p) {
  p.Rod({-0.05f, 0.04f, 0}, {0.05f, 0.04f, 0}, 0.04f, Color(0.97f, 0.97f, 0.95f), 12);
  p.Block({0, 0.04f, 0}, {0.03f, 0.012f, 0.085f}, Color(0.85f, 0.1f, 0.1f));
}

void Hat(Parts& p) {
  p.Rod({0, 0, 0}, {0, 0.01f, 0}, 0.18f, kLeather, 14);
  p.Rod({0, 0.01f, 0}, {0, 0.1f, 0}, 0.1f, 0.085f, kLeather * 0.9f, kLeather, 14);
}

void Helmet(Parts& p) {
  p.Ball({0, 0, 0}, 0.13f, kIron, 0.85f, 0.02f);
  p.Rod({0, 0.0f, 0}, {0, 0.02f, 0}, 0.14f, kDarkIron, 14);
}

// One shape for two garments: with `plate` the side blocks are short pads at shoulder height and a
// lighter panel covers the chest; without it they are full sleeves and a dark strip marks the
// front opening.
void Torso(Parts& p, Color c, bool plate) {
  p.Block({0, 0.2f, 0}, {0.34f, 0.4f, 0.14f}, c);
  for (float x : {-0.22f, 0.22f}) p.Block({x, plate ? 0.33f : 0.2f, 0}, plate ? Vector3{0.12f, 0.1f, 0.16f} : Vector3{0.1f, 0.36f, 0.12f}, c * 0.9f);
  if (!plate) p.Block({0, 0.2f, 0.072f}, {0.01f, 0.38f, 0.005f}, kDarkWood);
  else p.Block({0, 0.22f, 0.075f}, {0.2f, 0.22f, 0.01f}, c * 1.12f);
}

void Pants(Parts& p) {
  p.Block({0, 0.42f, 0}, {0.3f, 0.08f, 0.14f}, kLeather);
  for (float x : {-0.08f, 0.08f}) p.Block({x, 0.2f, 0}, {0.12f, 0.4f, 0.13f}, kLeather * 0.9f);
}

void Boots(Parts& p) {
  for (float x : {-0.07f, 0.07f}) {
    p.Block({x, 0.08f, -0.02f}, {0.08f, 0.16f, 0.09f}, kLeather);
    p.Block({x, 0.025f, 0.04f}, {0.085f, 0.05f, 0.16f}, kLeather * 0.85f);
  }
}

void Ammo(Parts& p, Color box, Color band) {
  p.Block({0, 0.03f, 0}, {0.1f, 0.06f, 0.07f}, box);
  p.Block({0, 0.03f, 0}, {0.102f, 0.02f, 0.072f}, band);
}

void Shells(Parts& p) {
  for (int i = 0; i < 4; ++i) {
    float x = -0.045f + i * 0.03f;
    p.Rod({x, 0, 0}, {x, 0.07f, 0}, 0.012f, Color(0.8f, 0.12f, 0.1f), 8);
    p.Rod({x, 0, 0}, {x, 0.018f, 0}, 0.0125f, Color(0.85f, 0.7f, 0.3f), 8);
  }
}

// Each arrow is built in a Parts of its own because Arrow merges straight into the body it is
// given and cannot be placed otherwise. The outer two are shifted 0.03 sideways and rolled 6
// degrees back towards the middle, so the three cross about 0.29 above the origin. Only the body
// is merged, so a flame in the copied part would be lost.
void Quiver(Parts& p) {
  for (int i = 0; i < 3; ++i) {
    Parts one;
    Arrow(one);
    Merge(*p.body, *one.body, {(i - 1) * 0.03f, 0, 0}, Quaternion::Euler(0, 0, (i - 1) * 6.f));
  }
}

// Chooses by exact name, and any name it does not know becomes the ceiling light. FallbackMaker
// sends every placeable without its own maker here, so a new one looks like a lamp until it gets a
// branch.
void Station(Parts& p, const std::string& name) {
  if (name == "Campfire") {
    for (int i = 0; i < 6; ++i) {
      float a = i * Mathf::PI / 3;
      p.Ball({std::cos(a) * 0.3f, 0.05f, std::sin(a) * 0.3f}, 0.08f, kStone, 0.7f, 0.2f);
    }
    for (int i = 0; i < 3; ++i) {
      float a = i * 2.1f;
      // Three logs lean inwards from a circle of 0.22 and meet at one point 0.3 above the ground,
      // with the flame between them.
      p.Rod({std::cos(a) * 0.22f, 0.02f, std::sin(a) * 0.22f}, {0, 0.3f, 0}, 0.03f, kDarkWood, 6);
    }
    p.Flame({0, 0.15f, 0}, 0.1f);
  } else if (name == "Furnace") {
    p.Block({0, 0.45f, 0}, {0.8f, 0.9f, 0.8f}, kStone);
    p.Block({0, 0.3f, 0.4f}, {0.35f, 0.28f, 0.02f}, kBlack);
    p.Rod({0.2f, 0.9f, -0.2f}, {0.2f, 1.3f, -0.2f}, 0.08f, kStone * 0.8f, 6);
    // The front of the furnace is at z 0.4, so a flame centred at 0.38 with radius 0.07 bulges out
    // through the black opening.
    p.Flame({0, 0.25f, 0.38f}, 0.07f);
  } else if (name == "Anvil") {
    p.Block({0, 0.15f, 0}, {0.25f, 0.3f, 0.2f}, kDarkWood);
    p.Block({0, 0.36f, 0}, {0.5f, 0.12f, 0.2f}, kDarkIron);
    p.Rod({0.25f, 0.36f, 0}, {0.42f, 0.38f, 0}, 0.05f, 0.005f, kDarkIron, kDarkIron, 6);
  } else if (name == "Storage Box") {
    p.Block({0, 0.25f, 0}, {0.8f, 0.5f, 0.5f}, kWood);
    p.Block({0, 0.52f, 0}, {0.82f, 0.06f, 0.52f}, kDarkWood);
    p.Block({0, 0.4f, 0.26f}, {0.08f, 0.1f, 0.02f}, kIron);
  } else if (name == "Wooden Bed" || name == "Sleeping Bag") {
    bool bag = name == "Sleeping Bag";
    if (!bag) p.Block({0, 0.15f, 0}, {0.9f, 0.3f, 2}, kWood);
    // Bed and bag share the same pad and pillow at different heights. On the bed the pad sinks 2
    // cm into the wooden frame, whose top is at 0.3; the bag's pad lies directly on the ground.
    p.Block({0, bag ? 0.06f : 0.34f, 0.1f}, {0.8f, 0.12f, 1.7f}, bag ? Color(0.25f, 0.45f, 0.3f) : kCloth);
    p.Block({0, bag ? 0.1f : 0.42f, -0.78f}, {0.5f, 0.1f, 0.3f}, Color(0.95f, 0.95f, 0.95f));
  } else {  // a ceiling light
    p.Rod({0, 0.2f, 0}, {0, 0.5f, 0}, 0.01f, kBlack, 4);
    p.Rod({0, 0.1f, 0}, {0, 0.2f, 0}, 0.12f, 0.04f, kDarkIron, kDarkIron, 12);
    p.Flame({0, 0.08f, 0}, 0.04f);
  }
}

using Maker = std::function<void(Parts&)>;

// Keys must equal the item name exactly; a name without an entry falls through to FallbackMaker
// without any warning. The lambdas fix the arguments for makers that serve several items. The
// table is built on the first call and then shared.
const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> makers = {
      {"Axe", [](Parts& p) { Axe(p, false); }},
      {"Iron Axe", [](Parts& p) { Axe(p, true); }},
      {"Pickaxe", [](Parts& p) { Pickaxe(p, false); }},
      {"Iron Pickaxe", [](Parts& p) { Pickaxe(p, true); }},
      {"Hammer", Hammer},
      {"Torch", Torch},
      {"Building Plan", BuildingPlan},
      {"Bone Club", BoneClub},
      {"Wooden Spear", Spear},
      {"Stone Knife", StoneKnife},
      {"Machete", Machete},
      {"New_Bow", Bow},
      {"Pistol", Pistol},
      {"Shotgun", Shotgun},
      {"Arrow", Quiver},
      {"Pistol Ammo", [](Parts& p) { Ammo(p, Color(0.3f, 0.35f, 0.25f), Color(0.85f, 0.7f, 0.3f)); }},
      {"Shotgun Shells", Shells},
      {"Wood", Wood},
      {"Log", Log},
      {"Stone", [](Parts& p) { Lump(p, kStone, 0.07f); }},
      {"Flint", [](Parts& p) { Lump(p, kFlint, 0.06f, 0.5f); }},
      {"Plant Fiber", [](Parts& p) { Bundle(p, kFiber, 9, 0.3f); }},
      {"Rope", Coil},
      {"Bone", Bone},
      {"Animal Hide", [](Parts& p) { Sheet(p, kHide, {0.4f, 0.015f, 0.3f}); }},
      {"Leather", [](Parts& p) { Sheet(p, Color(0.62f, 0.4f, 0.22f), {0.3f, 0.02f, 0.22f}); }},
      {"Feather", Feather},
      {"Cloth", [](Parts& p) { Sheet(p, kCloth, {0.3f, 0.03f, 0.22f}); }},
      {"Nails", Nails},
      {"Iron Ore", [](Parts& p) { Lump(p, Color(0.45f, 0.38f, 0.34f), 0.08f, 0.8f, Color(0.72f, 0.38f, 0.25f), 6); }},
      {"Copper Ore", [](Parts& p) { Lump(p, Color(0.42f, 0.4f, 0.36f), 0.08f, 0.8f, Color(0.3f, 0.7f, 0.55f), 6); }},
      {"Sand", [](Parts& p) { Lump(p, Color(0.86f, 0.78f, 0.55f), 0.12f, 0.35f); }},
      {"Coal", [](Parts& p) { Lump(p, Color(0.1f, 0.1f, 0.11f), 0.07f, 0.8f, Color(0.2f, 0.2f, 0.22f), 3); }},
      {"Charcoal", [](Parts& p) { Lump(p, Color(0.16f, 0.13f, 0.12f), 0.06f, 0.6f); }},
      {"Iron Ingot", [](Parts& p) { Ingot(p, kIron); }},
      {"Copper Ingot", [](Parts& p) { Ingot(p, kCopper); }},
      {"Glass", Glass},
      {"Raw Meat", [](Parts& p) { Meat(p, false); }},
      {"Cooked Meat", [](Parts& p) { Meat(p, true); }},
      {"Raw Fish", [](Parts& p) { Fish(p, false); }},
      {"Cooked Fish", [](Parts& p) { Fish(p, true); }},
      {"Berries", Berries},
      {"Apple", Apple},
      {"Mushroom", Mushroom},
      {"Canned Beans", Can},
      {"Water Bottle", Bottle},
      {"Coconut", [](Parts& p) { Lump(p, Color(0.42f, 0.27f, 0.14f), 0.08f, 1.f); }},
      {"Herbal Tea", Cup},
      {"Bandage", Bandage},
      {"Leather Hat", Hat},
      {"Iron Helmet", Helmet},
      {"Leather Jacket", [](Parts& p) { Torso(p, kLeather, false); }},
      {"Iron Chestplate", [](Parts& p) { Torso(p, kIron, true); }},
      {"Leather Pants", Pants},
      {"Leather Boots", Boots},
  };
  return makers;
}

// The name is copied into the placeable maker, so it does not depend on the caller's string. Tools
// and weapons without a shape of their own become a hammer, and a category not listed here gives a
// plain box.
Maker FallbackMaker(const std::string& name, const std::string& category) {
  if (category == "Placeables") return [name](Parts& p) { Station(p, name); };
  if (category == "Ores") return [](Parts& p) { Lump(p, Color(0.45f, 0.43f, 0.4f), 0.08f); };
  if (category == "Food") return [](Parts& p) { Lump(p, Color(0.7f, 0.45f, 0.3f), 0.07f, 0.7f); };
  if (category == "Tools" || category == "Weapons") return [](Parts& p) { Hammer(p); };
  return [](Parts& p) { p.Block({0, 0.06f, 0}, {0.15f, 0.12f, 0.15f}, Color(0.6f, 0.5f, 0.35f)); };
}

}  // namespace

// Returns a reference into a map that is never cleared, and std::map does not move its entries
// when others are added, so the reference stays valid for the rest of the run. The category is
// part of the key because it can change the fallback shape; the same name asked for under two
// categories is built and kept twice.
const ItemModel& GetItemModel(const std::string& itemName, const std::string& category) {
  static std::map<std::string, ItemModel> cache;
  // The newline separates the two strings, so that "ab" with "c" and "a" with "bc" do not share an
  // entry.
  std::string key = itemName + '\n' + category;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // The meshes (the body, then the flame when there is one) are kept in the content cache between
  // runs; the key hashes the code that makes them and the name and category they are made for.
  std::uint64_t cacheKey = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
  cacheKey = ContentCache::Hash("item model\n" + key, cacheKey);
  const MeshList meshes = CachedMeshes("item-model", cacheKey, 0, [&] {
    Parts parts;
    // Seeding from the name gives each item its own bumps while repeated builds in one run come
    // out the same. It has to happen before the maker runs.
    parts.random = Random(std::hash<std::string>{}(itemName));
    auto known = Makers().find(itemName);
    (known != Makers().end() ? known->second : FallbackMaker(itemName, category))(parts);
    MeshList made{parts.body};
    parts.body->name = itemName;
    // Needed after the last merge, because PickupTemplate sizes its collider and BuildHeldModel
    // measures the tool from these bounds.
    parts.body->RecalculateBounds();
    if (parts.glow) {
      parts.glow->name = itemName + " Flame";
      parts.glow->RecalculateBounds();
      made.push_back(parts.glow);
    }
    return made;
  });
  ItemModel model;
  model.body = meshes[0];
  // The flame is recognised by its position alone, so the order in which the list is filled above
  // must stay body first.
  if (meshes.size() > 1) model.glow = meshes[1];
  static const char* kUpright[] = {"Axe", "Iron Axe", "Pickaxe", "Iron Pickaxe", "Hammer", "Torch", "Bone Club",
                                   "Wooden Spear", "Stone Knife", "Machete"};
  // Worked out from the name and not stored with the meshes. It marks tools gripped at the bottom
  // with the handle along +Y; the bow and the guns are left out because BuildHeldModel poses them
  // separately.
  model.isHeldUpright = std::find(std::begin(kUpright), std::end(kUpright), itemName) != std::end(kUpright);
  return cache.emplace(key, std::move(model)).first->second;
}

// One material for all item bodies, created on first use. Changing its settings changes every item
// at once.
const std::shared_ptr<Material>& ItemMaterial() {
  static const auto material = Material::Create("Thornvale/Lit", "Items");
  return material;
}

const std::shared_ptr<Material>& ItemGlowMaterial() {
  static const auto material = Material::Create("Thornvale/Unlit", "Item Glow");
  return material;
}

// Creates a "Model" child and, for items with a flame, a "Flame" below it, so a caller who moves
// or turns the returned object carries the flame along. The meshes are the shared ones from
// GetItemModel; editing them here would alter every other copy of the item.
GameObject* AttachItemModel(GameObject& parent, const std::string& itemName, const std::string& category) {
  const ItemModel& model = GetItemModel(itemName, category);
  GameObject* go = parent.scene()->CreateGameObject("Model", parent.transform());
  go->AddComponent<MeshFilter>()->sharedMesh = model.body;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(ItemMaterial());
  if (model.glow) {
    GameObject* flame = parent.scene()->CreateGameObject("Flame", go->transform());
    flame->AddComponent<MeshFilter>()->sharedMesh = model.glow;
    auto* r = flame->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(ItemGlowMaterial());
    // A flame gives off light, so a shadow cast by it would look wrong.
    r->shadowCastingMode = ShadowCastingMode::Off;
  }
  return go;
}

// The builder copies both names, so it does not depend on the caller's strings. Collider,
// rigidbody and pickup sit on the root while the model is a child, which lets the model be laid
// down without turning the physics box.
TemplateRef PickupTemplate(const std::string& templateName, const std::string& itemName, const std::string& category) {
  return MakeTemplate(templateName, [itemName, category](GameObject& root) {
    GameObject* model = AttachItemModel(root, itemName, category);
    // Long things lie down so they rest on their side instead of balancing on a point.
    Bounds b = GetItemModel(itemName, category).body->bounds();
    // Measured from the body alone; a flame does not enlarge the box.
    Vector3 size = b.size();
    if (size.y > std::max(size.x, size.z)) {
      model->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
      size = {size.y, size.x, size.z};
      // A turn of 90 degrees about Z takes +Y to -X, so the centre (x, y, z) becomes (-y, x, z)
      // and the first two sizes swap. The spear, 1.78 long with its centre at y 0.39, ends up 1.78
      // wide with its centre at x -0.39.
      b = Bounds({-b.center.y, b.center.x, b.center.z}, size);
    }
    // On their own layer, which the player's body passes through: walked over, never shoved.
    root.SetLayer(LayerMask::Pickup);
    // Physics lets thin boxes sink through the terrain (a falling 11 cm stone went straight
    // through, a lying 6 cm axe now and then), while boxes from about 16 cm up rest on it.
    // Every pickup's box is therefore at least kMinPickupHeight tall, grown upwards from the
    // model's underside so the item still lies on the ground; the taller box is also easier
    // to aim at.
    Vector3 boxSize = Vector3::Max(size, Vector3{0.04f, kMinPickupHeight, 0.04f});
    Vector3 boxCenter = b.center;
    // Keeps the underside in place while the box grows: with the underside at -0.03 and a box 0.2
    // high, the centre goes to 0.07.
    boxCenter.y = b.min().y + boxSize.y * 0.5f;
    auto* box = root.AddComponent<BoxCollider>();
    box->SetCenter(boxCenter);
    box->SetSize(boxSize);
    // Uses the real size of the model, not the enlarged box, so thin items do not gain weight. The
    // plain fallback box gives 0.15 * 0.12 * 0.15 * 400 = 1.08, while a feather is lifted to 0.2
    // and a storage box is held at 20.
    root.AddComponent<Rigidbody>()->SetMass(std::clamp(size.x * size.y * size.z * 400, 0.2f, 20.f));
    root.AddComponent<KeepAboveGround>();
    auto* pickup = root.AddComponent<ItemPickup>();
    pickup->m_DefaultItem = itemName;
    pickup->m_OnDestroySound = GeneratedClip("pickup");
  });
}

// Makes a template for each item whose world object name starts with "Pickup " and answers null
// for all other names. If two items share a name, the later one replaces the earlier.
void BindPickupTemplates(ItemDatabase& database) {
  std::map<std::string, TemplateRef> templates;
  for (const ItemCategory& category : database.Categories())
    for (const ItemDataPtr& item : category.Items())
      if (item->WorldObjectName().rfind("Pickup ", 0) == 0)
        templates[item->WorldObjectName()] = PickupTemplate(item->WorldObjectName(), item->Name(), category.Name());
  // The resolver refers to the local map, so it may be called only until this function returns.
  database.BindWorldObjects([&](const std::string& name) -> TemplateRef {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second;
  });
}

// Attaches the model under the held object and poses it by kind. The grip being at the model's
// origin is what lets one position and tilt serve all upright tools.
void BuildHeldModel(GameObject& heldObject, const std::string& itemName) {
  const ItemModel& model = GetItemModel(itemName);
  GameObject* go = AttachItemModel(heldObject, itemName);
  // Held items are close to the eye: they cast no shadow into the world.
  for (auto* r : go->GetComponentsInChildren<MeshRenderer>()) r->shadowCastingMode = ShadowCastingMode::Off;
  if (model.isHeldUpright) {
    // Grip in the hand at the bottom right, the handle leaning forward and in, so the working
    // end shows right of the crosshair; short blades are raised to show as much as long ones.
    const float length = model.body->bounds().max().y;
    // Length is the height above the grip, so the spear's lower shaft does not count. The stone
    // knife reaches 0.26 and is raised by (0.55 - 0.26) * 0.6 = 0.174, to y 0.014; anything of
    // 0.55 or longer stays at -0.16.
    go->transform()->SetLocalPosition({0.06f, -0.16f + std::fmax(0.f, 0.55f - length) * 0.6f, 0.02f});
    // The right-hand rotation applies first: the tool spins -35 degrees about its own handle, then
    // the handle is tilted forward and in. Swapping the two would swing the tilted handle off to
    // the side.
    go->transform()->SetLocalRotation(Quaternion::FromToRotation(Vector3::up(), Vector3{-0.12f, 0.5f, 0.55f}.normalized()) *
                                      Quaternion::Euler(0, -35, 0));
  } else if (itemName == "New_Bow") {
    // Upright in the left of the view, turned so the bend of the limbs shows.
    go->transform()->SetLocalPosition({-0.3f, 0.2f, 0.15f});
    go->transform()->SetLocalRotation(Quaternion::Euler(0, 40, -12));
  } else if (itemName == "Pistol" || itemName == "Shotgun") {
    // Low on the right, pointing a little inwards so its side shows.
    go->transform()->SetLocalPosition({-0.02f, 0.1f, -0.05f});
    go->transform()->SetLocalRotation(Quaternion::Euler(0, -6, 0));
  } else {
    go->transform()->SetLocalPosition({0, 0.05f, 0.05f});
  }
}

}  // namespace Thornvale::Content
