#include "progression/show_golden_path.h"

#include <cmath>

#include "platform/prefs/prefs.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_keys.h"
#include "progression/level_model_handler.h"

namespace Thornvale {

void ShowGoldenPath::Awake() { s_Instance = this; }

void ShowGoldenPath::Start() {
  path.ClearCorners();
  GameplayScript_Handler* gsh = GameplayScript_Handler::gsh();
  LevelModel_Handler* level = gsh ? gsh->returnLevelModelHandler() : nullptr;
  // The level's own start may already have chosen its restored point; point 0 is for a fresh one.
  if (level && !target && !level->targetPoint.empty() &&
      (Prefs::GetInt(LevelKeys::kTutLevel) == 0 || level->isPathOn))
    target = level->targetPoint.front();
  Show(false);
}

void ShowGoldenPath::Show(bool shown) {
  m_Showing = shown;
  if (Path) Path->SetEnabled(shown);
  if (m_Strip) m_Strip->gameObject()->SetActive(shown);
}

void ShowGoldenPath::Update() {
  GameplayScript_Handler* gsh = GameplayScript_Handler::gsh();
  LevelModel_Handler* level = gsh ? gsh->returnLevelModelHandler() : nullptr;
  if (!level || !level->isPathOn || !target || level->finished()) {
    if (m_Showing) Show(false);
    return;
  }
  // Without a path (no mesh yet, the target off it) the line keeps what it showed last.
  if (!NavMesh::CalculatePath(transform()->position(), target->position(), path)) return;
  if (path.corners == m_LastCorners && m_Showing) return;
  m_LastCorners = path.corners;
  if (Path) {
    Path->positions.clear();
    for (const Vector3& c : path.corners) Path->positions.push_back(c + Vector3{0, PathHeightOffset, 0});
  }
  BuildStrip();
  Show(true);
}

void ShowGoldenPath::BuildStrip() {
  if (!m_Strip) return;
  if (!m_StripMesh) {
    m_StripMesh = std::make_shared<Mesh>();
    m_StripMesh->name = "Golden Path";
    m_Strip->sharedMesh = m_StripMesh;
  }
  // Samples along the corners every m_StripStep, each dropped onto the mesh's surface, so the
  // strip follows the ground between corners instead of cutting through hills.
  // The strip is made again whenever the path moves, which is every frame the player walks: the
  // samples and the mesh's own arrays are filled again in their kept storage.
  std::vector<Vector3>& samples = m_Samples;
  samples.clear();
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const Vector3 a = path.corners[i - 1], b = path.corners[i];
    const int steps = std::max(1, static_cast<int>(std::ceil(Vector3::Distance(a, b) / m_StripStep)));
    for (int s = 0; s < steps; ++s) {
      Vector3 p = Vector3::Lerp(a, b, static_cast<float>(s) / static_cast<float>(steps));
      NavMeshHit hit;
      if (NavMesh::SamplePosition(p, hit, 2.f)) p.y = hit.position.y;
      samples.push_back(p);
    }
  }
  if (!path.corners.empty()) samples.push_back(path.corners.back());
  // The first stretch under the player's feet is left out.
  float skipped = 0;
  size_t first = 0;
  while (first + 1 < samples.size() && skipped < m_StripStart) {
    skipped += Vector3::Distance(samples[first], samples[first + 1]);
    ++first;
  }
  if (first + 1 < samples.size()) samples.erase(samples.begin(), samples.begin() + static_cast<long>(first));
  std::vector<Vector3> vertices = m_StripMesh->TakeVertices();
  std::vector<Vector3> normals = m_StripMesh->TakeNormals();
  std::vector<std::uint32_t> triangles = m_StripMesh->TakeIndices(0);
  vertices.clear();
  normals.clear();
  triangles.clear();
  const Vector3 lift{0, PathHeightOffset, 0};
  for (size_t i = 0; i < samples.size(); ++i) {
    const Vector3 ahead = samples[std::min(i + 1, samples.size() - 1)] - samples[i > 0 ? i - 1 : 0];
    Vector3 side = Vector3::Cross(Vector3::up(), Vector3{ahead.x, 0, ahead.z}).normalized() * (m_StripWidth * 0.5f);
    vertices.push_back(samples[i] + lift - side);
    vertices.push_back(samples[i] + lift + side);
    normals.push_back(Vector3::up());
    normals.push_back(Vector3::up());
    if (i == 0) continue;
    const auto v = static_cast<std::uint32_t>(i * 2);
    triangles.insert(triangles.end(), {v - 2, v, v - 1, v - 1, v, v + 1});
  }
  m_StripMesh->Clear();
  m_StripMesh->SetVertices(std::move(vertices));
  m_StripMesh->SetNormals(std::move(normals));
  m_StripMesh->SetTriangles(std::move(triangles));
}

}  // namespace Thornvale
