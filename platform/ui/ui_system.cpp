#include "platform/ui/ui_system.h"

#include "platform/scene/game_object.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_dirty.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/tween.h"

namespace Thornvale {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
  float x1 = std::fmin(a.xMax(), b.xMax()), y1 = std::fmin(a.yMax(), b.yMax());
  return Rect{x0, y0, std::fmax(0.f, x1 - x0), std::fmax(0.f, y1 - y0)};
}

// `skipFaded`: a subtree faded out entirely is left out (only when no group anywhere ignores its
// parents, which could bring a part of it back).
void Visit(GameObject* go, DrawContext ctx, const Canvas* owner, bool skipFaded,
           const std::function<void(const Graphic&, const DrawContext&)>& visit) {
  if (!go->activeInHierarchy()) return;
  if (auto* c = go->GetComponent<Canvas>(); c && c != owner && (c->overrideSorting || !c->enabled())) return;
  if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled()) {
    Rect r = RectTransform::Of(go)->screenRect();
    ctx.clip = ctx.hasClip ? Intersect(ctx.clip, r) : r;
    ctx.hasClip = true;
  }
  // Canvas-group alpha is carried down the walk instead of being gathered up from every graphic.
  ctx.alpha = CanvasGroup::ApplyGroups(go, ctx.alpha);
  if (skipFaded && ctx.alpha <= 0) return;
  go->ForEachComponent<Graphic>([&](const Graphic* g) {
    if (g->enabled()) visit(*g, ctx);
  });
  for (Transform* child : go->transform()->children()) Visit(child->gameObject(), ctx, owner, skipFaded, visit);
}

}  // namespace

void RectMask2D::Awake() { RectTransform::Of(gameObject()); }

UISystem* UISystem::Ensure() {
  Engine* engine = Engine::Instance();
  if (!engine) return nullptr;
  if (auto* s = engine->GetSystem<UISystem>()) return s;
  return engine->AddSystem(std::make_unique<UISystem>());
}

void UISystem::BeginFrame() {
  Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
  UpdateLayout();
}

void UISystem::UpdateLayout() {
  // Layout reads placements, the hierarchy, texts and the tuning fields of groups; each change
  // marks where it happened, and only the subtrees the marks reach are laid out again.
  LayoutDirty::WatchHierarchy();
  Canvas::NoticeScalingChanges();
  LayoutParticipant::AnyChanged();
  static std::vector<GameObject*> s_Roots;
  bool all = false;
  // A pass can move what an earlier group measured (a fitter below a group), which marks it
  // again: repeat until a pass changes nothing, a few times at most.
  for (int pass = 0; pass < 4 && LayoutDirty::Take(s_Roots, all); ++pass) {
    if (all)
      for (Canvas* c : Canvas::SortedCanvases()) LayoutGroup::RebuildTree(c->gameObject());
    else
      for (GameObject* root : s_Roots) LayoutGroup::RebuildTree(root);
  }
}

void UISystem::ForEachGraphic(const std::function<void(const Graphic&, const DrawContext&)>& visit, bool visibleOnly) {
  const bool skipFaded = visibleOnly && !CanvasGroup::AnyIgnoresParents();
  for (Canvas* c : Canvas::SortedCanvases()) {
    DrawContext ctx;
    ctx.sortingOrder = c->renderOrder();
    if (GameObject* p = c->gameObject()->parentObject()) ctx.alpha = CanvasGroup::EffectiveAlpha(p);
    // A canvas under a clipping parent still clips by it.
    for (GameObject* p = c->gameObject()->parentObject(); p; p = p->parentObject())
      if (auto* mask = p->GetComponent<RectMask2D>(); mask && mask->enabled()) {
        Rect r = RectTransform::Of(p)->screenRect();
        ctx.clip = ctx.hasClip ? Intersect(ctx.clip, r) : r;
        ctx.hasClip = true;
      }
    Visit(c->gameObject(), ctx, c, skipFaded, visit);
  }
}

void UISystem::CollectDrawItems(std::vector<UIDrawItem>& out) {
  UpdateLayout();
  UIDrawItemWriter writer(out);
  // A graphic under a group faded out entirely would only add items the renderer drops (hidden
  // screens are faded, not deactivated): they are not made at all.
  ForEachGraphic(
      [&](const Graphic& g, const DrawContext& ctx) {
        if (ctx.alpha > 0) g.Populate(writer, ctx);
      },
      true);
}

}  // namespace Thornvale
