#pragma once
// SpeedTree billboards and wind: the billboard images' corner coordinates, the material and the
// per-cell billboard meshes built from them, and the marker of wind-driver objects.
#include <cstdint>
#include <memory>
#include <vector>

#include "foliage/foliage_instance.h"
#include "foliage/foliage_type.h"
#include "platform/scene/component.h"

namespace Thornvale {

class FoliageWindTreeWind final : public Component {
 public:
  void OnDisable() override;
};

namespace FoliageWindTreeUtilities {

// The quad every billboard is made of.
inline constexpr Vector3 kQuadVertices[4] = {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}};
inline constexpr std::uint32_t kQuadTriangles[6] = {0, 1, 2, 1, 0, 3};
inline constexpr Vector3 kQuadNormal{0, 0, -1};
inline constexpr Vector4 kQuadTangent{1, 0, 0, -1};

// The U and V corners of the first 8 images, the size, the renderer's asset and the material.
void ExtractBillboardData(const BillboardAsset& billboard, FoliageTypeSpeedTreeData& data);
std::shared_ptr<Material> GenerateBillboardMaterial(FoliageTypeSpeedTreeData& data);
// "_Size", "_UVVert_U", "_UVVert_V", "_UVHorz_U" and "_UVHorz_V" of the billboard material.
void PushBillboardValues(const FoliageTypeSpeedTreeData& data, Material& material);
// One mesh of billboard quads for the trees of a cell, a child of `owner` named
// "MeshCell[<cell hash>_<template name>]" (an authoring tool).
GameObject* GenerateBillboards(const Bounds& bounds, std::int32_t cellHash, GameObject& owner,
                               const std::vector<FoliageInstance>& trees, const FoliageType& type, bool addLodGroup,
                               float screenFadeSize, bool animatedCrossFade);
void DestroyBillboards(GameObject& owner, std::int32_t cellHash, const FoliageType& type);

}  // namespace FoliageWindTreeUtilities

}  // namespace Thornvale
