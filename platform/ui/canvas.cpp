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

void Canvas::OnEnable() { s_Enabled.push_back(this); }

void Canvas::OnDisable() { std::erase(s_Enabled, this); }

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
  return std::exp2(lw + (lh - lw) * matchWidthOrHeight) * s_UIScale;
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

std::vector<Canvas*> Canvas::SortedCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : s_Enabled)
    if (c->isRootCanvas() || c->overrideSorting) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->renderOrder() < b->renderOrder(); });
  return out;
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  for (; go; go = go->parentObject()) {
    for (auto* g : go->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      a *= g->alpha;
      if (g->ignoreParentGroups) return a;
    }
  }
  return a;
}

bool CanvasGroup::IsInteractable(const GameObject* go) {
  for (; go; go = go->parentObject()) {
    for (auto* g : go->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* go) {
  for (; go; go = go->parentObject()) {
    for (auto* g : go->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace Thornvale
