#pragma once
// Draws the active navigation mesh's polygons near this object (their edges, lifted a little off
// the ground) and every agent's path ahead, for finding out why something walks where it walks.
#include <memory>
#include <vector>

#include "platform/math/color.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/component.h"

namespace Thornvale {

class NavMeshDebugOverlay : public Component {
 public:
  float m_Radius = 40;  // metres around this object whose polygons are drawn
  float m_Lift = 0.08f;
  Color m_MeshColor{0.1f, 0.8f, 1.f, 1};
  Color m_PathColor{1.f, 0.85f, 0.1f, 1};
  // Extra paths to show (the guidance line's, a test's).
  std::vector<const NavMeshPath*> m_Paths;

  void LateUpdate() override;
  // Lines drawn last frame (tests read it).
  int linesDrawn() const { return m_LinesDrawn; }

 private:
  std::weak_ptr<NavMeshData> m_For;
  std::vector<Vector3> m_Triangles;
  int m_LinesDrawn = 0;
};

}  // namespace Thornvale
