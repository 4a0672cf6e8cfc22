/*
 * Builds immutable sprites, either a region of a named texture or a drawn shape, and keeps them by
 * name in an atlas. The shape's kind alone tells the two apart.
 */
#include "platform/ui/sprite.h"

namespace Thornvale {

SpriteRef Sprite::FromTexture(std::string name, std::string texture, Vector2 textureSize, Rect region,
                              Vector4 border) {
  auto s = std::make_shared<Sprite>();
  s->m_Name = std::move(name);
  s->m_Texture = std::move(texture);
  // Keeps uv() from dividing by zero.
  s->m_TextureSize = {textureSize.x > 0 ? textureSize.x : 1, textureSize.y > 0 ? textureSize.y : 1};
  s->m_Rect = region;
  s->m_Border = border;
  return s;
}

SpriteRef Sprite::FromShape(std::string name, SpriteShape shape, Vector2 size) {
  auto s = std::make_shared<Sprite>();
  s->m_Name = std::move(name);
  // Kind::None marks a texture sprite, so a shape can't keep it.
  if (shape.kind == SpriteShape::Kind::None) shape.kind = SpriteShape::Kind::Rectangle;
  s->m_Shape = std::move(shape);
  s->m_Rect = Rect{0, 0, size.x, size.y};
  s->m_TextureSize = size;
  return s;
}

Rect Sprite::uv() const {
  if (isShape()) return Rect{0, 0, 1, 1};
  // A region starting at x = 32 in a texture 128 wide starts at u = 0.25.
  return Rect{m_Rect.x / m_TextureSize.x, m_Rect.y / m_TextureSize.y, m_Rect.width / m_TextureSize.x,
              m_Rect.height / m_TextureSize.y};
}

void SpriteAtlas::Add(SpriteRef sprite) {
  // Null is ignored, and a repeated name replaces the earlier sprite.
  if (sprite) m_Sprites[sprite->name()] = std::move(sprite);
}

SpriteRef SpriteAtlas::Find(const std::string& name) const {
  auto it = m_Sprites.find(name);
  return it == m_Sprites.end() ? nullptr : it->second;
}

}  // namespace Thornvale
