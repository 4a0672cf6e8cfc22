#pragma once
// What the user interface asks the renderer to draw: a flat list of quads and text runs in screen
// pixels, back to front. The renderer needs nothing else from the widget tree.
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/geometry.h"
#include "platform/math/vector.h"
#include "platform/ui/font.h"
#include "platform/ui/sprite.h"

namespace Thornvale {

class Graphic;

enum class ImageType { Simple, Sliced, Filled };
// Filled images show `fillAmount` of themselves: a bar along an axis, or a pie about the centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };

struct UIDrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  // Bottom-left, top-left, top-right, bottom-right, in screen pixels (origin bottom-left).
  Vector2 corners[4];
  Color color = Color::white();  // canvas-group alpha already applied
  bool hasClip = false;
  Rect clip;                     // screen pixels; draw only inside it when hasClip
  int sortingOrder = 0;          // of the canvas the item belongs to
  const Graphic* source = nullptr;

  // Quads: no sprite means a plain rectangle of `color`.
  SpriteRef sprite;
  Rect uv{0, 0, 1, 1};
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  int fillOrigin = 0;  // bars: 0 from left / bottom, 1 from right / top; pies: 0 bottom, 1 right, 2 top, 3 left
  bool fillClockwise = true;

  // Text runs: one style each, starting at `origin` on the baseline.
  std::string text;
  Vector2 origin;
  float fontSize = 14;  // screen pixels
  bool bold = false;
  bool italic = false;
  FontRef font;

  bool operator==(const UIDrawItem&) const = default;
};

// Writes a frame's draw items over the list of the frame before, slot by slot, so the text of an
// item that did not change lands in storage it already has: a steady frame allocates nothing.
class UIDrawItemWriter {
 public:
  explicit UIDrawItemWriter(std::vector<UIDrawItem>& items) : m_Items(items) {}
  // Items past the count go; their texts' storage is kept for the items of later lists, since
  // the number of items changes while play goes on (a message line comes and goes).
  ~UIDrawItemWriter() {
    for (size_t i = m_Count; i < m_Items.size(); ++i)
      if (m_Items[i].text.capacity() > kTextRoom / 2) SpareTexts().push_back(std::move(m_Items[i].text));
    m_Items.resize(m_Count);
  }
  UIDrawItemWriter(const UIDrawItemWriter&) = delete;
  UIDrawItemWriter& operator=(const UIDrawItemWriter&) = delete;

  // A fresh item (every field at its default) at the end of the list.
  UIDrawItem& Add() {
    if (m_Count == m_Items.size()) {
      UIDrawItem& item = m_Items.emplace_back();
      ++m_Count;
      std::vector<std::string>& spare = SpareTexts();
      if (!spare.empty()) {
        item.text = std::move(spare.back());
        spare.pop_back();
        item.text.clear();
      } else {
        // Room for a usual line at once, rather than growing as the texts drawn here change.
        item.text.reserve(kTextRoom);
      }
      return item;
    }
    UIDrawItem& slot = m_Items[m_Count++];
    std::string keep = std::move(slot.text);
    slot = UIDrawItem{};
    keep.clear();
    slot.text = std::move(keep);
    return slot;
  }
  size_t count() const { return m_Count; }

 private:
  static constexpr size_t kTextRoom = 64;
  static constexpr size_t kSpareRoom = 512;
  static std::vector<std::string>& SpareTexts() {
    // Made with room, so the texts handed back later in play (a screen closing, a message line
    // going) do not grow it.
    thread_local std::vector<std::string> spare = [] {
      std::vector<std::string> made;
      made.reserve(kSpareRoom);
      return made;
    }();
    return spare;
  }

  std::vector<UIDrawItem>& m_Items;
  size_t m_Count = 0;
};

}  // namespace Thornvale
