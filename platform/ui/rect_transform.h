#pragma once
// The 2D placement of a user-interface element. Sits next to the object's Transform (which keeps
// the hierarchy); positions are in the canvas's units, and screen points are pixels with the
// origin at the bottom-left corner of the screen and Y going up.
#include "platform/math/geometry.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Canvas;

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const;  // this after o
  Affine2 Inverse() const;
  static Affine2 TRS(Vector2 translation, float rotationDeg, Vector2 scale);
};

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin() const { return m_AnchorMin; }
  Vector2 anchorMax() const { return m_AnchorMax; }
  Vector2 pivot() const { return m_Pivot; }
  Vector2 anchoredPosition() const { return m_AnchoredPosition; }
  Vector2 sizeDelta() const { return m_SizeDelta; }
  void SetAnchorMin(Vector2 v) { Change(m_AnchorMin, v); }
  void SetAnchorMax(Vector2 v) { Change(m_AnchorMax, v); }
  void SetAnchors(Vector2 min, Vector2 max) {
    Change(m_AnchorMin, min);
    Change(m_AnchorMax, max);
  }
  void SetPivot(Vector2 v) { Change(m_Pivot, v); }
  void SetAnchoredPosition(Vector2 v) { Change(m_AnchoredPosition, v); }
  void SetSizeDelta(Vector2 v) { Change(m_SizeDelta, v); }
  // Stretch over the whole parent (anchors 0..1, no margins).
  void StretchToParent();
  // Sets the size along one axis keeping the anchors as they are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Rotation about the view axis, degrees; positive turns the element's up toward screen-left.
  float localRotation() const { return m_Rotation; }
  void SetLocalRotation(float degrees) { Change(m_Rotation, degrees); }
  Vector3 localScale() const { return m_Scale; }
  void SetLocalScale(Vector3 s) { Change(m_Scale, s); }
  void SetLocalScale(float s) { Change(m_Scale, Vector3{s, s, s}); }

  // The pivot's position relative to the parent's pivot, in the parent's units.
  Vector2 localPosition() const;
  void SetLocalPosition(Vector2 p);
  // The element's up direction in its parent's space (rotation applied).
  Vector2 up() const;

  // The rectangle in the element's own units, relative to its pivot.
  Rect rect() const;
  // Local units -> screen pixels.
  Affine2 localToScreen() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vector2 out[4]) const;
  // Screen-aligned bounds of the corners.
  Rect screenRect() const;
  // The pivot in screen pixels; setting it moves the element so its pivot lands there.
  Vector2 screenPosition() const;
  void SetScreenPosition(Vector2 screenPoint);
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;

  RectTransform* parentRect() const;
  Canvas* canvas() const;  // the nearest canvas at or above this element

  // Bumped by every change of any element's placement (and of the screen or a canvas's scaling
  // once they are noticed): rectangles and screen corners are cached against it, so asking for
  // them again costs nothing until something moves.
  static unsigned layoutVersion() { return s_LayoutVersion; }
  static void InvalidateAll();

  // The RectTransform of an object, added when missing.
  static RectTransform* Of(GameObject* go);
  // Puts `go` at one anchor point: pivot, position from the anchor and size, in canvas units.
  static RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    RectTransform* rt = Of(go);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }

 private:
  Vector2 m_AnchorMin{0.5f, 0.5f}, m_AnchorMax{0.5f, 0.5f}, m_Pivot{0.5f, 0.5f};
  Vector2 m_AnchoredPosition{0, 0}, m_SizeDelta{100, 100};
  float m_Rotation = 0;
  Vector3 m_Scale{1, 1, 1};

  Vector2 AnchorReference(const Rect& parentRect) const;
  Rect ParentLocalRect() const;
  template <class V>
  void Change(V& field, const V& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed();
  // Brings the cached rectangle, matrix and corners up to date (parents first).
  void Resolve() const;

  static inline unsigned s_LayoutVersion = 0;
  struct Cache {
    unsigned layout = ~0u, structure = ~0u;
    Vector2 screen;
    Rect rect;
    Affine2 toScreen;
    Vector2 corners[4];
  };
  mutable Cache m_Cache;
};

// Screen-point helpers in the vocabulary gameplay code uses.
struct RectTransformUtility {
  static bool RectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint) {
    return rt && rt->ContainsScreenPoint(screenPoint);
  }
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint, Vector2& local) {
    return rt && rt->ScreenPointToLocal(screenPoint, local);
  }
};

}  // namespace Thornvale
