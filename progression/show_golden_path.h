#pragma once
// The guidance line: a golden strip on the ground along the navigation-mesh path from the player
// to the current guidance point, redrawn as either moves, hidden when the level has nothing left
// to guide to.
#include <memory>
#include <vector>

#include "platform/nav/nav_mesh.h"
#include "platform/scene/component.h"

namespace Thornvale {

class LineRenderer;
class Mesh;
class MeshFilter;
class Transform;

class ShowGoldenPath : public Component {
 public:
  Ref<Transform> target;
  NavMeshPath path;
  Ref<LineRenderer> Path;
  float PathHeightOffset = 1.25f;
  bool IsPathOn = false;
  // The strip drawn on the ground along the line's points (its object is kept at the origin).
  Ref<MeshFilter> m_Strip;
  float m_StripWidth = 0.4f;
  float m_StripStep = 1.f;  // metres between the strip's samples of the ground
  float m_StripStart = 1.2f;  // metres ahead of the player where the strip begins (his feet stay clear)

  static ShowGoldenPath* goldenPath() { return s_Instance.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void SetTarget(Transform* t) { target = t; }
  bool showing() const { return m_Showing; }

 private:
  void Show(bool shown);
  void BuildStrip();

  std::shared_ptr<Mesh> m_StripMesh;
  std::vector<Vector3> m_LastCorners;
  std::vector<Vector3> m_Samples;
  bool m_Showing = false;
  static inline Ref<ShowGoldenPath> s_Instance;
};

}  // namespace Thornvale
