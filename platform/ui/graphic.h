#pragma once
// The base of everything a canvas draws. A graphic has a colour, can be hit by the pointer, and
// turns itself into draw items.
#include <vector>

#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/ui/draw_list.h"

namespace Thornvale {

class Canvas;
class RectTransform;

struct DrawContext {
  bool hasClip = false;
  Rect clip;
  int sortingOrder = 0;
  float alpha = 1;  // of the canvas groups above the graphic
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  // Whether the pointer can hit this graphic.
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // Colour with the alpha of the canvas groups above it applied.
  Color EffectiveColor() const;

  virtual bool Raycast(Vector2 screenPoint) const;
  virtual void Populate(UIDrawItemWriter& out, const DrawContext& ctx) const = 0;

  void Awake() override;

 protected:
  UIDrawItem& AddBaseItem(UIDrawItemWriter& out, UIDrawItem::Kind kind, const DrawContext& ctx) const;
};

}  // namespace Thornvale
