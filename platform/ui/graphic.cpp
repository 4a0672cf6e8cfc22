/*
 * Implements what graphics share, namely hit testing, effective colour and the common part of a
 * draw item, along with the image that builds on it. Image::Populate takes a base item already
 * filled with corners, tint and clip, then adds its sprite and fill settings.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(true); }

Color Graphic::EffectiveColor() const {
  Color c = color;
  c.a *= CanvasGroup::EffectiveAlpha(gameObject());
  return c;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  return raycastTarget && rectTransform()->ContainsScreenPoint(screenPoint);
}

// Alpha comes from the context, which already holds the groups' product, so the parents are not
// walked again as in EffectiveColor. The returned reference is good only until the next Add, which
// may grow the list.
UIDrawItem& Graphic::AddBaseItem(UIDrawItemWriter& out, UIDrawItem::Kind kind, const DrawContext& ctx) const {
  UIDrawItem& item = out.Add();
  item.kind = kind;
  rectTransform()->GetScreenCorners(item.corners);
  item.color = color;
  item.color.a *= ctx.alpha;
  item.hasClip = ctx.hasClip;
  item.clip = ctx.clip;
  item.sortingOrder = ctx.sortingOrder;
  item.source = this;
  return item;
}

void Image::SetFillAmount(float amount) {
  // NaN is caught before the clamp and becomes 0.
  m_FillAmount = std::isnan(amount) ? 0.f : Mathf::Clamp01(amount);
}

void Image::Populate(UIDrawItemWriter& out, const DrawContext& ctx) const {
  UIDrawItem& item = AddBaseItem(out, UIDrawItem::Kind::Quad, ctx);
  // A sprite with a zero side has no usable proportions, so the quad keeps its full rectangle.
  if (preserveAspect && sprite && sprite->size().x > 0 && sprite->size().y > 0) {
    // Shrink the quad about its centre to the sprite's proportions.
    Vector2 c = (item.corners[0] + item.corners[2]) * 0.5f;
    Vector2 right = (item.corners[3] - item.corners[0]) * 0.5f;
    Vector2 up = (item.corners[1] - item.corners[0]) * 0.5f;
    float w = right.magnitude(), h = up.magnitude();
    float aspect = sprite->size().x / sprite->size().y;
    if (w > 0 && h > 0) {
      // Half extents are compared, and the side that is too long shrinks. A square sprite in a 200
      // by 100 box has w = 100 and h = 50, so `right` is scaled by 0.5 and the quad becomes 100 by
      // 100. Working along the quad's own axes keeps any rotation.
      if (w / h > aspect)
        right = right * (h * aspect / w);
      else
        up = up * (w / aspect / h);
      item.corners[0] = c - right - up;
      item.corners[1] = c - right + up;
      item.corners[2] = c + right + up;
      item.corners[3] = c + right - up;
    }
  }
  item.sprite = sprite;
  item.uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  item.imageType = type;
  item.fillMethod = fillMethod;
  // Other image types are drawn whole, whatever amount is stored.
  item.fillAmount = type == ImageType::Filled ? m_FillAmount : 1.f;
  item.fillOrigin = fillOrigin;
  item.fillClockwise = fillClockwise;
}

}  // namespace Thornvale
