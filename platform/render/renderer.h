#pragma once
// Components that draw: a MeshFilter holds the mesh, a MeshRenderer draws it with one material
// per sub-mesh. A renderer is drawn while it is enabled and its object is active.
#include <memory>
#include <vector>

#include "platform/math/geometry.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace Thornvale {

enum class ShadowCastingMode : std::uint8_t { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage : std::uint8_t { Off, BlendProbes };

class Renderer : public Component {
 public:
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
  int sortingOrder = 0;

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_Materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { m_Materials = std::move(materials); m_OwnsMaterials.assign(m_Materials.size(), false); }
  std::shared_ptr<Material> sharedMaterial() const { return m_Materials.empty() ? nullptr : m_Materials[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material, made on first use (changes touch only it).
  std::shared_ptr<Material> material();
  std::vector<std::shared_ptr<Material>> materials();

  void SetPropertyBlock(const MaterialPropertyBlock& block) { m_Block = block; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_Block; }
  const MaterialPropertyBlock& propertyBlock() const { return m_Block; }
  bool HasPropertyBlock() const { return !m_Block.isEmpty(); }

  // World-space bounds of what is drawn.
  virtual Bounds bounds() const = 0;
  // Drawn by some camera in the last frame.
  bool isVisible() const { return m_Visible; }
  // Set by the renderer each frame from its level-of-detail group: 1 drawn fully, 0 faded out.
  float lodFade() const { return m_LodFade; }

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<Renderer*>& allRenderers();

 private:
  friend class RenderSystem;
  std::vector<std::shared_ptr<Material>> m_Materials;
  std::vector<bool> m_OwnsMaterials;
  MaterialPropertyBlock m_Block;
  bool m_Visible = false;
  float m_LodFade = 1;
  bool m_LodCulled = false;  // hidden by its level-of-detail group this frame
  int m_LodFrame = -1;
};

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  const std::shared_ptr<Mesh>& mesh() const { return sharedMesh; }
};

class MeshRenderer : public Renderer {
 public:
  // The mesh of the MeshFilter on the same object (null without one).
  Mesh* mesh() const;
  Bounds bounds() const override;

 private:
  // The world box of the last call, kept while the mesh, its box and every transform up the
  // chain (the same ones, at the same versions) are as they were: the render walk asks for every
  // renderer's box each frame, and most of the world stands still. A chain deeper than this is
  // worked out every time.
  static constexpr int kBoundsChainDepth = 8;
  struct BoundsCache {
    const Mesh* mesh = nullptr;
    Bounds local{}, world{};
    int depth = -1;  // -1: nothing kept
    const Transform* chain[kBoundsChainDepth] = {};
    unsigned versions[kBoundsChainDepth] = {};
  };
  mutable BoundsCache m_BoundsCache;
};

// A quad that always faces the camera (distant trees, sprites in the world).
struct BillboardAsset {
  float width = 1, height = 1, bottom = 0;
  std::vector<Vector4> imageTexCoords;  // (u, v, w, h) per image; negative h marks a rotated image
  std::shared_ptr<Material> material;
};

class BillboardRenderer : public Renderer {
 public:
  std::shared_ptr<BillboardAsset> billboard;
  Bounds bounds() const override;
};

// A strip of line segments in world space (or the object's space).
class LineRenderer : public Renderer {
 public:
  std::vector<Vector3> positions;
  float startWidth = 0.05f, endWidth = 0.05f;
  Color startColor = Color::white(), endColor = Color::white();
  bool useWorldSpace = true;
  bool loop = false;
  Bounds bounds() const override;
};

}  // namespace Thornvale
