/*
 * Prepares the render data of a foliage type and keeps it in step with the type's settings.
 * BuildDataPartialEditTime instantiates the template, reads its meshes, materials and detail
 * levels into the runtime data and destroys the copy; BuildDataRuntime then resets the property
 * block and sets up a wind object for SpeedTree kinds. Afterwards UpdateValues pushes colours and
 * distances out, and CopyBlock merges the driver's wind values into the type's block. These steps
 * meet in m_RuntimeData, and the kind flags derived by SetType choose their branches.
 */
#include "foliage/foliage_type.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foliage/foliage_log.h"
#include "foliage/foliage_painter.h"
#include "foliage/foliage_wind_tree.h"
#include "platform/render/lod_group.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

namespace {

// A squared length below 1e-10 means that all four channels, alpha included, are practically zero.
// Such a colour counts as not set, as the default m_Hue does.
bool IsBlackTransparent(const Color& c) { return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < 1e-10f; }

// The first renderer of a level, when the level has one that is still there.
Renderer* FirstRenderer(const LOD& lod) {
  for (const Ref<Renderer>& r : lod.renderers)
    if (r) return r.get();
  return nullptr;
}

// Without a MeshFilter the level's mesh stays null, but the materials are still taken.
void TakeMeshLevel(const Renderer& renderer, FoliageTypeLODTree& level) {
  if (auto* filter = renderer.gameObject()->GetComponent<MeshFilter>()) level.m_Mesh = filter->sharedMesh;
  level.m_Materials = renderer.sharedMaterials();
}

// Changes the given material itself and not a copy, so everything else that shares it gets
// instancing too.
void EnableInstancing(const std::shared_ptr<Material>& material) {
  if (!material || material->enableInstancing()) return;
  material->SetEnableInstancing(true);
  FoliageLog::w("Material: [" + material->name() + "] did not had instancing enabled! We enabled it!");
}

// The shader is set on a copy so that the template's material keeps its own. Null passes through
// as null, which leaves each material slot at its sub-mesh index.
std::shared_ptr<Material> CopyWithShader(const std::shared_ptr<Material>& material, std::shared_ptr<Shader> shader) {
  if (!material) return material;
  auto copy = std::make_shared<Material>(*material);
  copy->SetShader(std::move(shader));
  copy->SetEnableInstancing(true);
  return copy;
}

// Unites the boxes of the meshes under the root, in the root's own space: each box goes from its
// renderer's space to the world and from there through toRoot. Renderers without a mesh are
// skipped, and without any mesh the default box comes back.
Bounds TemplateBounds(GameObject& root) {
  Bounds out;
  bool any = false;
  const Matrix4x4 toRoot = root.transform()->worldToLocalMatrix();
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    Mesh* mesh = r->mesh();
    if (!mesh) continue;
    Bounds b = FoliageUtilities::LocalToWorld(mesh->bounds(), toRoot * r->transform()->localToWorldMatrix());
    // The first box replaces the default one; encapsulating into that would mix it into the
    // result.
    if (!any) out = b;
    else out.Encapsulate(b);
    any = true;
  }
  return out;
}

}  // namespace

// Has no effect until BuildDataRuntime has stored a driver renderer. Of the driver's properties
// only floats and vectors are carried over, both through SetVector.
void FoliageTypeRuntimeData::CopyBlock() {
  if (!m_SpeedTreeData) return;
  Renderer* wind = m_SpeedTreeData->m_SpeedTreeWindObjectMesh.get();
  if (!wind) return;
  // The wind values join the type's own (distances, bend) instead of replacing them.
  for (const auto& [id, value] : wind->propertyBlock().values())
    if (value.type == ShaderPropertyType::Float || value.type == ShaderPropertyType::Vector) m_TypeMPB.SetVector(id, value.vector);
}

void FoliageType::SetType(EFoliageType type) {
  m_Type = type;
  const int kind = static_cast<int>(type);
  FoliageLog::Assert(kind >= 0 && kind <= 4, "Unknown foliage type");
  if (kind >= 0 && kind <= 4)
    m_IsGrassType = type != EFoliageType::SPEEDTREE_TREE && type != EFoliageType::SPEEDTREE_TREE_BILLBOARD &&
                    type != EFoliageType::OTHER_TREE;
  // Relies on the SpeedTree kinds holding the values below 3, so reordering the enum would change
  // this flag.
  m_IsSpeedTreeType = kind < 3;
  // Indirect drawing is kept for grass, so a tree kind falls back to INSTANCED. SetRenderType does
  // not check this itself; BuildDataPartialEditTime sets the type again, which repeats the check
  // for a render type chosen later.
  if (m_RenderType == EFoliageRenderType::INSTANCED_INDIRECT && !m_IsGrassType) {
    FoliageLog::w(kRenderTypeChangedWarning);
    SetRenderType(EFoliageRenderType::INSTANCED);
  }
}

void FoliageType::SetRenderType(EFoliageRenderType type) {
  m_RenderType = type;
  m_RenderIndirect = type == EFoliageRenderType::INSTANCED_INDIRECT;
}

// Colours go only to SpeedTree kinds, whose level materials were replaced by copies when the data
// was built. Other kinds still use the template's shared materials, so writing a type's colour
// there would tint other users of them. End distances are refreshed for every tree kind, since
// grass has no levels.
void FoliageType::UpdateValues() {
  FoliageTypeRuntimeData& data = m_RuntimeData;
  if (m_IsSpeedTreeType) {
    if (data.m_SpeedTreeData && data.m_SpeedTreeData->m_BillboardMaterial) {
      FoliageWindTreeUtilities::PushBillboardValues(*data.m_SpeedTreeData, *data.m_SpeedTreeData->m_BillboardMaterial);
      Material& m = *data.m_SpeedTreeData->m_BillboardMaterial;
      m.SetFloat("VERDIS_MaxFoliageTypeDistance", m_RenderInfo.m_MaxDistance);
      m.SetFloat("VERDIS_MaxFoliageTypeDistanceSqr", m_RenderInfo.m_MaxDistance * m_RenderInfo.m_MaxDistance);
      m.SetColor("_HueVariation", m_RenderInfo.m_Hue);
      m.SetColor("_Color", m_RenderInfo.m_Color);
    }
    if (m_IsGrassType) {
      if (auto& m = data.m_LODDataGrass.m_Material) {
        m->SetColor("_HueVariation", m_RenderInfo.m_Hue);
        m->SetColor("_Color", m_RenderInfo.m_Color);
      }
    } else {
      for (FoliageTypeLODTree& level : data.m_LODDataTree)
        for (auto& m : level.m_Materials)
          if (m) m->SetColor("_Color", m_RenderInfo.m_Color);
    }
  }
  if (!m_IsGrassType)
    FoliageTypeUtilities::UpdateDistancesLOD(data.m_LODDataTree, m_PrefabLODs ? &*m_PrefabLODs : nullptr,
                                             m_RenderInfo.m_MaxDistance, m_RenderInfo.m_LODTransition, m_IsSpeedTreeType);
}

namespace FoliageTypeUtilities {

// Every level but the last ends at (1 - height) * maxDistance / 3, and the last at maxDistance.
// With heights 0.6, 0.3 and 0.1 and a maximum of 300, the ends are 40, 70 and 300. For heights
// from 0 to 1 the earlier levels thus end within the first third of the range.
void UpdateDistancesLOD(std::vector<FoliageTypeLODTree>& treeLods, const std::vector<FoliagePrefabLOD>* groupLods,
                        float maxDistance, float /*lodDistance*/, bool isSpeedTree) {
  if (treeLods.empty()) return;
  if (!groupLods || groupLods->empty()) {
    treeLods[0].m_EndDistance = maxDistance;
    return;
  }
  FoliageLog::Assert(groupLods->size() >= treeLods.size(), "Fewer group levels than tree levels");
  const size_t n = treeLods.size();
  for (size_t i = 0; i < n && i < groupLods->size(); ++i) {
    const FoliagePrefabLOD& lod = (*groupLods)[i];
    // The billboard has no entry in treeLods, because building the levels leaves it out. The
    // indices of both lists agree as long as it comes last in the group.
    if (isSpeedTree && lod.m_IsBillboard) continue;
    treeLods[i].m_EndDistance =
        i + 1 == n ? maxDistance : (1.f - lod.m_ScreenRelativeTransitionHeight) * maxDistance / 3.f;
  }
}

void BuildDataPartialEditTime(FoliagePainter& painter, FoliageType& type) {
  // Setting the type to itself recomputes the kind flags that the branches below read.
  type.SetType(type.Type());
  FoliageLog::Assert(static_cast<bool>(type.m_Prefab), "A foliage type needs a template");
  FoliageTypeRuntimeData& data = type.m_RuntimeData;
  // Must exist before the levels are read, as the billboard's data is extracted into it.
  if (type.IsSpeedTreeType() && !data.m_SpeedTreeData) data.m_SpeedTreeData.emplace();
  Scene* scene = painter.scene();
  if (!type.m_Prefab || !scene) return;

  // From here on the copy has to reach DestroyImmediate at the end; an early return in between
  // would leave it in the scene. It is made inactive, which is why the component searches in its
  // children pass true.
  GameObject* root = scene->Instantiate(*type.m_Prefab, Vector3{}, Quaternion::identity());
  root->SetActive(false);
  // Bounds already set on the type are kept; only zero extents cause a measurement.
  if (type.m_Bounds.extents == Vector3{}) type.m_Bounds = TemplateBounds(*root);
  const std::string& prefabName = type.m_Prefab->name();
  // Points at the material slots inside the runtime data, so that later steps can replace
  // materials in place. Once it is filled, the level and material vectors must not be resized, or
  // the pointers would dangle.
  std::vector<std::shared_ptr<Material>*> collected;

  if (!type.IsGrassType()) {
    data.m_LODDataTree.clear();
    auto* group = root->GetComponent<LODGroup>();
    if (!group || group->lodCount() == 0) {
      FoliageLog::w("Detected tree: " + prefabName + kNoLodGroupWarning);
      FoliageTypeLODTree level;
      if (auto* r = root->GetComponentInChildren<MeshRenderer>(true)) TakeMeshLevel(*r, level);
      level.m_EndDistance = type.m_RenderInfo.m_MaxDistance;
      data.m_LODDataTree.push_back(std::move(level));
      // Clearing the remembered group makes UpdateDistancesLOD take its single-level path for this
      // type.
      type.m_PrefabLODs.reset();
    } else {
      std::vector<FoliagePrefabLOD> lods;
      for (const LOD& lod : group->GetLODs()) {
        Renderer* first = FirstRenderer(lod);
        auto* billboard = dynamic_cast<BillboardRenderer*>(first);
        // The billboard is remembered here although it gets no tree level, so a group with three
        // mesh levels and a billboard gives four entries here and three in m_LODDataTree.
        lods.push_back({lod.screenRelativeTransitionHeight, billboard != nullptr});
        if (billboard) {
          if (data.m_SpeedTreeData && billboard->billboard)
            FoliageWindTreeUtilities::ExtractBillboardData(*billboard->billboard, *data.m_SpeedTreeData);
          continue;
        }
        FoliageTypeLODTree level;
        if (first) TakeMeshLevel(*first, level);
        data.m_LODDataTree.push_back(std::move(level));
      }
      // The renderer's batch buffers hold RENDER_MAX_LOD_COUNT levels: more would write past them.
      if (data.m_LODDataTree.size() > static_cast<size_t>(FoliageGlobals::RENDER_MAX_LOD_COUNT)) {
        FoliageLog::w("Foliage type: [" + type.m_Name + kTooManyLodsWarning +
                      std::to_string(FoliageGlobals::RENDER_MAX_LOD_COUNT) + " are used!");
        data.m_LODDataTree.resize(FoliageGlobals::RENDER_MAX_LOD_COUNT);
      }
      // Cuts the remembered list to the same limit but leaves room for a closing billboard. If the
      // limit were 4, five entries ending in a billboard would stay, while five mesh levels would
      // become four. Calling back() relies on the lodCount check above.
      if (lods.size() > static_cast<size_t>(FoliageGlobals::RENDER_MAX_LOD_COUNT) + (lods.back().m_IsBillboard ? 1 : 0))
        lods.resize(FoliageGlobals::RENDER_MAX_LOD_COUNT);
      type.m_PrefabLODs = std::move(lods);
      UpdateDistancesLOD(data.m_LODDataTree, &*type.m_PrefabLODs, type.m_RenderInfo.m_MaxDistance,
                         type.m_RenderInfo.m_LODTransition, type.IsSpeedTreeType());
    }
    for (FoliageTypeLODTree& level : data.m_LODDataTree)
      for (auto& m : level.m_Materials) collected.push_back(&m);
  } else {
    data.m_LODDataGrass = {};
    if (auto* filter = root->GetComponentInChildren<MeshFilter>(true)) data.m_LODDataGrass.m_Mesh = filter->sharedMesh;
    if (auto* r = root->GetComponentInChildren<MeshRenderer>(true)) data.m_LODDataGrass.m_Material = r->sharedMaterial();
    FoliageLog::Assert(data.m_LODDataGrass.m_Mesh && data.m_LODDataGrass.m_Material, "Grass needs a mesh and a material");
    collected.push_back(&data.m_LODDataGrass.m_Material);
  }

  if (type.IsSpeedTreeType() && !collected.empty() && *collected.front()) {
    const Material& first = **collected.front();
    // An unset hue or colour is taken from the template's first material, so that UpdateValues
    // does not later write transparent black over it. m_Color starts as opaque white and so is
    // replaced only if it was zeroed.
    if (IsBlackTransparent(type.m_RenderInfo.m_Hue)) type.m_RenderInfo.m_Hue = first.GetColor("_HueVariation");
    if (IsBlackTransparent(type.m_RenderInfo.m_Color)) type.m_RenderInfo.m_Color = first.GetColor("_Color");
  }
  for (auto* m : collected) EnableInstancing(*m);
  if (type.Type() == EFoliageType::SPEEDTREE_TREE || type.Type() == EFoliageType::SPEEDTREE_TREE_BILLBOARD) {
    for (auto* m : collected) *m = CopyWithShader(*m, painter.GetShaderTreeMaster());
  } else if (type.Type() == EFoliageType::SPEEDTREE_GRASS) {
    data.m_LODDataGrass.m_Material = CopyWithShader(data.m_LODDataGrass.m_Material, painter.GetShaderGrass());
  }
  if (type.IsGrassType() && data.m_LODDataGrass.m_Material)
    data.m_LODDataGrass.m_Material->SetKeyword("VERDIS_DISTANCE_BEND", type.m_EnableBend);
  // The meshes and materials outlive the copy because the runtime data holds them by shared_ptr.
  scene->DestroyImmediate(root);
}

void BuildDataRuntime(FoliagePainter& painter, FoliageType& type, Transform* attachmentPoint) {
  FoliageLog::Assert(!type.IsRuntimeInitialized(), "A type is prepared once");
  FoliageTypeRuntimeData& data = type.m_RuntimeData;
  data.m_TypeMPB.Clear();
  Scene* scene = painter.scene();
  if (type.IsSpeedTreeType() && type.m_Prefab && scene && attachmentPoint) {
    if (!data.m_SpeedTreeData) data.m_SpeedTreeData.emplace();
    GameObject* copy = scene->Instantiate(*type.m_Prefab, attachmentPoint);
    Renderer* driver = nullptr;
    if (auto* group = copy->GetComponent<LODGroup>()) {
      const auto& lods = group->GetLODs();
      // Searches from the last level towards the first, so the driver comes from the coarsest
      // level that is not a billboard.
      for (auto it = lods.rbegin(); it != lods.rend() && !driver; ++it) {
        Renderer* first = FirstRenderer(*it);
        if (first && !dynamic_cast<BillboardRenderer*>(first)) driver = first;
      }
    } else {
      driver = copy->GetComponentInChildren<MeshRenderer>(true);
    }
    if (driver) {
      // The driver stays in the scene, invisible, so the engine keeps its wind values current.
      GameObject* wind = driver->gameObject();
      // The driver must leave the copy before the copy is destroyed below, or it would go with it.
      wind->transform()->SetParent(attachmentPoint, false);
      wind->transform()->SetLocalPosition(Vector3{});
      std::vector<std::shared_ptr<Material>> nulls;
      for (const auto& m : driver->sharedMaterials()) {
        // Copies with the null shader go on the driver alone; the materials used for drawing the
        // type are not touched.
        auto n = CopyWithShader(m, painter.GetShaderNull());
        nulls.push_back(n);
      }
      driver->SetSharedMaterials(std::move(nulls));
      driver->shadowCastingMode = ShadowCastingMode::Off;
      wind->AddComponent<FoliageWindTreeWind>();
      if (auto* filter = wind->GetComponent<MeshFilter>(); filter && filter->sharedMesh) {
        Bounds b = filter->sharedMesh->bounds();
        b.Expand(4.5f);
        // This changes the shared mesh itself, so whatever else uses that mesh sees the larger box
        // as well.
        filter->sharedMesh->SetBounds(b);
      }
      data.m_SpeedTreeData->m_SpeedTreeWindObject = wind;
      data.m_SpeedTreeData->m_SpeedTreeWindObjectMesh = driver;
      // If the driver sits on the copy's root, both are the same object and it has to stay.
      if (wind != copy) scene->Destroy(copy);
    } else {
      scene->Destroy(copy);
    }
  }
  // Set even when no wind object was made: it marks the type as prepared, and the assertion at the
  // top checks it.
  type.SetRuntimeInitialized();
}

}  // namespace FoliageTypeUtilities

namespace FoliageUtilities {

// Starts both corners at the translation, then adds for each matrix entry the smaller product to
// the low corner and the larger to the high one. An entry of -2 with lo 1 and hi 3 gives -2 and
// -6, so the low corner gets -6 and the order holds under rotation and mirroring.
Bounds LocalToWorld(const Bounds& box, const Matrix4x4& m) {
  const Vector3 lo = box.min(), hi = box.max();
  Vector3 outLo = m.GetPosition(), outHi = outLo;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const float a = m(i, j) * lo[j], b = m(i, j) * hi[j];
      outLo[i] += std::min(a, b);
      outHi[i] += std::max(a, b);
    }
  Bounds out;
  out.SetMinMax(outLo, outHi);
  return out;
}

std::int32_t GetStableHashCode(std::string_view text) {
  // UTF-8 to UTF-16 units: the hash is defined over those.
  std::vector<std::uint16_t> units;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = c;
    size_t n = 1;
    // The lead byte gives the sequence length and the top bits of the code point; each following
    // byte adds six more.
    if (c >= 0xF0) cp = c & 0x07u, n = 4;
    else if (c >= 0xE0) cp = c & 0x0Fu, n = 3;
    else if (c >= 0xC0) cp = c & 0x1Fu, n = 2;
    // A sequence cut off by the end of the text becomes one U+FFFD per byte, which keeps the loop
    // below from reading past the end.
    if (i + n > text.size()) n = 1, cp = 0xFFFD;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    i += n;
    // Code points above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
    // and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<std::uint16_t>(cp));
    }
  }
  // Units at even positions feed h1 and those at odd positions h2, and the two are combined at the
  // end. The arithmetic is unsigned because it is meant to wrap on overflow, which is undefined
  // for signed integers. Changing a constant or the order would change the hashes of names already
  // saved.
  std::uint32_t h1 = 352654597u, h2 = 352654597u;
  for (size_t i = 0; i < units.size(); i += 2) {
    h1 = (h1 * 33u) ^ units[i];
    if (i + 1 < units.size()) h2 = (h2 * 33u) ^ units[i + 1];
  }
  return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

}  // namespace FoliageUtilities

}  // namespace Thornvale
