#include "game/content/forest.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "game/content/foliage_world.h"
#include "game/content/grass.h"
#include "game/content/mesh_cache.h"
#include "game/content/meshes.h"
#include "platform/data/content_cache.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/lod_group.h"
#include "platform/render/texture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace Thornvale::Content {

namespace {

constexpr float kTrunkHeight = 8.2f;
constexpr float kBillboardWidth = 4.8f, kBillboardHeight = 9.8f;
constexpr int kBillboardTextureWidth = 64, kBillboardTextureHeight = 128;

// The same surface seen from the other side: from below a tier shows its boughs, not a hole.
// Its normals lean out from the trunk, so the side towards the sun is lit from below too.
std::shared_ptr<Mesh> Flipped(const Mesh& m) {
  auto out = std::make_shared<Mesh>(m.name + "Under");
  std::vector<Vector3> normals;
  for (const Vector3& v : m.vertices()) {
    const Vector3 radial{v.x, 0, v.z};
    normals.push_back((radial.sqrMagnitude() > 1e-6f ? radial.normalized() : Vector3::zero()) + Vector3{0, -0.35f, 0});
  }
  for (Vector3& n : normals) n = n.normalized();
  std::vector<std::uint32_t> idx = m.GetTriangles(0);
  for (size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
  out->SetVertices(m.vertices());
  out->SetNormals(std::move(normals));
  out->SetColors(m.colors());
  out->SetUVs(m.uv());
  out->SetTriangles(std::move(idx));
  return out;
}

// Trunk and tiers in one mesh and one sub-mesh (one draw per batch). Each tier is a cone of
// needles over a darker, shallower cone that rises from its rim to the trunk: under a pine,
// looking up, the trunk climbs through layers of boughs.
std::shared_ptr<Mesh> PineMesh(int level) {
  struct Level {
    int sides, tiers;
  };
  const Level levels[3] = {{12, 5}, {7, 4}, {5, 3}};
  const Level l = levels[std::clamp(level, 0, 2)];
  const Color barkLow{0.30f, 0.20f, 0.12f}, barkHigh{0.42f, 0.30f, 0.18f};
  const Color deep{0.09f, 0.27f, 0.11f}, light{0.20f, 0.46f, 0.20f}, under{0.24f, 0.42f, 0.18f};
  auto mesh = Cylinder("ForestPine" + std::to_string(level), 0.30f, 0.10f, kTrunkHeight, std::max(4, l.sides - 2), barkLow,
                       barkHigh, 0, false);
  for (int t = 0; t < l.tiers; ++t) {
    const float f = l.tiers == 1 ? 0.f : static_cast<float>(t) / static_cast<float>(l.tiers - 1);
    const float y0 = 2.3f + f * 5.0f, radius = 2.4f - f * 1.75f, height = 2.9f - f * 1.1f;
    const Color outer = Color::Lerp(deep, light, 0.2f + f * 0.5f);
    Merge(*mesh, *Cylinder("Tier", radius, 0, height, l.sides, Color::Lerp(deep, under, 0.4f), outer, y0, false));
    // The underside rises a third of the tier towards the trunk, in lighter and darker boughs.
    auto underside = Flipped(*Cylinder("Under", radius * 0.98f, 0.12f, height * 0.34f, l.sides * 3, under,
                                       Color::Lerp(under, barkLow, 0.6f), y0 - 0.02f, false));
    std::vector<Color> colours = underside->colors();
    const auto& v = underside->vertices();
    for (size_t i = 0; i < colours.size() && i < v.size(); ++i) {
      const float bough = 0.5f + 0.5f * std::cos(std::atan2(v[i].z, v[i].x) * static_cast<float>(l.sides) + f * 2);
      const float k = 0.62f + 0.38f * bough;
      colours[i] = {colours[i].r * k, colours[i].g * k, colours[i].b * k, 1};
    }
    underside->SetColors(std::move(colours));
    Merge(*mesh, *underside);
  }
  mesh->RecalculateBounds();
  return mesh;
}

// A pine's silhouette for the far billboard: tiers of needles over a trunk, cut out by alpha.
std::shared_ptr<Texture2D> PineBillboardTexture() {
  const int w = kBillboardTextureWidth, h = kBillboardTextureHeight;
  auto tex = std::make_shared<Texture2D>(w, h, true, Color32{0, 0, 0, 0});
  const Color deep{0.09f, 0.27f, 0.11f}, light{0.22f, 0.46f, 0.20f}, bark{0.34f, 0.23f, 0.14f};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / w * 2 - 1;  // -1..1 across
      const float v = (static_cast<float>(y) + 0.5f) / h;           // 0 at the top row
      const float height = (1 - v) * kBillboardHeight;            // metres above the foot
      Color c{0, 0, 0, 0};
      if (std::fabs(u) * kBillboardWidth * 0.5f < 0.22f && height < kTrunkHeight) c = bark;
      for (int t = 0; t < 5; ++t) {
        const float f = static_cast<float>(t) / 4;
        const float y0 = 2.3f + f * 5.0f, radius = 2.4f - f * 1.75f, th = 2.9f - f * 1.1f;
        const float local = (height - y0) / th;
        if (local < 0 || local > 1) continue;
        if (std::fabs(u) * kBillboardWidth * 0.5f < radius * (1 - local)) {
          c = Color::Lerp(deep, light, std::clamp(0.3f + 0.5f * local - 0.3f * std::fabs(u), 0.f, 1.f));
          c.a = 1;
        }
      }
      // Texture rows run bottom up.
      tex->SetPixel(x, h - 1 - y, c);
    }
  tex->Apply();
  return tex;
}

std::shared_ptr<Mesh> BillboardMesh() {
  auto mesh = std::make_shared<Mesh>("ForestPineBillboard");
  const float hw = kBillboardWidth * 0.5f;
  mesh->SetVertices({{-hw, 0, 0}, {hw, 0, 0}, {hw, kBillboardHeight, 0}, {-hw, kBillboardHeight, 0}});
  mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetColors({Color::white(), Color::white(), Color::white(), Color::white()});
  mesh->SetTriangles({0, 2, 1, 0, 3, 2});
  return mesh;
}

// The pine's three levels and its billboard's image, which take more to make than any other part
// of the forest's set-up, made once and kept in the content cache; the key hashes the code that
// makes them.
struct PineArt {
  std::shared_ptr<Mesh> levels[3];
  std::shared_ptr<Texture2D> billboard;
};

const PineArt& Pine() {
  static const PineArt art = [] {
    PineArt a;
    std::uint64_t key = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
    key = ContentCache::Hash("forest pine", key);
    const MeshList levels = CachedMeshes("meshes", key, 3, [] { return MeshList{PineMesh(0), PineMesh(1), PineMesh(2)}; });
    for (int l = 0; l < 3; ++l) a.levels[l] = levels[static_cast<size_t>(l)];
    a.billboard = std::make_shared<Texture2D>(kBillboardTextureWidth, kBillboardTextureHeight, true, Color32{0, 0, 0, 0});
    const std::span<Color32> pixels = a.billboard->writablePixels();
    if (ContentCache::Load("pine-billboard", key,
                           std::span(reinterpret_cast<std::uint8_t*>(pixels.data()), pixels.size_bytes()))) {
      a.billboard->Apply();
    } else {
      a.billboard = PineBillboardTexture();
      const auto& made = a.billboard->pixels();
      ContentCache::Store("pine-billboard", key,
                          std::span(reinterpret_cast<const std::uint8_t*>(made.data()), made.size() * sizeof(Color32)));
    }
    return a;
  }();
  return art;
}

GameObject* Part(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m) {
  GameObject* go = parent.scene()->CreateGameObject(name, parent.transform());
  go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
  return go;
}

}  // namespace

std::int32_t PineTypeHash() { return GameplayFoliageTypes::kPine; }
std::int32_t MeadowGrassTypeHash() { return GameplayFoliageTypes::kGrass; }

TemplateRef ForestPineTemplate() {
  static const TemplateRef pine = MakeTemplate("Forest Pine", [](GameObject& root) {
    const PineArt& art = Pine();
    static const std::shared_ptr<Mesh> billboard = BillboardMesh();
    static const auto material = [] {
      auto m = Material::Create("Verdis/WindTree_Master", "Pine");
      m->SetEnableInstancing(true);
      return m;
    }();
    static const auto billboardMaterial = [] {
      auto m = Material::Create("Verdis/WindTree_Billboard", "Pine Billboard");
      m->SetMainTexture(Pine().billboard);
      m->SetDoubleSided(true);
      m->SetFloat("_Cutoff", 0.5f);
      return m;
    }();
    auto* trunk = root.AddComponent<CapsuleCollider>();
    trunk->SetRadius(0.35f);
    trunk->SetHeight(6);
    trunk->SetCenter({0, 3, 0});
    // Level ends come out at (1 - height) × distance / 3: near 35 m, 70 m and 100 m, then the
    // billboard out to the type's distance.
    const float heights[4] = {0.67f, 0.34f, 0.06f, 0.01f};
    std::vector<LOD> lods;
    for (int l = 0; l < 3; ++l) {
      GameObject* go = Part(root, "LOD" + std::to_string(l), art.levels[l], material);
      lods.push_back({heights[l], 0.1f, {go->GetComponent<MeshRenderer>()}});
    }
    GameObject* far = Part(root, "LOD3", billboard, billboardMaterial);
    lods.push_back({heights[3], 0.1f, {far->GetComponent<MeshRenderer>()}});
    auto* group = root.AddComponent<LODGroup>();
    group->size = kBillboardHeight;
    group->localReferencePoint = {0, kBillboardHeight * 0.5f, 0};
    group->SetLODs(std::move(lods));
  });
  return pine;
}

TemplateRef PineModelTemplate() {
  static const TemplateRef model = MakeTemplate("Pine Model", [](GameObject& root) {
    static const std::shared_ptr<Mesh> mesh = Pine().levels[0];
    static const auto material = Material::Create("Thornvale/Lit", "Pine");
    Part(root, "Pine", mesh, material);
  });
  return model;
}

TemplateRef MeadowGrassTemplate() {
  static const TemplateRef grass = MakeTemplate("Meadow Grass", [](GameObject& root) {
    static const std::shared_ptr<Mesh> mesh = GrassClumpMesh(7, 0);
    static const auto material = [] {
      auto m = Material::Create("Verdis/WindTree_Grass", "Meadow Grass");
      m->SetDoubleSided(true);  // blades are single sheets
      m->SetEnableInstancing(true);
      return m;
    }();
    root.AddComponent<MeshFilter>()->sharedMesh = mesh;
    root.AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  });
  return grass;
}

std::shared_ptr<FoliageType> PineType() {
  auto type = std::make_shared<FoliageType>();
  type->m_Hash = PineTypeHash();
  type->m_Name = kPineTypeName;
  type->SetType(EFoliageType::OTHER_TREE);
  type->m_Prefab = ForestPineTemplate();
  // The whole 400 m world can be seen across; past 100 m pines are billboards.
  type->m_RenderInfo.m_MaxDistance = 320;
  type->m_RenderInfo.m_CastShadow = true;
  type->m_EnableCollision = true;
  return type;
}

std::shared_ptr<FoliageType> MeadowGrassType() {
  auto type = std::make_shared<FoliageType>();
  type->m_Hash = MeadowGrassTypeHash();
  type->m_Name = kMeadowGrassTypeName;
  type->SetType(EFoliageType::OTHER_GRASS);
  type->SetRenderType(EFoliageRenderType::INSTANCED_INDIRECT);
  type->m_Prefab = MeadowGrassTemplate();
  // Grass thins out over its last metres and is gone at 70 m; the ground's own colour carries the
  // meadow beyond. No shadows: a million blades would cost more than they show.
  type->m_RenderInfo.m_MaxDistance = 70;
  type->m_RenderInfo.m_CastShadow = false;
  type->m_EnableBend = true;
  type->m_BendDistance = 1.2f;
  type->m_BendPower = 1.5f;
  return type;
}

}  // namespace Thornvale::Content
