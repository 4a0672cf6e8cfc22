#pragma once
// A sprite is a named region of a texture, or, until art exists, a plain coloured shape with an
// optional letter on it (item icons are made this way by code).
#include <map>
#include <memory>
#include <string>

#include "platform/math/color.h"
#include "platform/math/geometry.h"
#include "platform/math/vector.h"

namespace Thornvale {

struct SpriteShape {
  // Frame: the outline of a rectangle (kFrameThickness of its size on every side), see-through
  // inside, for selection marks that must not hide what they surround.
  enum class Kind { None, Rectangle, RoundedRectangle, Circle, Diamond, Frame };
  static constexpr float kFrameThickness = 0.08f;
  Kind kind = Kind::None;
  Color fill = Color::white();
  std::string letter;  // UTF-8, usually one or two characters
  Color letterColor = Color::black();
};

class Sprite {
 public:
  // A region (in texture pixels, origin bottom-left) of the texture the renderer knows by name.
  static std::shared_ptr<const Sprite> FromTexture(std::string name, std::string texture, Vector2 textureSize,
                                                   Rect region, Vector4 border = {});
  static std::shared_ptr<const Sprite> FromShape(std::string name, SpriteShape shape, Vector2 size = {64, 64});

  const std::string& name() const { return m_Name; }
  const std::string& texture() const { return m_Texture; }
  bool isShape() const { return m_Shape.kind != SpriteShape::Kind::None; }
  const SpriteShape& shape() const { return m_Shape; }
  Rect rect() const { return m_Rect; }           // in texture pixels
  Vector2 size() const { return {m_Rect.width, m_Rect.height}; }
  Rect uv() const;                                // 0..1 texture coordinates
  Vector4 border() const { return m_Border; }     // left, bottom, right, top (pixels), for sliced images

 private:
  std::string m_Name, m_Texture;
  Vector2 m_TextureSize{1, 1};
  Rect m_Rect;
  Vector4 m_Border;
  SpriteShape m_Shape;
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Sprites by name, for scene builders and data that refer to icons by name.
class SpriteAtlas {
 public:
  void Add(SpriteRef sprite);
  SpriteRef Find(const std::string& name) const;
  size_t size() const { return m_Sprites.size(); }

 private:
  std::map<std::string, SpriteRef> m_Sprites;
};

}  // namespace Thornvale
