// Math implementations; glm does the heavy lifting for matrices and rotations.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>

#include "platform/math/color.h"
#include "platform/math/geometry.h"
#include "platform/math/mathf.h"
#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace Thornvale {
namespace {

// glm's constructor takes w first, while Quaternion lists x, y, z, w.
glm::quat ToGlm(Quaternion q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion FromGlm(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 ToGlm(Vector3 v) { return {v.x, v.y, v.z}; }
glm::mat4 ToGlm(const Matrix4x4& m) { return glm::make_mat4(m.m); }
// Copies the raw floats, so Matrix4x4::m has to keep glm's column-major layout.
Matrix4x4 FromGlm(const glm::mat4& g) {
  Matrix4x4 r;
  std::memcpy(r.m, glm::value_ptr(g), sizeof r.m);
  return r;
}

}  // namespace

// ---- vectors ----
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 d = target - current;
  float dist = d.magnitude();
  // Returns the target itself to avoid rounding leftovers. The zero test prevents a division by 0
  // when maxDelta is negative.
  if (dist <= maxDelta || dist == 0) return target;
  return current + d / dist * maxDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
  float sq = Dot(n, n);
  return sq < 1e-12f ? Vector3{} : n * (Dot(v, n) / sq);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0;
  // Rounding can push the quotient slightly past 1, where acos would return NaN.
  float c = Mathf::Clamp(Dot(from, to) / denom, -1.f, 1.f);
  return std::acos(c) * Mathf::Rad2Deg;
}

// The sign tells on which side of the axis the turn goes; parallel and opposite vectors have a
// zero cross product and stay positive.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float a = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0 ? -a : a;
}

// Runs the spring on each axis separately, so maxSpeed limits each component and not the length of
// the motion.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt,
                            float maxSpeed) {
  return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
          Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
          Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

// ---- Mathf ----
float Mathf::DeltaAngle(float current, float target) {
  // Takes the shorter way round: from 350 to 10 the difference -340 wraps to 20. Half a turn stays
  // at +180.
  float d = Repeat(target - current, 360.f);
  return d > 180.f ? d - 360.f : d;
}
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  // Returns the target as given, since current + d may differ from it by whole turns.
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(current, current + d, maxDelta);
}
// The result is not wrapped: halfway from 350 to 10 is 360.
float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}

// Critically damped spring (the closed form of a second-order system), stable for any step.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  // Keeps omega finite for a smooth time of 0.
  smoothTime = std::max(0.0001f, smoothTime);
  // Also protects the division by dt at the end; velocity is left as it was.
  if (dt <= 0) return current;
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed by pretending the target is nearer: with maxSpeed 10 and smoothTime 0.5, a target
  // 100 away is treated as 5 away.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step has passed the real target; the value then stops there and the velocity
  // becomes 0.
  if ((originalTo - current > 0.f) == (output > originalTo)) {
    output = originalTo;
    velocity = (output - originalTo) / dt;
  }
  return output;
}

namespace {
// Ken Perlin's reference permutation, doubled to avoid index wrapping.
constexpr unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
// The mask keeps sums such as P(xi) + yi + 1 inside the table and wraps negative cells too (-1
// becomes 255), so the noise repeats every 256 units.
int P(int i) { return kPerm[i & 255]; }
// Its first and second derivatives are 0 at t = 0 and t = 1, so neighbouring cells join without a
// visible seam.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three bits of the hash pick one of eight directions; the result is its dot product with
// the offset (x, y).
float Grad(int h, float x, float y) {
  switch (h & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace

float Mathf::PerlinNoise(float x, float y) {
  // floor, unlike a plain cast, rounds down below zero as well: -0.25 lies in cell -1 with
  // fraction 0.75.
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float xf = x - std::floor(x), yf = y - std::floor(y);
  float u = Fade(xf), v = Fade(yf);
  // Hashes the four corners of the cell. Neighbouring cells compute the same hash for a shared
  // corner, which keeps the noise continuous.
  int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  float n = LerpUnclamped(x1, x2, v);  // about -1..1
  // Maps to 0..1. At whole x and y the offset to the corner is zero, so the result there is
  // exactly 0.5.
  return Clamp01(n * 0.5f + 0.5f);
}

// ---- Quaternion ----
Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3{}) return identity();
  return FromGlm(glm::angleAxis(deg * Mathf::Deg2Rad, ToGlm(n)));
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

// Undoes Euler, but gives one of several equal answers: x comes from asin, so Euler(120, 0, 0)
// reads back as about (60, 180, 180).
Vector3 Quaternion::eulerAngles() const {
  glm::mat3 r = glm::mat3_cast(ToGlm(normalized()));
  // r = Ry * Rx * Rz; r[col][row]. Element (1,2) = -sin(x).
  float sx = -r[2][1];
  // Rounding may leave the matrix element just outside -1..1, where asin returns NaN.
  sx = Mathf::Clamp(sx, -1.f, 1.f);
  float ex = std::asin(sx), ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(r[2][0], r[2][2]);
    ez = std::atan2(r[0][1], r[1][1]);
  } else {  // gimbal lock: put everything in Y
    // With x at 90 degrees, y and z turn about the same axis and only their combination is known:
    // Euler(90, 30, 10) reads back as (90, 20, 0).
    ey = std::atan2(-r[0][2], r[0][0]);
    ez = 0;
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    // Tiny negative angles would otherwise show up as almost 360.
    if (d >= 360.f - 1e-4f) d = 0;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  return n < 1e-12f ? identity() : Quaternion{x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3{}) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // With up along the view direction there is no sideways axis, so up is ignored and the shortest
  // turn is used.
  if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), f);
  r.Normalize();
  // Recomputed from f and r, so up need not be perpendicular to forward. The columns right, up,
  // forward then form a pure rotation.
  Vector3 u = Vector3::Cross(f, r);
  glm::mat3 m(glm::vec3(r.x, r.y, r.z), glm::vec3(u.x, u.y, u.z), glm::vec3(f.x, f.y, f.z));
  return FromGlm(glm::quat_cast(m)).normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3{} || b == Vector3{}) return identity();
  float d = Vector3::Dot(a, b);
  // For opposite vectors the cross product and 1 + d both vanish, so a half turn about any
  // perpendicular axis is used; the second try covers a vector along right().
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Normalising (axis * sin, 1 + cos) gives the half-angle quaternion without trigonometry: a
  // right angle from x to y gives z = w = 0.7071.
  return Quaternion{c.x, c.y, c.z, 1.f + d}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), Mathf::Clamp01(t)));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fmin(std::fabs(Dot(a.normalized(), b.normalized())), 1.f);
  // The dot product is the cosine of half the angle, hence the factor 2. Angles below roughly 0.16
  // degrees count as 0.
  return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Lands exactly on the goal and avoids dividing by 0 below.
  if (angle == 0) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3. Slerp clamps t, so a negative limit stays
  // at from.
  return Slerp(from, to, std::fmin(1.f, maxDegrees / angle));
}

// ---- Matrix4x4 ----
Matrix4x4 Matrix4x4::Translate(Vector3 t) { return FromGlm(glm::translate(glm::mat4(1), ToGlm(t))); }
Matrix4x4 Matrix4x4::Scale(Vector3 s) { return FromGlm(glm::scale(glm::mat4(1), ToGlm(s))); }
Matrix4x4 Matrix4x4::Rotate(Quaternion r) { return FromGlm(glm::mat4_cast(ToGlm(r))); }
// Scaling the columns of the rotation equals multiplying by a scale matrix on the right: points
// are scaled, then rotated, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  glm::mat4 m = glm::mat4_cast(ToGlm(r));
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t.x, t.y, t.z, 1);
  return FromGlm(m);
}
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // The view space is left-handed (+Z forward); flip Z so glm's right-handed projection applies.
  glm::mat4 p = glm::perspective(fovYDeg * Mathf::Deg2Rad, aspect, zNear, zFar);
  // The flip stands on the right, so it acts before the projection: a point at z = 5 reaches glm
  // as z = -5, in front of its camera.
  return FromGlm(p * glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)));
}
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
  return FromGlm(glm::ortho(l, r, b, t, n, f) * glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)));
}
// Inverts the camera's own placement: with the eye at (0,0,-10) and no rotation, the world origin
// lands at z = 10.
Matrix4x4 Matrix4x4::View(Vector3 eye, Quaternion rot) { return TRS(eye, rot, Vector3::one()).inverse(); }

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const { return FromGlm(ToGlm(*this) * ToGlm(o)); }
Vector4 Matrix4x4::operator*(Vector4 v) const {
  glm::vec4 r = ToGlm(*this) * glm::vec4(v.x, v.y, v.z, v.w);
  return {r.x, r.y, r.z, r.w};
}
// Divides by w, as projection matrices need; with w at 0 the undivided coordinates are returned.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4(p, 1);
  return r.w != 0 ? Vector3{r.x / r.w, r.y / r.w, r.z / r.w} : r.xyz();
}
// Skips the division, which suits matrices such as TRS where w stays 1.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const { return (*this * Vector4(p, 1)).xyz(); }
// Setting w to 0 leaves out the translation, as directions require.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const { return (*this * Vector4(v, 0)).xyz(); }
Matrix4x4 Matrix4x4::inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }
Matrix4x4 Matrix4x4::transpose() const { return FromGlm(glm::transpose(ToGlm(*this))); }
// Compares bits, so 0.0 and -0.0 count as different.
bool Matrix4x4::operator==(const Matrix4x4& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }

// ---- Color ----
Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color32 Color32::From(Color c) {
  // Rounds to the nearest byte, so a component that Color::Parse made from a byte converts back to
  // the same one. Clamping first keeps the cast in range.
  auto q = [](float v) { return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

}  // namespace Thornvale
