#pragma once
// Layout groups place their active children in a row, a column or a grid; a content size fitter
// grows its element to what its layout group needs (the content of a scroll view).
#include <vector>

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/ui/text.h"

namespace Thornvale {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Layouts run again only when something they read changed: a placement, the hierarchy, a text,
// or one of the plain tuning fields of a group, fitter or element (compared here each frame).
class LayoutParticipant : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  // True when a field that decides a layout differs from the last call (and remembers it).
  virtual bool ParamsChanged() = 0;
  // Whether any participant changed (or one was enabled or disabled) since the last call.
  static bool AnyChanged();
  // Whether `go` carries a live layout group or content size fitter: what a layout pass looks
  // for at every element, answered without a cast at each one.
  static bool ArrangesAt(const GameObject* go);

 protected:
  // A group and a fitter place or size elements; an element only describes itself.
  virtual bool Arranges() const { return true; }

 private:
  static inline std::vector<LayoutParticipant*> s_Live;
  static inline bool s_SetChanged = true;
  // The objects of the live groups and fitters, sorted, rebuilt once after the set changed.
  static inline std::vector<const GameObject*> s_Arranging;
  static inline bool s_ArrangingStale = true;
};

// A child that a layout group leaves alone.
class LayoutElement final : public LayoutParticipant {
 public:
  bool ignoreLayout = false;
  bool ParamsChanged() override;

 protected:
  bool Arranges() const override { return false; }

 private:
  bool m_Seen = false, m_SeenIgnore = false;
};

class LayoutGroup : public LayoutParticipant {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The size the children need, padding included.
  virtual Vector2 PreferredSize() const = 0;
  // Places the children now.
  virtual void Arrange() = 0;

  // Lays out every group in a tree, parents before children.
  static void RebuildTree(GameObject* root);

  void Awake() override;
  bool ParamsChanged() override;

 protected:
  // The children a group places, in order (into `out`, a buffer the group keeps).
  const std::vector<RectTransform*>& LaidOutChildren(std::vector<RectTransform*>& out) const;
  // Reused by every pass: one for placing, one for measuring (placing measures too).
  mutable std::vector<RectTransform*> m_Placing, m_Measuring;
  // The fields of a subclass as they were seen last (appended after the base's).
  virtual void AppendParams(std::vector<float>& out) const = 0;
  // Moves a child so its top-left corner is at `topLeft` (in this element's units, from its top-left).
  void Place(RectTransform* child, Vector2 topLeft, Vector2 size) const;
  // Offset that aligns a block of `used` size inside this element per childAlignment.
  Vector2 AlignmentOffset(Vector2 used) const;

 private:
  std::vector<float> m_SeenParams, m_Params;
};

// Children in a row (horizontal) or a column (vertical), each at its own size unless the group
// controls the size across the other axis.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  // Stretch every child across the group (height of a row, width of a column).
  bool childForceExpandCross = false;

  Vector2 PreferredSize() const override;
  void Arrange() override;

 protected:
  void AppendParams(std::vector<float>& out) const override;
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_Vertical(vertical) {}

 private:
  bool m_Vertical;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Equal cells, filled row by row from the top-left.
class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  int ColumnCount(int children) const;
  Vector2 PreferredSize() const override;
  void Arrange() override;

 protected:
  void AppendParams(std::vector<float>& out) const override;
};

class ContentSizeFitter final : public LayoutParticipant {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Fit();
  bool ParamsChanged() override;

 private:
  FitMode m_SeenH = FitMode::Unconstrained, m_SeenV = FitMode::Unconstrained;
  bool m_Seen = false;
};

}  // namespace Thornvale
