#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/render/texture.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_system.h"

namespace Thornvale {
namespace {

constexpr int kShapeSize = 96;

// Coverage of a generated shape at a pixel centre, with a one-pixel soft edge.
std::vector<std::uint8_t> ShapeCoverage(SpriteShape::Kind kind) {
  std::vector<std::uint8_t> px(static_cast<size_t>(kShapeSize) * kShapeSize);
  const float half = kShapeSize * 0.5f;
  // Every shape is mirrored about both centre lines (it reads only |dx| and |dy|, which are exact
  // for pixel centres): one quarter is worked out and copied to the other three.
  constexpr int kHalf = kShapeSize / 2;
  for (int y = 0; y < kHalf; ++y)
    for (int x = 0; x < kHalf; ++x) {
      float dx = x + 0.5f - half, dy = y + 0.5f - half;
      float inside = 0;  // signed distance into the shape, pixels
      switch (kind) {
        case SpriteShape::Kind::Circle: inside = half - 1 - std::sqrt(dx * dx + dy * dy); break;
        case SpriteShape::Kind::Diamond: inside = (half - 1 - std::fabs(dx) - std::fabs(dy)) * 0.7071f; break;
        case SpriteShape::Kind::RoundedRectangle: {
          const float r = kShapeSize * 0.2f, inner = half - 1 - r;
          float qx = std::fmax(std::fabs(dx) - inner, 0.f), qy = std::fmax(std::fabs(dy) - inner, 0.f);
          inside = r - std::sqrt(qx * qx + qy * qy);
          break;
        }
        case SpriteShape::Kind::Frame: {
          const float edge = half - std::fmax(std::fabs(dx), std::fabs(dy));
          inside = std::fmin(edge, kShapeSize * SpriteShape::kFrameThickness - edge);
          break;
        }
        default: inside = half - std::fmax(std::fabs(dx), std::fabs(dy)); break;
      }
      // Most pixels are wholly in or out; only the soft edge needs the rounding.
      const float cover = inside + 0.5f;
      const std::uint8_t value = cover >= 1 ? 255 : cover <= 0 ? 0 : static_cast<std::uint8_t>(std::lround(cover * 255));
      const int mx = kShapeSize - 1 - x, my = kShapeSize - 1 - y;
      px[static_cast<size_t>(y) * kShapeSize + x] = px[static_cast<size_t>(y) * kShapeSize + mx] = value;
      px[static_cast<size_t>(my) * kShapeSize + x] = px[static_cast<size_t>(my) * kShapeSize + mx] = value;
    }
  return px;
}

Vector2 Bilinear(const Vector2 (&c)[4], float s, float t) {
  // Corners: bottom-left, top-left, top-right, bottom-right.
  return c[0] + (c[3] - c[0]) * s + (c[1] - c[0]) * t;
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
  float x1 = std::fmin(a.xMax(), b.xMax()), y1 = std::fmin(a.yMax(), b.yMax());
  return Rect{x0, y0, std::fmax(0.f, x1 - x0), std::fmax(0.f, y1 - y0)};
}

// The part of the unit square a filled image shows, as a polygon in (s, t).
int FillPolygon(const UIDrawItem& item, Vector2* out) {
  const float f = Mathf::Clamp01(item.fillAmount);
  if (item.imageType != ImageType::Filled || f >= 1) {
    out[0] = {0, 0}, out[1] = {0, 1}, out[2] = {1, 1}, out[3] = {1, 0};
    return 4;
  }
  if (f <= 0) return 0;
  if (item.fillMethod == FillMethod::Horizontal) {
    float a = item.fillOrigin == 1 ? 1 - f : 0, b = item.fillOrigin == 1 ? 1 : f;
    out[0] = {a, 0}, out[1] = {a, 1}, out[2] = {b, 1}, out[3] = {b, 0};
    return 4;
  }
  if (item.fillMethod == FillMethod::Vertical) {
    float a = item.fillOrigin == 1 ? 1 - f : 0, b = item.fillOrigin == 1 ? 1 : f;
    out[0] = {0, a}, out[1] = {0, b}, out[2] = {1, b}, out[3] = {1, a};
    return 4;
  }
  // A pie from the centre: the square's edge between the start and end angles is straight
  // except at its corners, so the start point, the corners passed and the end point are exact.
  static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = kStart[std::clamp(item.fillOrigin, 0, 3)];
  const float dir = item.fillClockwise ? -1.f : 1.f, sweep = f * 360;
  auto edge = [](float degrees) {
    float a = degrees * Mathf::Deg2Rad, dx = std::cos(a), dy = std::sin(a);
    float k = 0.5f / std::fmax(std::fabs(dx), std::fabs(dy));
    return Vector2{0.5f + dx * k, 0.5f + dy * k};
  };
  int n = 0;
  out[n++] = {0.5f, 0.5f};
  out[n++] = edge(start);
  // Corners sit at 45 + 90k degrees; walk them in the direction of the fill.
  float first = dir > 0 ? std::floor((start - 45) / 90 + 1) * 90 + 45 : std::ceil((start - 45) / 90 - 1) * 90 + 45;
  for (float a = first; (a - start) * dir < sweep; a += 90 * dir) out[n++] = edge(a);
  out[n++] = edge(start + dir * sweep);
  return n;
}

}  // namespace

const std::shared_ptr<UIFont>& UIRenderer::font() {
  if (!m_FontTried) {
    m_FontTried = true;
    // The font the layouts measure with, when it is a real one; else the default UI font.
    m_Font = std::dynamic_pointer_cast<UIFont>(std::const_pointer_cast<FontMetrics>(Fonts::Default()));
    if (!m_Font) m_Font = UIFont::LoadDefault();
  }
  return m_Font;
}

UIFont* UIRenderer::GlyphFont(const UIDrawItem& item) {
  if (auto* own = dynamic_cast<UIFont*>(const_cast<FontMetrics*>(item.font.get()))) return own;
  return font().get();
}

void UIRenderer::BuildFromCanvases(int width, int height, UIDrawList& out) {
  UISystem::CollectDrawItems(m_Items);
  const bool same = m_Reusable && width == m_BuiltWidth && height == m_BuiltHeight && &out == m_BuiltInto &&
                    out.vertices.size() == m_BuiltVertices && out.indices.size() == m_BuiltIndices;
  if (same && m_Items == m_Built) return;
  // The last list becomes the source the unchanged items are copied from.
  if (same) {
    std::swap(out.vertices, m_Previous.vertices);
    std::swap(out.indices, m_Previous.indices);
    std::swap(out.batches, m_Previous.batches);
  }
  BuildItems(m_Items, width, height, out, same);
  std::swap(m_Items, m_Built);
  m_Reusable = true;
  m_BuiltWidth = width;
  m_BuiltHeight = height;
  m_BuiltInto = &out;
  m_BuiltVertices = out.vertices.size();
  m_BuiltIndices = out.indices.size();
}

void UIRenderer::Build(std::span<const UIDrawItem> items, int width, int height, UIDrawList& out) {
  BuildItems(items, width, height, out, false);
}

bool UIRenderer::ClipFor(const UIDrawItem& item, const Rect& screen, int height) {
  m_Clip = {};
  if (!item.hasClip) return true;
  // A clip that covers nothing hides the item (a zero-sized scissor would mean "no clip").
  Rect c = Intersect(item.clip, screen);
  if (c.width <= 0 || c.height <= 0) return false;
  m_Clip = Rect{c.x, height - c.yMax(), c.width, c.height};
  return true;
}

void UIRenderer::BuildItems(std::span<const UIDrawItem> items, int width, int height, UIDrawList& out, bool incremental) {
  m_Reusable = false;
  out.Clear();
  m_Out = &out;
  m_Height = height;
  m_NewSpans.clear();
  const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (size_t i = 0; i < items.size(); ++i) {
    const UIDrawItem& item = items[i];
    ItemSpan& span = m_NewSpans.emplace_back();
    if (item.color.a <= 0 || !ClipFor(item, screen, height)) continue;
    span.firstVertex = static_cast<std::uint32_t>(out.vertices.size());
    span.firstIndex = static_cast<std::uint32_t>(out.indices.size());
    if (incremental && i < m_Spans.size() && i < m_Built.size() && m_Spans[i].reusable && item == m_Built[i]) {
      const ItemSpan& old = m_Spans[i];
      Use(old.texture, old.alphaTexture);
      out.vertices.insert(out.vertices.end(), m_Previous.vertices.begin() + old.firstVertex,
                          m_Previous.vertices.begin() + old.firstVertex + old.vertexCount);
      for (std::uint32_t k = 0; k < old.indexCount; ++k)
        out.indices.push_back(m_Previous.indices[old.firstIndex + k] - old.firstVertex + span.firstVertex);
      out.batches.back().indexCount += old.indexCount;
    } else if (item.kind == UIDrawItem::Kind::Quad) {
      AddQuadItem(item);
    } else if (UIFont* f = GlyphFont(item)) {
      const FontMetrics& metrics = item.font ? *item.font : static_cast<const FontMetrics&>(*f);
      AddText(item.text, *f, item.color, item.origin, item.fontSize, item.bold, item.italic, metrics);
    }
    span.vertexCount = static_cast<std::uint32_t>(out.vertices.size()) - span.firstVertex;
    span.indexCount = static_cast<std::uint32_t>(out.indices.size()) - span.firstIndex;
    if (span.indexCount > 0 && !out.batches.empty() && out.batches.back().firstIndex <= span.firstIndex) {
      span.reusable = true;
      span.texture = out.batches.back().texture;
      span.alphaTexture = out.batches.back().alphaTexture;
    }
  }
  std::swap(m_Spans, m_NewSpans);
  m_Out = nullptr;
}

void UIRenderer::Use(const Texture* texture, bool alphaTexture) {
  auto& batches = m_Out->batches;
  auto index = static_cast<std::uint32_t>(m_Out->indices.size());
  if (!batches.empty()) {
    UIBatch& last = batches.back();
    if (last.texture == texture && last.alphaTexture == alphaTexture && last.clip == m_Clip) return;
    if (last.indexCount == 0) {
      last = UIBatch{texture, alphaTexture, m_Clip, index, 0};
      return;
    }
  }
  batches.push_back(UIBatch{texture, alphaTexture, m_Clip, index, 0});
}

void UIRenderer::Polygon(const Vector2* positions, const Vector2* uvs, int count, Color32 color) {
  if (count < 3) return;
  auto base = static_cast<std::uint32_t>(m_Out->vertices.size());
  for (int i = 0; i < count; ++i)
    m_Out->vertices.push_back(UIVertex{{positions[i].x, m_Height - positions[i].y}, uvs[i], color});
  for (int i = 1; i + 1 < count; ++i) m_Out->indices.insert(m_Out->indices.end(), {base, base + i, base + i + 1});
  m_Out->batches.back().indexCount += static_cast<std::uint32_t>((count - 2) * 3);
}

Rect UIRenderer::ShapeRegion(SpriteShape::Kind kind) {
  static const char* kKeys[] = {"shape:rect", "shape:rect", "shape:rounded", "shape:circle", "shape:diamond", "shape:frame"};
  int k = std::clamp(static_cast<int>(kind), 0, 5);
  if (const Rect* known = m_Font->FindImage(kKeys[k])) return *known;
  return m_Font->AddImage(kKeys[k], kShapeSize, kShapeSize, ShapeCoverage(kind));
}

void UIRenderer::AddQuadItem(const UIDrawItem& item) {
  Vector2 st[8];
  const int n = FillPolygon(item, st);
  if (n < 3) return;
  Color color = item.color;
  const Texture* texture = nullptr;
  bool alpha = false;
  Rect uv = item.uv;
  const SpriteShape* shape = nullptr;
  if (item.sprite && item.sprite->isShape()) {
    shape = &item.sprite->shape();
    color = color * shape->fill;
  } else if (item.sprite) {
    auto tex = TextureLibrary::Find(item.sprite->texture());
    if (tex) {
      texture = tex.get();
    } else {
      static bool warned = false;
      if (!warned) Log::Warning("The sprite '" + item.sprite->name() + "' names an unknown texture '" + item.sprite->texture() + "'; drawn as a plain rectangle");
      warned = true;
    }
  }
  // Plain rectangles and shapes come from the font atlas so they batch with the text around them.
  if (!texture && font()) {
    texture = m_Font->atlas().get();
    alpha = true;
    uv = ShapeRegion(shape ? shape->kind : SpriteShape::Kind::Rectangle);
    // Sample inside the region so bilinear filtering never reaches a neighbour.
    const float inset = 1.5f / static_cast<float>(m_Font->atlas()->width());
    uv = Rect{uv.x + inset, uv.y + inset, uv.width - 2 * inset, uv.height - 2 * inset};
  }
  Use(texture, alpha);
  if (item.imageType == ImageType::Sliced && item.sprite && texture && !alpha && AddSliced(item, Color32::From(color)))
    return;
  Vector2 pos[8], uvs[8];
  for (int i = 0; i < n; ++i) {
    pos[i] = Bilinear(item.corners, st[i].x, st[i].y);
    uvs[i] = {uv.x + st[i].x * uv.width, uv.y + st[i].y * uv.height};
  }
  Polygon(pos, uvs, n, Color32::From(color));
  if (shape && !shape->letter.empty()) AddShapeLetter(item, *shape);
}

bool UIRenderer::AddSliced(const UIDrawItem& item, Color32 color) {
  // Nine parts: the corners keep their pixel size, the edges stretch one way, the middle both.
  const Vector4 border = item.sprite->border();  // left, bottom, right, top
  const Vector2 spriteSize = item.sprite->size();
  if ((border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0) || spriteSize.x <= 0 || spriteSize.y <= 0)
    return false;
  const float w = (item.corners[3] - item.corners[0]).magnitude(), h = (item.corners[1] - item.corners[0]).magnitude();
  if (w <= 0 || h <= 0) return true;
  // Borders wider than the quad shrink together so they still meet.
  const float kx = std::fmin(1.f, w / std::fmax(border.x + border.z, 1e-4f)), ky = std::fmin(1.f, h / std::fmax(border.y + border.w, 1e-4f));
  const float s[4] = {0, border.x * kx / w, 1 - border.z * kx / w, 1};
  const float t[4] = {0, border.y * ky / h, 1 - border.w * ky / h, 1};
  const Rect& uv = item.uv;
  const float u[4] = {uv.x, uv.x + uv.width * border.x / spriteSize.x, uv.xMax() - uv.width * border.z / spriteSize.x, uv.xMax()};
  const float v[4] = {uv.y, uv.y + uv.height * border.y / spriteSize.y, uv.yMax() - uv.height * border.w / spriteSize.y, uv.yMax()};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (s[col + 1] <= s[col] || t[row + 1] <= t[row]) continue;
      Vector2 pos[4] = {Bilinear(item.corners, s[col], t[row]), Bilinear(item.corners, s[col], t[row + 1]),
                        Bilinear(item.corners, s[col + 1], t[row + 1]), Bilinear(item.corners, s[col + 1], t[row])};
      Vector2 uvs[4] = {{u[col], v[row]}, {u[col], v[row + 1]}, {u[col + 1], v[row + 1]}, {u[col + 1], v[row]}};
      Polygon(pos, uvs, 4, color);
    }
  return true;
}

void UIRenderer::AddShapeLetter(const UIDrawItem& item, const SpriteShape& shape) {
  UIFont* f = font().get();
  if (!f) return;
  Vector2 right = item.corners[3] - item.corners[0], up = item.corners[1] - item.corners[0];
  float w = right.magnitude(), h = up.magnitude();
  const size_t letters = CountUtf8(shape.letter);
  float size = std::fmin(w, h) * (letters > 1 ? 0.42f : 0.55f);
  if (size < 4) return;
  float width = 0;
  for (size_t i = 0; i < shape.letter.size();) width += f->Advance(NextUtf8(shape.letter, i), size, true);
  Vector2 centre = (item.corners[0] + item.corners[2]) * 0.5f;
  // Centre the capital height (about 0.73 of the size for this face) on the shape.
  Vector2 origin{centre.x - width * 0.5f, centre.y - size * 0.36f};
  Color c = shape.letterColor;
  c.a *= item.color.a;
  AddText(shape.letter, *f, c, origin, size, true, false, *f);
}

void UIRenderer::AddText(std::string_view text, UIFont& f, const Color& color, Vector2 origin, float size, bool bold,
                         bool italic, const FontMetrics& metrics) {
  if (size <= 0 || text.empty()) return;
  const int px = UIFont::PixelSize(size);
  const float scale = size / static_cast<float>(px);
  const Color32 c32 = Color32::From(color);
  Use(f.atlas().get(), true);
  // Whole pixels keep glyphs drawn at their own size crisp; the pen moves by the metrics the
  // layout used, so glyphs land where the layout placed them.
  float pen = origin.x;
  const float baseline = std::round(origin.y);
  const float slant = italic ? 0.2f : 0.f;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = NextUtf8(text, i);
    const UIFont::Glyph& g = f.GetGlyph(cp, px, bold);
    if (g.visible) {
      float x0 = std::round(pen) + g.left * scale, x1 = x0 + g.width * scale;
      float y1 = baseline + g.top * scale, y0 = y1 - g.height * scale;
      float s0 = slant * (y0 - baseline), s1 = slant * (y1 - baseline);
      Vector2 pos[4] = {{x0 + s0, y0}, {x0 + s1, y1}, {x1 + s1, y1}, {x1 + s0, y0}};
      Vector2 uvs[4] = {{g.uv.x, g.uv.y}, {g.uv.x, g.uv.yMax()}, {g.uv.xMax(), g.uv.yMax()}, {g.uv.xMax(), g.uv.y}};
      Polygon(pos, uvs, 4, c32);
    }
    pen += metrics.Advance(cp, size, bold);
  }
}

}  // namespace Thornvale
