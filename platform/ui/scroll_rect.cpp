/*
 * Scrolls a content rectangle behind a viewport by changing the content's anchored position. Edges
 * measures both rectangles in viewport units by way of screen corners, and moves travel back from
 * viewport to screen to the content's parent. Drag and wheel input both end in ScrollBy, which
 * moves, clamps and then notifies listeners. SetNormalizedPosition instead limits its input to
 * 0..1 and computes the target directly.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

void ScrollRect::Awake() { RectTransform::Of(gameObject()); }

RectTransform* ScrollRect::View() const {
  RectTransform* view = viewport.get();
  return view ? view : RectTransform::Of(gameObject());
}

// The content's edges relative to the viewport's, in the viewport's units.
static void Edges(RectTransform* view, RectTransform* content, Rect& viewRect, Rect& contentRect) {
  viewRect = view->rect();
  Vector2 c[4];
  content->GetScreenCorners(c);
  Affine2 toView = view->localToScreen().Inverse();
  // Bottom-left and top-right corners are enough as long as the content is not turned relative to
  // the viewport; the min and abs calls keep the size positive when it is mirrored.
  Vector2 lo = toView.Apply(c[0]), hi = toView.Apply(c[2]);
  contentRect = Rect{std::fmin(lo.x, hi.x), std::fmin(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
}

Vector2 ScrollRect::Overflow() const {
  if (!content) return {};
  Rect v, c;
  Edges(View(), content, v, c);
  return {std::fmax(0.f, c.width - v.width), std::fmax(0.f, c.height - v.height)};
}

Vector2 ScrollRect::normalizedPosition() const {
  if (!content) return {};
  Rect v, c;
  Edges(View(), content, v, c);
  Vector2 over = Overflow();
  // Horizontal 0 shows the left end; vertical 1 shows the top end.
  float x = over.x > 0 ? (v.x - c.x) / over.x : 0;
  // With the viewport at y = 0, 100 tall, and the content at y = -150, 300 tall, the overflow is
  // 200 and the result 150 / 200 = 0.75. Content that fits reports 1, the top.
  float y = over.y > 0 ? (v.y - c.y) / over.y : 1;
  return {Mathf::Clamp01(x), Mathf::Clamp01(y)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  if (!content) return;
  Rect v, c;
  Edges(View(), content, v, c);
  Vector2 over = Overflow();
  // The inverse of normalizedPosition: p gives the wanted content edge, and subtracting the
  // present edge gives the move. An axis that is switched off does not move.
  Vector2 move{horizontal ? (v.x - over.x * Mathf::Clamp01(p.x)) - c.x : 0,
               vertical ? (v.y - over.y * Mathf::Clamp01(p.y)) - c.y : 0};
  // Convert the viewport-space move into the content's parent space.
  Affine2 viewToScreen = View()->localToScreen();
  // ApplyVector leaves out the translation, as this is a displacement and not a point. Without a
  // parent rectangle, screen units are used as they are.
  Vector2 screenMove = viewToScreen.ApplyVector(move);
  RectTransform* parent = content->parentRect();
  Vector2 parentMove = parent ? parent->localToScreen().Inverse().ApplyVector(screenMove) : screenMove;
  content->SetAnchoredPosition(content->anchoredPosition() + parentMove);
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::Clamp() {
  if (!content) return;
  Rect v, c;
  Edges(View(), content, v, c);
  Vector2 fix{};
  // Once the content is wider than the viewport, a gap can open on one side only, so the branches
  // exclude each other.
  if (c.width <= v.width) fix.x = 0;  // nothing to scroll: keep where the layout put it
  else if (c.x > v.x) fix.x = v.x - c.x;
  else if (c.xMax() < v.xMax()) fix.x = v.xMax() - c.xMax();
  if (c.height <= v.height) fix.y = v.yMax() - c.yMax();  // short content sits at the top
  else if (c.y > v.y) fix.y = v.y - c.y;
  else if (c.yMax() < v.yMax()) fix.y = v.yMax() - c.yMax();
  if (!vertical) fix.y = 0;
  if (!horizontal) fix.x = 0;
  if (fix.x == 0 && fix.y == 0) return;
  Vector2 screenFix = View()->localToScreen().ApplyVector(fix);
  RectTransform* parent = content->parentRect();
  Vector2 parentFix = parent ? parent->localToScreen().Inverse().ApplyVector(screenFix) : screenFix;
  content->SetAnchoredPosition(content->anchoredPosition() + parentFix);
}

// The content moves first and Clamp then corrects it, so listeners get the clamped position. They
// are notified even if the clamp undid the whole move.
void ScrollRect::ScrollBy(Vector2 screenDelta) {
  if (!content) return;
  if (!horizontal) screenDelta.x = 0;
  if (!vertical) screenDelta.y = 0;
  RectTransform* parent = content->parentRect();
  Vector2 d = parent ? parent->localToScreen().Inverse().ApplyVector(screenDelta) : screenDelta;
  content->SetAnchoredPosition(content->anchoredPosition() + d);
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& data) { m_Dragging = data.button == PointerButton::Left; }

void ScrollRect::OnDrag(PointerEventData& data) {
  if (m_Dragging) ScrollBy(data.delta);
}

// With a sensitivity of 20, a delta of y = 1 moves the content by -20 pixels, which is down
// because screen Y goes up.
void ScrollRect::OnScroll(PointerEventData&, Vector2 delta) {
  // Wheel up shows what is above: the content moves down.
  ScrollBy({-delta.x * scrollSensitivity, -delta.y * scrollSensitivity});
}

}  // namespace Thornvale
