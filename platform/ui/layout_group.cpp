/*
 * Sizes and places interface elements by walking a tree from the top down: at each element with a
 * live group or fitter, the fitter sets the element's own size, then the group places its direct
 * children inside it. The groups share the steps of collecting, aligning and placing children and
 * differ in the arithmetic between. Enabled participants also stand in a shared list, which tells
 * whether an object arranges anything and is polled for changed settings, so that the objects
 * concerned are marked for another layout.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/layout_dirty.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

// The mark is needed here because a newly live participant can alter a layout without any of its
// fields changing.
void LayoutParticipant::OnEnable() {
  s_Live.push_back(this);
  s_SetChanged = true;
  s_ArrangingStale = true;
  LayoutDirty::Mark(gameObject());
}

// The shared list holds raw pointers, so a participant must leave it here or it would still be
// polled while disabled.
void LayoutParticipant::OnDisable() {
  std::erase(s_Live, this);
  s_SetChanged = true;
  s_ArrangingStale = true;
  LayoutDirty::Mark(gameObject());
}

// Sorting by address allows a binary search for each element. An object with both a group and a
// fitter is listed twice, which does not affect the answer.
bool LayoutParticipant::ArrangesAt(const GameObject* go) {
  if (s_ArrangingStale) {
    s_ArrangingStale = false;
    s_Arranging.clear();
    for (const LayoutParticipant* p : s_Live)
      if (p->Arranges()) s_Arranging.push_back(p->gameObject());
    std::sort(s_Arranging.begin(), s_Arranging.end());
  }
  return std::binary_search(s_Arranging.begin(), s_Arranging.end(), go);
}

// The set flag starts true, so the first call reports a change even with no participants.
bool LayoutParticipant::AnyChanged() {
  bool changed = s_SetChanged;
  s_SetChanged = false;
  // Every participant is asked, so each remembers what it has now.
  for (LayoutParticipant* p : s_Live)
    if (p->ParamsChanged()) {
      changed = true;
      LayoutDirty::Mark(p->gameObject());
    }
  return changed;
}

bool LayoutElement::ParamsChanged() {
  // Until the first call has been made the answer is true, even if the field still holds its
  // default.
  bool changed = !m_Seen || m_SeenIgnore != ignoreLayout;
  m_Seen = true;
  m_SeenIgnore = ignoreLayout;
  return changed;
}

bool ContentSizeFitter::ParamsChanged() {
  bool changed = !m_Seen || m_SeenH != horizontalFit || m_SeenV != verticalFit;
  m_Seen = true;
  m_SeenH = horizontalFit;
  m_SeenV = verticalFit;
  return changed;
}

void LayoutGroup::Awake() { RectTransform::Of(gameObject()); }

// Flattens the base and subclass fields into floats so one comparison covers them all. The
// remembered list starts empty, so the first call reports a change. A new field that affects
// layout must be added here or in AppendParams, or edits to it go unnoticed.
bool LayoutGroup::ParamsChanged() {
  m_Params.clear();
  m_Params.insert(m_Params.end(), {padding.left, padding.right, padding.top, padding.bottom,
                                   static_cast<float>(childAlignment)});
  AppendParams(m_Params);
  if (m_Params == m_SeenParams) return false;
  m_SeenParams = m_Params;
  return true;
}

void HorizontalOrVerticalLayoutGroup::AppendParams(std::vector<float>& out) const {
  out.insert(out.end(), {spacing, childForceExpandCross ? 1.f : 0.f});
}

void GridLayoutGroup::AppendParams(std::vector<float>& out) const {
  out.insert(out.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, static_cast<float>(constraint),
                         static_cast<float>(constraintCount)});
}

void LayoutGroup::RebuildTree(GameObject* root) {
  if (!root || !root->activeInHierarchy()) return;
  // Most elements hold neither; only those that do are asked which.
  if (ArrangesAt(root)) {
    // The fitter goes first because Arrange aligns the children within the element's rectangle,
    // which Fit may resize.
    if (auto* fitter = root->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->Fit();
    if (auto* group = root->GetComponent<LayoutGroup>(); group && group->enabled()) group->Arrange();
  }
  // Children come after Arrange, since it may give them new sizes that their own groups then read.
  for (int i = 0, n = root->childCount(); i < n; ++i) RebuildTree(root->childAt(i));
}

const std::vector<RectTransform*>& LayoutGroup::LaidOutChildren(std::vector<RectTransform*>& out) const {
  out.clear();
  GameObject* go = gameObject();
  for (int i = 0, n = go->childCount(); i < n; ++i) {
    GameObject* c = go->childAt(i);
    if (!c->activeSelf()) continue;
    if (auto* le = c->GetComponent<LayoutElement>(); le && le->ignoreLayout) continue;
    // Of adds a RectTransform to a child that lacks one, so the list holds an entry for such a
    // child too.
    out.push_back(RectTransform::Of(c));
  }
  return out;
}

void LayoutGroup::Place(RectTransform* child, Vector2 topLeft, Vector2 size) const {
  // With both anchors on the parent's top-left corner the anchor span is zero, so the size delta
  // is the size itself.
  child->SetAnchors({0, 1}, {0, 1});
  child->SetSizeDelta(size);
  Vector2 pivot = child->pivot();
  // Y points up, hence the minus signs, and the position is that of the pivot. A 100 by 40 child
  // at (10, 20) with a centred pivot gets (60, -40).
  child->SetAnchoredPosition({topLeft.x + size.x * pivot.x, -topLeft.y - size.y * (1 - pivot.y)});
}

Vector2 LayoutGroup::AlignmentOffset(Vector2 used) const {
  Rect r = RectTransform::Of(gameObject())->rect();
  float freeX = r.width - padding.left - padding.right - used.x;
  float freeY = r.height - padding.top - padding.bottom - used.y;
  int a = static_cast<int>(childAlignment);
  // The alignment counts row by row through a 3 by 3 grid: value 5 gives column 2 and row 1, so
  // all the free width and half the free height go before the block. Negative free space counts as
  // 0, which keeps an overflowing block starting at the padding.
  float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
  return {padding.left + std::fmax(0.f, freeX) * fx, padding.top + std::fmax(0.f, freeY) * fy};
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  const auto& children = LaidOutChildren(m_Measuring);
  float along = 0, cross = 0;
  for (RectTransform* c : children) {
    // A child whose rectangle has no positive side is measured by its size delta instead.
    Vector2 s = c->rect().width > 0 || c->rect().height > 0 ? Vector2{c->rect().width, c->rect().height} : c->sizeDelta();
    along += m_Vertical ? s.y : s.x;
    cross = std::fmax(cross, m_Vertical ? s.x : s.y);
  }
  // Gaps lie only between children: three of 50 with spacing 10 need 170 before padding.
  if (children.size() > 1) along += spacing * static_cast<float>(children.size() - 1);
  Vector2 pad{padding.left + padding.right, padding.top + padding.bottom};
  return m_Vertical ? Vector2{cross + pad.x, along + pad.y} : Vector2{along + pad.x, cross + pad.y};
}

// The block as a whole is aligned along the main axis, while each child is aligned by itself
// across it. A stretched child fills the cross space, so its cross offset is 0.
void HorizontalOrVerticalLayoutGroup::Arrange() {
  const auto& children = LaidOutChildren(m_Placing);
  Rect r = RectTransform::Of(gameObject())->rect();
  Vector2 pref = PreferredSize();
  Vector2 used{pref.x - padding.left - padding.right, pref.y - padding.top - padding.bottom};
  float crossAvail = m_Vertical ? r.width - padding.left - padding.right : r.height - padding.top - padding.bottom;
  Vector2 offset = AlignmentOffset(used);
  int a = static_cast<int>(childAlignment);
  float crossAlign = m_Vertical ? (a % 3) * 0.5f : (a / 3) * 0.5f;
  float pos = 0;
  for (RectTransform* c : children) {
    Rect cr = c->rect();
    Vector2 size{cr.width, cr.height};
    float crossSize = m_Vertical ? size.x : size.y;
    if (childForceExpandCross) crossSize = crossAvail;
    float crossPos = (crossAvail - crossSize) * crossAlign;
    if (m_Vertical) {
      size.x = crossSize;
      Place(c, {padding.left + crossPos, offset.y + pos}, size);
      pos += size.y + spacing;
    } else {
      size.y = crossSize;
      Place(c, {offset.x + pos, padding.top + crossPos}, size);
      pos += size.x + spacing;
    }
  }
}

int GridLayoutGroup::ColumnCount(int n) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == Constraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Rounds up so that the children fit in the given rows: 7 children in 3 rows need 3 columns.
    return std::max(1, (n + rows - 1) / rows);
  }
  Rect r = RectTransform::Of(gameObject())->rect();
  float avail = r.width - padding.left - padding.right;
  // The last column needs no gap after it, so one spacing is added to the available width: 320
  // with cells of 100 and spacing 10 gives 330 / 110 = 3 columns.
  int cols = cellSize.x + spacing.x > 0 ? static_cast<int>(std::floor((avail + spacing.x) / (cellSize.x + spacing.x))) : 1;
  return std::max(1, cols);
}

Vector2 GridLayoutGroup::PreferredSize() const {
  int n = static_cast<int>(LaidOutChildren(m_Measuring).size());
  // Unused columns take no width: 2 children in a 5-column grid measure 2 cells wide. With no
  // children the width is still one cell, but the height is only the padding.
  int cols = std::min(ColumnCount(n), std::max(n, 1));
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  float w = cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
  float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::Arrange() {
  const auto& children = LaidOutChildren(m_Placing);
  int n = static_cast<int>(children.size());
  int cols = ColumnCount(n);
  Vector2 pref = PreferredSize();
  Vector2 offset = AlignmentOffset({pref.x - padding.left - padding.right, pref.y - padding.top - padding.bottom});
  for (int i = 0; i < n; ++i) {
    int col = i % cols, row = i / cols;
    Place(children[i], {offset.x + col * (cellSize.x + spacing.x), offset.y + row * (cellSize.y + spacing.y)}, cellSize);
  }
}

// A layout group takes precedence over a text as the source of the size. With neither, the element
// keeps its size.
void ContentSizeFitter::Fit() {
  auto* group = GetComponent<LayoutGroup>();
  auto* rt = RectTransform::Of(gameObject());
  Vector2 pref;
  if (group) {
    pref = group->PreferredSize();
  } else if (auto* text = GetComponent<Text>()) {
    pref = {text->preferredWidth(), text->preferredHeight()};
  } else {
    return;
  }
  if (horizontalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, pref.x);
  if (verticalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, pref.y);
}

}  // namespace Thornvale
