#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace Thornvale {

Vector2 Canvas::screenSize() {
  if (s_ScreenSizeSet) return s_ScreenSize;
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::Awake() {
  RectTransform::Of(gameObject());
  UISystem::Ensure();
}

void Canvas::OnEnable() {
  s_Enabled.push_back(this);
  s_SortedStale = true;
}

void Canvas::OnDisable() {
  std::erase(s_Enabled, this);
  s_SortedStale = true;
}

bool Canvas::isRootCanvas() const {
  GameObject* p = gameObject()->parentObject();
  return !p || !p->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (GameObject* p = gameObject()->parentObject(); p; p = p->parentObject())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
  Vector2 screen = screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

void Canvas::SetUIScale(float scale) {
  s_UIScale = std::isfinite(scale) ? std::clamp(scale, kMinUIScale, kMaxUIScale) : 1.f;
}

Vector2 Canvas::canvasSize() const {
  float sf = scaleFactor();
  Vector2 screen = screenSize();
  return {screen.x / sf, screen.y / sf};
}

int Canvas::renderOrder() const {
  if (isRootCanvas() || overrideSorting) return sortingOrder;
  return const_cast<Canvas*>(this)->rootCanvas()->sortingOrder;
}

const std::vector<Canvas*>& Canvas::SortedCanvases() {
  // Sorting orders are plain fields: the list is still right while they read as when it was built.
  bool same = !s_SortedStale && s_SortedStructure == GameObject::structureVersion() &&
              s_SortedOrders.size() == s_Enabled.size() * 2;
  for (size_t i = 0; same && i < s_Enabled.size(); ++i)
    same = s_SortedOrders[2 * i] == s_Enabled[i]->sortingOrder && s_SortedOrders[2 * i + 1] == s_Enabled[i]->overrideSorting;
  if (same) return s_Sorted;
  s_Sorted.clear();
  for (Canvas* c : s_Enabled)
    if (c->isRootCanvas() || c->overrideSorting) s_Sorted.push_back(c);
  // Stable, and without the buffer std::stable_sort would allocate: a scene has a few canvases,
  // and this list is made again whenever the hierarchy changes (a message line shown).
  for (size_t i = 1; i < s_Sorted.size(); ++i)
    for (size_t j = i; j > 0 && s_Sorted[j]->renderOrder() < s_Sorted[j - 1]->renderOrder(); --j)
      std::swap(s_Sorted[j - 1], s_Sorted[j]);
  s_SortedOrders.clear();
  for (Canvas* c : s_Enabled) s_SortedOrders.insert(s_SortedOrders.end(), {c->sortingOrder, c->overrideSorting ? 1 : 0});
  s_SortedStale = false;
  s_SortedStructure = GameObject::structureVersion();
  return s_Sorted;
}

void Canvas::NoticeScalingChanges() {
  bool changed = false;
  for (Canvas* c : s_Enabled) {
    if (!c->isRootCanvas()) continue;
    float sf = c->scaleFactor();
    if (sf != c->m_NoticedScale) changed = true;
    c->m_NoticedScale = sf;
  }
  if (changed) RectTransform::InvalidateAll();
}

float CanvasGroup::ApplyGroups(const GameObject* go, float parentAlpha) {
  // The groups of one object multiply in order; one that ignores its parents ends the product.
  float own = 1;
  bool stop = false;
  go->ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
    if (stop || !g->enabled()) return;
    own *= g->alpha;
    stop = g->ignoreParentGroups;
  });
  return stop ? own : parentAlpha * own;
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  for (; go; go = go->parentObject()) {
    bool stop = false;
    go->ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
      if (stop || !g->enabled()) return;
      a *= g->alpha;
      stop = g->ignoreParentGroups;
    });
    if (stop) return a;
  }
  return a;
}

namespace {
// The first group up the tree that decides `flag`: false when a group switches it off, true when
// a group that ignores its parents is reached first.
template <class Flag>
bool GroupsAllow(const GameObject* go, Flag flag) {
  for (; go; go = go->parentObject()) {
    int verdict = -1;
    go->ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
      if (verdict >= 0 || !g->enabled()) return;
      if (!(g->*flag)) verdict = 0;
      else if (g->ignoreParentGroups) verdict = 1;
    });
    if (verdict >= 0) return verdict == 1;
  }
  return true;
}
}  // namespace

bool CanvasGroup::IsInteractable(const GameObject* go) { return GroupsAllow(go, &CanvasGroup::interactable); }

bool CanvasGroup::BlocksRaycasts(const GameObject* go) { return GroupsAllow(go, &CanvasGroup::blocksRaycasts); }

}  // namespace Thornvale
