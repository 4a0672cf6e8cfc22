#pragma once
// A canvas is the root of a tree of user-interface elements drawn over the screen. It scales its
// tree to a reference resolution so layouts look the same on every screen, and canvases draw in
// order of their sorting order (higher on top).
#include <algorithm>
#include <vector>

#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Canvas final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  int sortingOrder = 0;
  // A canvas below another one draws with its own sorting order only when this is set.
  bool overrideSorting = false;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  float constantScaleFactor = 1;
  Vector2 referenceResolution{1920, 1080};
  // 0 matches the width, 1 the height, between them a blend (in log space).
  float matchWidthOrHeight = 0.5f;

  // The screen every canvas covers, in pixels: the device's screen, unless a size was set here
  // (headless tests lay out for a screen of their choosing).
  static Vector2 screenSize();
  static void SetScreenSize(Vector2 size) {
    s_ScreenSize = size;
    s_ScreenSizeSet = true;
  }
  // Back to the device's screen.
  static void ResetScreenSize() { s_ScreenSizeSet = false; }

  // The player's UI scale (a setting; 1 is the layout as designed). What is always on screen
  // (the HUD's bars, messages and hotbar) is built this much larger, about its corner; screens
  // laid out to fill the reference size (inventory, stations) keep their size so they still fit.
  static constexpr float kMinUIScale = 0.75f, kMaxUIScale = 1.25f;
  static void SetUIScale(float scale);  // clamped to kMinUIScale..kMaxUIScale
  static float uiScale() { return s_UIScale; }

  float scaleFactor() const;
  Vector2 canvasSize() const;  // the screen in canvas units
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The sorting order this canvas draws with.
  int renderOrder() const;

  // Every enabled canvas that draws on its own (roots and overriding ones), back to front.
  // The list is kept between calls and rebuilt only when canvases or their order change.
  static const std::vector<Canvas*>& SortedCanvases();
  // Whether `go` carries an enabled canvas that is live (on an active object), without a cast.
  static bool LiveOn(const GameObject* go) {
    return std::any_of(s_Enabled.begin(), s_Enabled.end(), [go](const Canvas* c) { return c->gameObject() == go; });
  }
  // The scaling fields are plain members: a change of one is noticed here (once a frame, before
  // layout) and makes every cached rectangle stale.
  static void NoticeScalingChanges();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline Vector2 s_ScreenSize{1280, 720};
  static inline float s_UIScale = 1;
  static inline bool s_ScreenSizeSet = false;
  static inline std::vector<Canvas*> s_Enabled;
  static inline std::vector<Canvas*> s_Sorted;
  static inline unsigned s_SortedStructure = ~0u;
  static inline bool s_SortedStale = true;
  static inline std::vector<int> s_SortedOrders;
  float m_NoticedScale = 0;
};

// Fades and locks a whole sub-tree: alpha multiplies every graphic below it, and a group that is
// not interactable or does not block the pointer switches that off for all its descendants.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void OnEnable() override { s_Live.push_back(this); }
  void OnDisable() override { std::erase(s_Live, this); }
  // Whether an enabled group ignores its parents' (so a faded-out parent may hide it or not).
  static bool AnyIgnoresParents() {
    for (const CanvasGroup* g : s_Live)
      if (g->ignoreParentGroups) return true;
    return false;
  }

  static float EffectiveAlpha(const GameObject* go);
  // The alpha below `go` given the alpha above it (what a walk down the tree carries along).
  static float ApplyGroups(const GameObject* go, float parentAlpha);
  static bool IsInteractable(const GameObject* go);
  static bool BlocksRaycasts(const GameObject* go);

 private:
  static inline std::vector<CanvasGroup*> s_Live;
};

}  // namespace Thornvale
