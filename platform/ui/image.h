#pragma once
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace Thornvale {

// A sprite (or a plain colour) filling its rectangle; a filled image shows only a part of itself,
// the bars of health, progress and durability.
class Image : public Graphic {
 public:
  SpriteRef sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return m_FillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);

  void Populate(UIDrawItemWriter& out, const DrawContext& ctx) const override;

 private:
  float m_FillAmount = 1;
};

}  // namespace Thornvale
