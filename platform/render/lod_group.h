#pragma once
// Levels of detail: which renderers draw depending on how tall the object appears on screen.
#include <vector>

#include "platform/render/renderer.h"

namespace Thornvale {

enum class LODFadeMode : std::uint8_t { None, CrossFade, SpeedTree };

struct LOD {
  // Used while the object's screen height (fraction of the view) is above this value.
  float screenRelativeTransitionHeight = 0;
  // Fraction of this level's height band in which it fades into the next.
  float fadeTransitionWidth = 0;
  std::vector<Ref<Renderer>> renderers;
};

class LODGroup : public Component {
 public:
  LODFadeMode fadeMode = LODFadeMode::None;
  bool animateCrossFading = false;
  float size = 1;                 // world size of the object at scale 1
  Vector3 localReferencePoint;    // centre in the object's space

  void SetLODs(std::vector<LOD> lods) { m_Lods = std::move(lods); }
  const std::vector<LOD>& GetLODs() const { return m_Lods; }
  int lodCount() const { return static_cast<int>(m_Lods.size()); }
  // Forces a level (-1: choose by screen height again).
  void ForceLOD(int index) { m_Forced = index; }
  int forcedLOD() const { return m_Forced; }
  // Fits size and reference point to the bounds of every renderer of every level.
  void RecalculateBounds();
  // The level drawn in the last frame (-1: culled, beyond the last level).
  int currentLOD() const { return m_Current; }

  // Screen-relative height of the group seen from a camera with this vertical field of view.
  float ScreenRelativeHeight(Vector3 cameraPosition, float fieldOfViewDeg, float lodBias = 1) const;
  // Level for a screen height; -1 when below the last level's transition.
  int SelectLOD(float screenHeight, float* fade = nullptr) const;

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<LODGroup*>& allGroups();

 private:
  friend class RenderSystem;
  std::vector<LOD> m_Lods;
  int m_Forced = -1;
  int m_Current = 0;
};

}  // namespace Thornvale
