/*
 * Checks rotations, matrices, scalar helpers, random numbers, ids, colours, bounds and text
 * formatting by calling them directly, with no engine fixture. Results that pass through rotation
 * arithmetic are compared within a tolerance, while exact rules such as rounding, clamping and
 * text are compared for equality. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/math/color.h"
#include "platform/math/geometry.h"
#include "platform/math/guid.h"
#include "platform/math/mathf.h"
#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/text/format.h"

using namespace Thornvale;

namespace {
// Compares each component by absolute difference, so a failure shows which axis is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerAppliesZThenXThenYInDegrees) {
  // A 90 degree yaw turns forward (+Z) to the right (+X).
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  // Pitching down 90 degrees turns forward to down.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  // Order: roll first, then pitch, then yaw.
  Quaternion q = Quaternion::Euler(30, 45, 60);
  // A product applies its rightmost factor first: roll by 60, then pitch by 30, then yaw by 45.
  Quaternion composed = Quaternion::AngleAxis(45, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(60, Vector3::forward());
  ExpectNear(q * Vector3(1, 2, 3), composed * Vector3(1, 2, 3));
  // Angles come back in degrees, where float error is larger than on unit vectors, hence the wider
  // tolerance.
  ExpectNear(q.eulerAngles(), {30, 45, 60}, 1e-2f);
}

TEST(Math, LookFromToSlerpAndMatrices) {
  Vector3 dir = Vector3(1, 1, 0).normalized();
  ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
  ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::forward()) * Vector3::up(), Vector3::forward());
  // Opposite directions have a zero cross product, so it cannot supply the rotation axis and this
  // case needs one chosen separately.
  ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
  Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.eulerAngles().y, 45, 1e-3);

  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale, rotation and translation apply in that order: (0, 0, 1) becomes (0, 0, 2), turns to (2,
  // 0, 0) and moves to (3, 2, 3).
  ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
}

TEST(Math, MathfHelpers) {
  struct RoundCase {
    float in;
    float out;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4.
  for (auto c : {RoundCase{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {1.4f, 1}, {1.6f, 2}})
    EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1);
  // The fraction is clamped to 1; unclamped, this would give 20.
  EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  float v = 0, x = 0;
  // v carries the velocity between calls. The 200 steps cover 4 s, many times the smoothing time
  // of 0.3 s.
  for (int i = 0; i < 200; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 0.02f);
  EXPECT_NEAR(x, 10, 1e-2);
  float n1 = Mathf::PerlinNoise(3.7f, 1.2f);
  EXPECT_EQ(n1, Mathf::PerlinNoise(3.7f, 1.2f));
  EXPECT_GE(n1, 0);
  EXPECT_LE(n1, 1);
  EXPECT_NE(Mathf::PerlinNoise(0.5f, 0.5f), Mathf::PerlinNoise(10.25f, 3.75f));
}

TEST(Math, RandomRangesAndSeeds) {
  Random a(42), b(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    int r = a.Range(0, 3);
    ASSERT_EQ(r, b.Range(0, 3));
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 3) << "the maximum of an int range is exclusive";
    sawMin |= r == 0;
    float f = a.Range(1.f, 2.f);
    // The value is dropped, but the draw keeps b in step with a for the next comparison.
    b.Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_NEAR(a.OnUnitSphere().magnitude(), 1, 1e-4);
  EXPECT_LE(a.InsideUnitCircle().magnitude(), 1.0001f);
}

TEST(Math, GuidColorBoundsAndFormat) {
  Guid g = Guid::NewGuid();
  auto parsed = Guid::Parse(g.ToString());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, g);
  EXPECT_FALSE(Guid::Parse("not-a-guid"));
  EXPECT_EQ(Color::Parse("#FF8000")->ToHex(false), "#FF8000");
  EXPECT_FALSE(Color::Parse("#GG0000"));
  Bounds b({0, 0, 0}, {2, 2, 2});
  b.Encapsulate(Vector3{3, 0, 0});
  EXPECT_EQ(b.max().x, 3);
  // An x of 2.5 is inside only because Encapsulate moved the maximum to 3.
  EXPECT_TRUE(b.Contains({2.5f, 0.5f, 0}));
  EXPECT_EQ(Format("x{0}", 3), "x3");
  EXPECT_EQ(Format("{0} of {1}: {0}", "Wood", 2.5f), "Wood of 2.5: Wood");
  // 2.25 is exact in binary and thus a true tie, which goes to the even digit.
  EXPECT_EQ(Format("{0:F1}", 2.25), "2.2");
  EXPECT_EQ(Format("{0:0.#}", 2.0f), "2");
  EXPECT_EQ(Format("{3}", 1), "{3}") << "a placeholder without an argument stays visible";
}
