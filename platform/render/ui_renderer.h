#pragma once
// Turns the UI toolkit's draw items into batched quads for the render device: plain and filled
// rectangles, sprites (texture regions or generated shapes with a letter), and text glyphs from
// the font atlas. Items keep their back-to-front order; neighbours that share a texture and a
// clip rectangle go into one batch.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/render_device.h"
#include "platform/render/ui_font.h"
#include "platform/ui/draw_list.h"

namespace Thornvale {

class UIRenderer {
 public:
  // The font glyphs are drawn with when a text's own font has no glyphs (the fixed-advance
  // font); null loads the default UI font on first use.
  void SetFont(std::shared_ptr<UIFont> font) {
    m_Font = std::move(font);
    m_FontTried = m_Font != nullptr;
  }
  const std::shared_ptr<UIFont>& font();

  // `width` and `height` are the screen in pixels; `out` is cleared first.
  void Build(std::span<const UIDrawItem> items, int width, int height, UIDrawList& out);
  // The whole user interface of the running scenes.
  void BuildFromCanvases(int width, int height, UIDrawList& out);
  // The next BuildFromCanvases builds afresh (something else wrote the list in between).
  void Forget() { m_Reusable = false; }

 private:
  UIFont* GlyphFont(const UIDrawItem& item);
  void AddQuadItem(const UIDrawItem& item);
  void AddText(std::string_view text, UIFont& font, const Color& color, Vector2 origin, float size, bool bold,
               bool italic, const FontMetrics& metrics);
  bool AddSliced(const UIDrawItem& item, Color32 color);
  void AddShapeLetter(const UIDrawItem& item, const SpriteShape& shape);
  // Starts a new batch unless the last one has the same texture and clip.
  void Use(const Texture* texture, bool alphaTexture);
  void Polygon(const Vector2* positions, const Vector2* uvs, int count, Color32 color);
  Rect ShapeRegion(SpriteShape::Kind kind);

  std::shared_ptr<UIFont> m_Font;
  bool m_FontTried = false;
  // This frame's items and the last built frame's: when they read the same, the list built from
  // them last time is still right and is kept as it is.
  std::vector<UIDrawItem> m_Items, m_Built;
  // Where each item of the last build landed: an item that reads as it did is copied from there
  // (its glyphs are not looked up again) when only some items changed.
  struct ItemSpan {
    bool reusable = false;  // added indices, all in one batch
    const Texture* texture = nullptr;
    bool alphaTexture = false;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  };
  std::vector<ItemSpan> m_Spans, m_NewSpans;
  UIDrawList m_Previous;  // the last build, while the next one is made
  void BuildItems(std::span<const UIDrawItem> items, int width, int height, UIDrawList& out, bool incremental);
  bool ClipFor(const UIDrawItem& item, const Rect& screen, int height);
  bool m_Reusable = false;
  int m_BuiltWidth = 0, m_BuiltHeight = 0;
  const UIDrawList* m_BuiltInto = nullptr;
  size_t m_BuiltVertices = 0, m_BuiltIndices = 0;
  UIDrawList* m_Out = nullptr;
  int m_Height = 0;
  Rect m_Clip;  // of the item being added, top-left origin; width 0: none
};

}  // namespace Thornvale
