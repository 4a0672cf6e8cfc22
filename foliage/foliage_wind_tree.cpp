/*
 * Turns a billboard asset into corner coordinates, a size and an instanced material, then bakes
 * the trees of a cell into one mesh of quads. ExtractBillboardData has to run first, because
 * GenerateBillboards takes the size and the material from the type's SpeedTree data. A cell's mesh
 * is tracked only by its object name under the owner, which is how a rebuild finds and replaces
 * the earlier one.
 */
#include "foliage/foliage_wind_tree.h"

#include <cmath>
#include <string>

#include "foliage/foliage_log.h"
#include "platform/math/mathf.h"
#include "platform/render/lod_group.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

void FoliageWindTreeWind::OnDisable() {
  FoliageLog::w("Foliage wind object [" + gameObject()->name() + "] disabled! Must be enabled at runtime if you require wind!");
}

namespace FoliageWindTreeUtilities {

namespace {
// The name is the lookup key for DestroyBillboards as well as a label. A type without a prefab
// still gets one, such as "MeshCell[12_]".
std::string MeshCellName(std::int32_t cellHash, const FoliageType& type) {
  return "MeshCell[" + std::to_string(cellHash) + "_" + (type.m_Prefab ? type.m_Prefab->name() : std::string()) + "]";
}
}  // namespace

void ExtractBillboardData(const BillboardAsset& billboard, FoliageTypeSpeedTreeData& data) {
  const auto& images = billboard.imageTexCoords;
  FoliageLog::Assert(images.size() >= 8, "A billboard needs 8 images");
  // The size test keeps a short list from being read past its end; entries without an image keep
  // their former values.
  for (size_t k = 0; k < 8 && k < images.size(); ++k) {
    const Vector4 r = images[k];  // u, v, w, h
    float u[4], v[4];
    // A negative height marks rotation: the corners then run along v first and towards smaller u.
    // For example (0.5, 0.25, 0.25, -0.5) gives (0.5, 0.25), (0.5, 0.75), (0.25, 0.75), (0.25,
    // 0.25).
    if (r.w < 0) {  // a rotated image
      const float h = std::fabs(r.w);
      u[0] = r.x, v[0] = r.y;
      u[1] = r.x, v[1] = r.y + h;
      u[2] = r.x - r.z, v[2] = r.y + h;
      u[3] = r.x - r.z, v[3] = r.y;
    } else {
      u[0] = r.x, v[0] = r.y;
      u[1] = r.x + r.z, v[1] = r.y;
      u[2] = r.x + r.z, v[2] = r.y + r.w;
      u[3] = r.x, v[3] = r.y + r.w;
    }
    data.m_VertBillboardU[k] = {u[0], u[1], u[2], u[3]};
    data.m_VertBillboardV[k] = {v[0], v[1], v[2], v[3]};
  }
  data.m_Size = {billboard.width, billboard.height, billboard.bottom, 1};
  data.m_BillboardRenderer = std::make_shared<BillboardAsset>(billboard);
  // Comes last because it reads the corners, size and asset stored above.
  data.m_BillboardMaterial = GenerateBillboardMaterial(data);
}

void PushBillboardValues(const FoliageTypeSpeedTreeData& data, Material& m) {
  m.SetVector("_Size", data.m_Size);
  m.SetVectorArray("_UVVert_U", data.m_VertBillboardU);
  m.SetVectorArray("_UVVert_V", data.m_VertBillboardV);
  m.SetVector("_UVHorz_U", data.m_VertBillboardU[0]);
  m.SetVector("_UVHorz_V", data.m_VertBillboardV[0]);
}

std::shared_ptr<Material> GenerateBillboardMaterial(FoliageTypeSpeedTreeData& data) {
  // An existing material is updated in place, so whoever already holds it sees the new values.
  if (!data.m_BillboardMaterial) data.m_BillboardMaterial = Material::Create("Verdis/WindTree_Billboard", "Billboard");
  Material& m = *data.m_BillboardMaterial;
  if (data.m_BillboardRenderer && data.m_BillboardRenderer->material) {
    const Material& source = *data.m_BillboardRenderer->material;
    for (const char* name : {"_MainTex", "_BumpMap"})
      if (auto t = source.GetTexture(name)) m.SetTexture(name, t);
    if (source.HasProperty("_HueVariation")) m.SetColor("_HueVariation", source.GetColor("_HueVariation"));
  }
  PushBillboardValues(data, m);
  m.SetEnableInstancing(true);
  return data.m_BillboardMaterial;
}

// Returns null without a scene or SpeedTree data, and does so before the old mesh is destroyed, so
// that one stays.
GameObject* GenerateBillboards(const Bounds& bounds, std::int32_t cellHash, GameObject& owner,
                               const std::vector<FoliageInstance>& trees, const FoliageType& type, bool addLodGroup,
                               float screenFadeSize, bool animatedCrossFade) {
  Scene* scene = owner.scene();
  const auto& speedTree = type.m_RuntimeData.m_SpeedTreeData;
  if (!scene || !speedTree) return nullptr;
  DestroyBillboards(owner, cellHash, type);
  const std::string name = MeshCellName(cellHash, type);
  GameObject* go = scene->CreateGameObject(name, owner.transform());
  auto mesh = std::make_shared<Mesh>(name);
  std::vector<Vector3> vertices, normals;
  std::vector<Vector4> tangents, uv2, uv3;
  std::vector<std::uint32_t> triangles;
  const Vector4 size = speedTree->m_Size;
  for (size_t t = 0; t < trees.size(); ++t) {
    const FoliageInstance& tree = trees[t];
    float yaw = tree.m_Rotation.eulerAngles().y * Mathf::Deg2Rad;
    // Brings negative angles into the positive turn: -90° becomes about 4.71 radians.
    if (yaw < 0) yaw += 2 * Mathf::PI;
    // Every tree adds the same unit quad at the origin; its place, yaw and size travel in uv2 and
    // uv3 for the shader to apply.
    for (const Vector3& v : kQuadVertices) {
      vertices.push_back(v);
      normals.push_back(kQuadNormal);
      tangents.push_back(kQuadTangent);
      uv2.push_back({tree.m_Position.x, tree.m_Position.y, tree.m_Position.z, yaw});
      uv3.push_back({size.x * tree.m_Scale.x, size.y * tree.m_Scale.y, size.x * tree.m_Scale.z, 0});
    }
    // Each tree owns four vertices, so tree 2 gets the indices 8, 9, 10, 9, 8, 11.
    for (std::uint32_t i : kQuadTriangles) triangles.push_back(i + static_cast<std::uint32_t>(4 * t));
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTangents(std::move(tangents));
  mesh->SetUV2(std::move(uv2));
  mesh->SetUV3(std::move(uv3));
  mesh->SetTriangles(std::move(triangles), 0, false);
  // The bounds must come from the caller, since the vertices alone span only one unit around the
  // origin.
  mesh->SetBounds(bounds);
  mesh->UploadMeshData(true);
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(speedTree->m_BillboardMaterial);
  if (addLodGroup) {
    auto* group = go->AddComponent<LODGroup>();
    LOD lod;
    lod.screenRelativeTransitionHeight = screenFadeSize;
    lod.renderers.emplace_back(renderer);
    group->SetLODs({lod});
    group->fadeMode = LODFadeMode::CrossFade;
    group->animateCrossFading = animatedCrossFade;
  }
  return go;
}

// Removal is immediate because GenerateBillboards creates a child of the same name straight
// afterwards. A missing child is no error.
void DestroyBillboards(GameObject& owner, std::int32_t cellHash, const FoliageType& type) {
  if (Transform* child = owner.transform()->Find(MeshCellName(cellHash, type)))
    if (Scene* scene = owner.scene()) scene->DestroyImmediate(child->gameObject());
}

}  // namespace FoliageWindTreeUtilities

}  // namespace Thornvale
