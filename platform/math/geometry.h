/*
 * Simple shapes with containment, overlap and distance tests. Bounds stores centre and half-size
 * and derives its corners on demand. Its tests count the border as inside, whereas Rect leaves out
 * its far edges. Plane and Ray normalise in the constructors noted below, and their distances are
 * true lengths only with unit vectors.
 */
#pragma once
#include "platform/math/vector.h"

namespace Thornvale {

// Axis-aligned box by centre and half-size.
struct Bounds {
  Vector3 center, extents;

  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 lo, Vector3 hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  // Grows from the box as it is, so a default box keeps its own centre inside the result; start
  // from a box around the first point.
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  // The amount is added to the full size, half on each side: Expand(2) turns a size of 2 into 4.
  void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // A point inside the box comes back unchanged, which makes SqrDistance 0 there.
  Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
  float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
  bool operator==(const Bounds&) const = default;
};

// Plane through the points where Dot(normal, p) + distance == 0.
struct Plane {
  Vector3 normal{0, 1, 0};
  float distance = 0;

  Plane() = default;
  // Takes the normal as given, so it should have length 1 already.
  Plane(Vector3 n, float d) : normal(n), distance(d) {}
  // Reads the member normal, which is declared before distance and so already set. Normal (0,2,0)
  // through (0,3,0) becomes (0,1,0) with distance -3.
  Plane(Vector3 n, Vector3 point) : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}
  float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
  bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0; }
  Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
};

struct Ray {
  Vector3 origin, direction{0, 0, 1};
  Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open, so a point on the shared edge of two adjacent rectangles belongs to just one of
  // them.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const {
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace Thornvale
