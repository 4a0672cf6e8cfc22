/*
 * Redraws nearby mesh triangles, agents' corners and extra paths each LateUpdate, through one
 * lambda that lifts and counts every line. Triangles are cached per active mesh.
 */
#include "platform/nav/nav_debug_overlay.h"

#include "platform/nav/nav_mesh_agent.h"
#include "platform/render/graphics.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

void NavMeshDebugOverlay::LateUpdate() {
  // Reset before the early return, so the count reads 0 without a mesh.
  m_LinesDrawn = 0;
  const NavMeshDataRef& active = NavMesh::Active();
  if (!active) return;
  // An expired m_For locks to null and also triggers a rebuild; being weak, it never keeps an old
  // mesh alive.
  if (m_For.lock() != active) {
    NavMesh::Triangulation(*active, m_Triangles);
    m_For = active;
  }
  const Vector3 up{0, m_Lift, 0};
  const Vector3 centre = transform()->position();
  const float r2 = m_Radius * m_Radius;
  auto Line = [&](Vector3 a, Vector3 b, Color c) {
    Graphics::DrawLine(a + up, b + up, c);
    ++m_LinesDrawn;
  };
  for (size_t i = 0; i + 2 < m_Triangles.size(); i += 3) {
    const Vector3 d = m_Triangles[i] - centre;
    // Tests only the triangle's first corner, ignoring height.
    if (d.x * d.x + d.z * d.z > r2) continue;
    Line(m_Triangles[i], m_Triangles[i + 1], m_MeshColor);
    Line(m_Triangles[i + 1], m_Triangles[i + 2], m_MeshColor);
    Line(m_Triangles[i + 2], m_Triangles[i], m_MeshColor);
  }
  for (const NavMeshAgent* agent : NavMeshAgent::all()) {
    Vector3 from = agent->transform()->position();
    for (const Vector3& c : agent->steeringCorners()) {
      Line(from, c, m_PathColor);
      from = c;
    }
  }
  for (const NavMeshPath* path : m_Paths)
    for (size_t i = 1; path && i < path->corners.size(); ++i) Line(path->corners[i - 1], path->corners[i], m_PathColor);
}

}  // namespace Thornvale
