/*
 * Works out where an element lies on the screen from its anchors, pivot, size delta, rotation and
 * scale, starting from the parent's rectangle and ending at a root canvas. Resolve does this and
 * caches the result; the rectangle, matrix and corner queries call it first, and the other screen
 * queries build on them. Changed and InvalidateAll raise a version shared by all elements, which
 * outdates the caches, and also mark what the next layout pass must visit.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/math/mathf.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_dirty.h"

namespace Thornvale {

// The right-hand transform applies first, so parent * local carries a local point into the
// parent's space and onwards.
Affine2 Affine2::operator*(const Affine2& o) const {
  Affine2 r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A transform flattened by a zero scale cannot be inverted; the all-zero result sends every
  // point to the origin.
  if (std::fabs(det) < 1e-12f) return Affine2{0, 0, 0, 0, 0, 0};
  float inv = 1.f / det;
  Affine2 r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// Scales first, then rotates, then moves: at 90 degrees with scale (2, 1) the x axis becomes (0,
// 2).
Affine2 Affine2::TRS(Vector2 t, float rotationDeg, Vector2 s) {
  float rad = rotationDeg * Mathf::Deg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  return Affine2{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

RectTransform* RectTransform::Of(GameObject* go) {
  if (!go) return nullptr;
  // Most calls are on an element being made, which has none yet: the exact type (the class is
  // final) tells that without the cast scan and the remembered miss of a lookup.
  const bool has = std::any_of(go->components().begin(), go->components().end(),
                               [](const auto& c) { return typeid(*c) == typeid(RectTransform); });
  if (has)
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject()->parentObject();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(true); }

void RectTransform::StretchToParent() {
  Change(m_AnchorMin, Vector2{0, 0});
  Change(m_AnchorMax, Vector2{1, 1});
  Change(m_SizeDelta, Vector2{0, 0});
  Change(m_AnchoredPosition, Vector2{0, 0});
}

void RectTransform::InvalidateAll() {
  ++s_LayoutVersion;
  LayoutDirty::MarkAll();
}

// Descendants depend on this element's rectangle, and the shared version outdates their caches
// without a walk down the tree. Only the layout mark is limited to this object.
void RectTransform::Changed() {
  ++s_LayoutVersion;
  LayoutDirty::Mark(gameObject());
}

Rect RectTransform::ParentLocalRect() const {
  if (RectTransform* p = parentRect()) return p->rect();
  return Rect{};
}

// The point from which the anchored position is counted: the pivot's share of the way between the
// anchors. In a parent spanning -100 to 100, anchors 0.25 and 0.75 lie at -50 and 50, so a pivot
// of 0.5 gives 0.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
  Vector2 lo{pr.x + pr.width * m_AnchorMin.x, pr.y + pr.height * m_AnchorMin.y};
  Vector2 hi{pr.x + pr.width * m_AnchorMax.x, pr.y + pr.height * m_AnchorMax.y};
  return {lo.x + (hi.x - lo.x) * m_Pivot.x, lo.y + (hi.y - lo.y) * m_Pivot.y};
}

// The cache holds only while the layout version, hierarchy version and screen size all match.
// Otherwise the parent is resolved first, since its rectangle and matrix feed this one.
void RectTransform::Resolve() const {
  const Vector2 screen = Canvas::screenSize();
  if (m_Cache.layout == s_LayoutVersion && m_Cache.structure == GameObject::structureVersion() &&
      m_Cache.screen == screen)
    return;
  Cache& c = m_Cache;
  if (auto* canvas = gameObject()->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
    Vector2 size = canvas->canvasSize();
    float sf = canvas->scaleFactor();
    // The canvas is centred on its own origin, which maps to the screen's centre. At 800 by 600
    // with factor 2 on a 1600 by 1200 screen, corner (-400, -300) lands on (0, 0).
    c.rect = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    c.toScreen = Affine2{sf, 0, 0, sf, screen.x * 0.5f, screen.y * 0.5f};
  } else {
    RectTransform* p = parentRect();
    if (p) p->Resolve();
    Rect pr = p ? p->m_Cache.rect : Rect{};
    // The delta is added to the span between the anchors: a parent 200 wide with anchors 0 and 1
    // and a delta of -20 gives 180.
    float w = pr.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x;
    float h = pr.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y;
    // The pivot becomes the local origin, so rotation and scale act around it.
    c.rect = Rect{-m_Pivot.x * w, -m_Pivot.y * h, w, h};
    Affine2 local = Affine2::TRS(AnchorReference(pr) + m_AnchoredPosition, m_Rotation, {m_Scale.x, m_Scale.y});
    c.toScreen = p ? p->m_Cache.toScreen * local : local;
  }
  const Rect& r = c.rect;
  // Corners run bottom-left, top-left, top-right, bottom-right in local space.
  c.corners[0] = c.toScreen.Apply({r.xMin(), r.yMin()});
  c.corners[1] = c.toScreen.Apply({r.xMin(), r.yMax()});
  c.corners[2] = c.toScreen.Apply({r.xMax(), r.yMax()});
  c.corners[3] = c.toScreen.Apply({r.xMax(), r.yMin()});
  // Stamped last: resolving the parent may have bumped nothing, but the versions read here are
  // the ones these values were computed from.
  c.layout = s_LayoutVersion;
  c.structure = GameObject::structureVersion();
  c.screen = screen;
}

Rect RectTransform::rect() const {
  Resolve();
  return m_Cache.rect;
}

// Solves Resolve's size formula for the delta: a width of 100 in a parent 200 wide with anchors 0
// and 0.5 needs a delta of 0.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect pr = ParentLocalRect();
  Vector2 d = m_SizeDelta;
  if (axis == Axis::Horizontal)
    d.x = size - pr.width * (m_AnchorMax.x - m_AnchorMin.x);
  else
    d.y = size - pr.height * (m_AnchorMax.y - m_AnchorMin.y);
  Change(m_SizeDelta, d);
}

Vector2 RectTransform::localPosition() const { return AnchorReference(ParentLocalRect()) + m_AnchoredPosition; }

// Only the anchored position is rewritten; the anchors stay, so the element still follows its
// parent's later size changes.
void RectTransform::SetLocalPosition(Vector2 p) { Change(m_AnchoredPosition, p - AnchorReference(ParentLocalRect())); }

// Uses this element's own rotation alone, without its parents': 90 degrees gives (-1, 0).
Vector2 RectTransform::up() const {
  float rad = m_Rotation * Mathf::Deg2Rad;
  return {-std::sin(rad), std::cos(rad)};
}

Affine2 RectTransform::localToScreen() const {
  Resolve();
  return m_Cache.toScreen;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
  Resolve();
  for (int i = 0; i < 4; ++i) out[i] = m_Cache.corners[i];
}

// The upright box around the four corners, which is larger than the element when it is rotated: a
// square of side 10 turned by 45 degrees gives about 14.1.
Rect RectTransform::screenRect() const {
  Vector2 c[4];
  GetScreenCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::fmin(x0, c[i].x);
    x1 = std::fmax(x1, c[i].x);
    y0 = std::fmin(y0, c[i].y);
    y1 = std::fmax(y1, c[i].y);
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::screenPosition() const { return localToScreen().Apply({0, 0}); }

void RectTransform::SetScreenPosition(Vector2 screenPoint) {
  RectTransform* p = parentRect();
  // Without a parent rectangle, screen and parent coordinates are the same.
  Vector2 inParent = p ? p->localToScreen().Inverse().Apply(screenPoint) : screenPoint;
  SetLocalPosition(inParent);
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
  Affine2 m = localToScreen();
  // Uses the same limit as Inverse, so a flattened element reports failure and leaves `local`
  // untouched.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
  local = m.Inverse().Apply(screenPoint);
  return true;
}

// Testing in local space makes the hit area follow the element's rotation and scale, unlike the
// box from screenRect.
bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  if (!ScreenPointToLocal(screenPoint, local)) return false;
  Rect r = rect();
  // Edges count as inside, so a point on the border of two touching slots hits one of them.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace Thornvale
