#pragma once
// One kind of grass or tree the scene's painter knows: its template, render settings and the
// render data prepared from the template (meshes, materials and end distances per level of
// detail, the type's own property block, the wind and billboard data of SpeedTree kinds).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foliage/foliage_globals.h"
#include "platform/math/color.h"
#include "platform/math/geometry.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace Thornvale {

class GameObject;
class Transform;
class FoliagePainter;

struct FoliageTypeRenderInfo {
  float m_MaxDistance = 100;
  float m_LODTransition = 0;  // carried, not used
  bool m_CastShadow = true;
  Color m_Hue{0, 0, 0, 0};
  Color m_Color{1, 1, 1, 1};
};

struct FoliageTypeLODTree {
  float m_EndDistance = 0;  // this level is drawn below this camera distance
  std::vector<std::shared_ptr<Material>> m_Materials;  // one per sub-mesh
  std::shared_ptr<Mesh> m_Mesh;
};

struct FoliageTypeLODGrass {
  std::shared_ptr<Material> m_Material;
  std::shared_ptr<Mesh> m_Mesh;
};

struct FoliageTypeSpeedTreeData {
  Ref<GameObject> m_SpeedTreeWindObject;
  Ref<Renderer> m_SpeedTreeWindObjectMesh;
  Vector4 m_Size;  // billboard width, height, bottom, 1
  std::array<Vector4, 8> m_VertBillboardU{}, m_VertBillboardV{};
  std::shared_ptr<BillboardAsset> m_BillboardRenderer;
  std::shared_ptr<Material> m_BillboardMaterial;
};

// A level of the template's level-of-detail group as the type remembers it: where it hands over
// and whether it is the imported billboard.
struct FoliagePrefabLOD {
  float m_ScreenRelativeTransitionHeight = 0;
  bool m_IsBillboard = false;
};

struct FoliageTypeRuntimeData {
  std::vector<FoliageTypeLODTree> m_LODDataTree;
  FoliageTypeLODGrass m_LODDataGrass;
  MaterialPropertyBlock m_TypeMPB;
  std::optional<FoliageTypeSpeedTreeData> m_SpeedTreeData;

  // The wind-driver renderer's current values into the type's block.
  void CopyBlock();
};

class FoliageType {
 public:
  std::int32_t m_Hash = 0;
  std::string m_Name;
  FoliageTypeRuntimeData m_RuntimeData;
  Bounds m_Bounds;  // of the template in its own space
  TemplateRef m_Prefab;
  FoliageTypeRenderInfo m_RenderInfo;
  bool m_EnableCollision = false;
  bool m_EnableBend = false;
  float m_BendDistance = 1.f;
  float m_BendPower = 2.f;
  // The template's level-of-detail group, read when the type is prepared; none without one.
  std::optional<std::vector<FoliagePrefabLOD>> m_PrefabLODs;

  EFoliageType Type() const { return m_Type; }
  void SetType(EFoliageType type);
  EFoliageRenderType RenderType() const { return m_RenderType; }
  void SetRenderType(EFoliageRenderType type);
  bool RenderIndirect() const { return m_RenderIndirect; }
  bool IsGrassType() const { return m_IsGrassType; }
  bool IsSpeedTreeType() const { return m_IsSpeedTreeType; }
  bool IsRuntimeInitialized() const { return m_RuntimeDataCreated; }
  void SetRuntimeInitialized() { m_RuntimeDataCreated = true; }

  // Pushes colours and distances into the materials and the level-of-detail end distances.
  void UpdateValues();
  void CopyBlock() { m_RuntimeData.CopyBlock(); }

  static constexpr const char* kRenderTypeChangedWarning =
      "Changed render type from 'INSTANCED_INDIRECT' to 'INSTANCED' since we changed a type!";

 private:
  EFoliageType m_Type = EFoliageType::OTHER_TREE;
  bool m_IsGrassType = false;
  bool m_IsSpeedTreeType = false;
  EFoliageRenderType m_RenderType = EFoliageRenderType::INSTANCED;
  bool m_RenderIndirect = false;
  bool m_RuntimeDataCreated = false;
};

namespace FoliageTypeUtilities {

// End distances of the tree levels from the template's levels (none: the first level ends at the
// type's maximum). `lodDistance` is accepted and not used.
void UpdateDistancesLOD(std::vector<FoliageTypeLODTree>& treeLods, const std::vector<FoliagePrefabLOD>* groupLods,
                        float maxDistance, float lodDistance, bool isSpeedTree);
// Fills the type's render data from its template (what the authoring tool does once; the game
// does it when the scene is built). The template is built once under `scratchParent`'s scene and
// taken apart again.
void BuildDataPartialEditTime(FoliagePainter& painter, FoliageType& type);
// Once per type before the first frame: the property block, and the wind object of SpeedTree
// kinds under `attachmentPoint`.
void BuildDataRuntime(FoliagePainter& painter, FoliageType& type, Transform* attachmentPoint);

inline constexpr const char* kNoLodGroupWarning = " without a lod group. Are you sure that you require a tree for this?";
inline constexpr const char* kTooManyLodsWarning = "] has more levels of detail than can be drawn; only the first ";

}  // namespace FoliageTypeUtilities

namespace FoliageUtilities {

// World box of a local box under a transformation (Arvo's method).
Bounds LocalToWorld(const Bounds& box, const Matrix4x4& m);
// A hash of a text that is the same on every run and platform (over its UTF-16 units), for
// naming types in files.
std::int32_t GetStableHashCode(std::string_view text);

}  // namespace FoliageUtilities

}  // namespace Thornvale
