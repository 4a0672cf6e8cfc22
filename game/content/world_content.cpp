/*
 * Makes a world from its settings and puts it into a scene. BuildWorld leads: it gets the terrain
 * through GenerateTerrain, which tries the cache before MakeTerrain, then places water, rocks,
 * lights and sound on it and sets the global render settings. Placement works in normalised 0 to 1
 * map coordinates, scaled by the world size and shifted by the terrain's origin at the end. Random
 * numbers come from generators seeded by the world seed plus an offset, so adding or reordering a
 * draw changes everything drawn after it from the same generator.
 */
#include "game/content/world_content.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "game/content/mesh_cache.h"
#include "game/content/meshes.h"
#include "game/content/sounds.h"
#include "game/content/terrain_cache.h"
#include "platform/data/content_cache.h"
#include "platform/audio/audio_source.h"
#include "platform/math/mathf.h"
#include "platform/render/light.h"
#include "platform/render/lod_group.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain_renderer.h"
#include "player/interaction/falling_tree.h"

namespace Thornvale::Content {

namespace {

// Sums octaves of noise, each at half the strength of the one before. Dividing by the total weight
// (0.875 for three octaves) keeps the range the same for any octave count; `octaves` must be at
// least 1 or this divides 0 by 0.
float Fbm(float x, float y, int octaves) {
  float sum = 0, amp = 0.5f, freq = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += Mathf::PerlinNoise(x * freq, y * freq) * amp;
    norm += amp;
    amp *= 0.5f;
    // Perlin noise has the same value at every whole coordinate. A factor of exactly 2 would line
    // those points up across octaves and show as a grid.
    freq *= 2.03f;
  }
  return sum / norm;
}

std::shared_ptr<Material> VertexColoured(const std::string& name, bool cutout = false) {
  return Material::Create(cutout ? "Thornvale/LitCutout" : "Thornvale/Lit", name);
}

// The part becomes a child of `parent` in the same scene. Mesh and material are shared, not
// copied, so a change to either shows on every object using it.
GameObject* MeshPart(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                     std::shared_ptr<Material> material) {
  Scene* scene = parent.scene();
  GameObject* go = scene->CreateGameObject(name, parent.transform());
  go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return go;
}

}  // namespace

std::shared_ptr<Texture2D> GroundTexture(const std::string& layer, std::uint64_t seed) {
  struct Look {
    Color a, b;
    float scale;
  };
  // Any name other than the first three gets the sand colours. `scale` is how many noise cells
  // span the tile, so a larger one gives finer detail.
  Look look = layer == "Grass"  ? Look{{0.22f, 0.42f, 0.13f}, {0.36f, 0.55f, 0.20f}, 6}
              : layer == "Dirt" ? Look{{0.33f, 0.24f, 0.15f}, {0.45f, 0.34f, 0.22f}, 8}
              : layer == "Rock" ? Look{{0.38f, 0.37f, 0.36f}, {0.58f, 0.57f, 0.55f}, 4}
                                : Look{{0.76f, 0.69f, 0.50f}, {0.86f, 0.80f, 0.62f}, 10};
  const int n = 64;
  auto tex = std::make_shared<Texture2D>(n, n);
  tex->name = layer;
  // Mixing in the layer's name gives each ground its own patch of noise under one world seed.
  Random random(seed ^ std::hash<std::string>{}(layer));
  float ox = random.Range(0.f, 50.f), oy = random.Range(0.f, 50.f);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Noise that tiles: the same pattern sampled around a torus-like wrap.
      float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      float t = Fbm(ox + u * look.scale, oy + v * look.scale, 3);
      float tw = Fbm(ox + (u - 1) * look.scale, oy + v * look.scale, 3);
      float th = Fbm(ox + u * look.scale, oy + (v - 1) * look.scale, 3);
      float twh = Fbm(ox + (u - 1) * look.scale, oy + (v - 1) * look.scale, 3);
      // The weights shift from the plain sample to the one shifted back by a whole tile. At u = 0
      // only `t` counts, and as u nears 1 only `tw` does, which by then samples the same spot as
      // `t` at u = 0, so opposite edges meet. The same holds for v.
      float k = (t * (1 - u) + tw * u) * (1 - v) + (th * (1 - u) + twh * u) * v;
      float speck = random.Value() * 0.12f;
      // Stretches the middle of the noise over the whole colour range: 0.3 gives the first colour
      // and 0.7 the second, before the speckle adds up to 0.12.
      Color c = Color::Lerp(look.a, look.b, std::clamp((k - 0.3f) * 2.5f + speck, 0.f, 1.f));
      tex->SetPixel(x, y, c);
    }
  return tex;
}

namespace {
// Works in a fixed order: heights, then the splat map, then trees, because the later steps read
// height and slope back from the terrain. One generator serves the noise offsets and the trees, so
// a draw added before the trees would move them all.
std::shared_ptr<TerrainData> MakeTerrain(const WorldSettings& s, std::vector<TreePrototype> prototypes) {
  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(s.resolution);
  data->SetSize({s.size, s.maxHeight, s.size});
  Random random(s.seed);
  const float ox = random.Range(0.f, 1000.f), oy = random.Range(0.f, 1000.f);
  const int res = s.resolution;
  std::vector<float> h(static_cast<size_t>(res) * res);
  for (int y = 0; y < res; ++y)
    for (int x = 0; x < res; ++x) {
      // Dividing by res - 1 puts the first and last samples exactly on the borders. With 129
      // samples over 400 m they are 3.125 m apart.
      float u = static_cast<float>(x) / (res - 1), v = static_cast<float>(y) / (res - 1);
      float hills = Fbm(ox + u * 4, oy + v * 4, 5);
      // The power flattens low ground more than peaks. Noise of 0.5 gives about 0.30, or 13.6 m at
      // a maximum height of 45.
      float height = 0.12f + std::pow(hills, 1.6f) * 0.55f;
      // Rising rims keep the player inside the world.
      float edge = std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 2;
      // `edge` is 0 in the middle and 1 on the border, measured as a square. The rise begins at
      // 0.8, which is 40 m from the border of a 400 m world, and adds up to 0.35 of the maximum
      // height.
      height += Mathf::SmoothStep(0, 1, (edge - 0.8f) / 0.2f) * 0.35f;
      // The lake: a smooth basin below the water level.
      float d = Vector2::Distance({u, v}, s.lakeCentre) / s.lakeRadius;
      if (d < 1.6f) {
        float basin = s.waterLevel - 0.035f;
        // `d` counts in lake radii. The bed is level out to 0.6 and the natural height returns at
        // 1.6, the same limit as the test above, so no step shows at the edge. Halfway, at 1.1,
        // the ground lies midway between the two.
        float t = Mathf::SmoothStep(0, 1, (d - 0.6f) / 1.0f);
        height = basin + (height - basin) * t;
      }
      // A flat clearing where the player starts.
      float c = Vector2::Distance({u, v}, {0.5f, 0.45f}) / 0.06f;
      // Runs after the lake so that the clearing wins where they overlap. In a 400 m world the
      // ground is nearly level within 12 m of the centre and fades back to the hills by 36 m.
      if (c < 1.5f) height = Mathf::Lerp(0.16f + hills * 0.05f, height, Mathf::SmoothStep(0, 1, c - 0.5f));
      h[static_cast<size_t>(y) * res + x] = std::clamp(height, 0.f, 1.f);
    }
  // The height and slope queries below depend on this having been done.
  data->SetHeights(0, 0, res, res, h);

  std::vector<TerrainLayer> layers;
  // The order is fixed: the splat map below writes grass, dirt, rock and sand to channels 0 to 3.
  for (const char* name : {"Grass", "Dirt", "Rock", "Sand"}) {
    TerrainLayer l;
    l.name = name;
    l.diffuseTexture = GroundTexture(name, s.seed);
    l.tileSize = {6, 6};
    layers.push_back(l);
  }
  data->SetTerrainLayers(layers);
  const int ar = 128;
  data->SetAlphamapResolution(ar);
  AlphaMap map(ar, ar, 4);
  for (int y = 0; y < ar; ++y)
    for (int x = 0; x < ar; ++x) {
      // Samples the middle of each splat cell, unlike the heights, which lie on the cell corners.
      float u = (x + 0.5f) / ar, v = (y + 0.5f) / ar;
      float height = data->GetInterpolatedHeight(u, v) / s.maxHeight;
      float steep = data->GetSteepness(u, v);
      float rock = Mathf::SmoothStep(0, 1, (steep - 24) / 12);
      // Full at the waterline and gone 0.02 above it, so at water level 0.10 a height of 0.11 gets
      // half. Each ground takes its share only from what the earlier ones left, and grass takes
      // the rest, so the four weights add up to 1.
      float sand = (1 - rock) * Mathf::SmoothStep(0, 1, (s.waterLevel + 0.02f - height) / 0.02f);
      float patch = Fbm(ox + u * 14, oy + v * 14, 2);
      float dirt = (1 - rock - sand) * Mathf::SmoothStep(0, 1, (patch - 0.55f) / 0.1f);
      float grass = std::max(0.f, 1 - rock - sand - dirt);
      map(y, x, 0) = grass;
      map(y, x, 1) = dirt;
      map(y, x, 2) = rock;
      map(y, x, 3) = sand;
    }
  data->SetAlphamaps(0, 0, map);

  // Trees on gentle, dry ground, kept out of the clearing.
  data->SetTreePrototypes(std::move(prototypes));
  std::vector<TreeInstance> trees;
  // At most 20 tries per wanted tree, 10,000 for 500. A world with little suitable ground ends up
  // with fewer trees instead of looping forever.
  for (int tries = 0; static_cast<int>(trees.size()) < s.trees && tries < s.trees * 20; ++tries) {
    float u = random.Range(0.08f, 0.92f), v = random.Range(0.08f, 0.92f);
    float height = data->GetInterpolatedHeight(u, v) / s.maxHeight;
    // The same 0.02 margin as the sand keeps trees off the beach, and the slope limit of 22 stops
    // just short of 24, where rock begins to show.
    if (height < s.waterLevel + 0.02f || data->GetSteepness(u, v) > 22) continue;
    if (Vector2::Distance({u, v}, {0.5f, 0.45f}) < 0.05f) continue;
    // Woods grow in patches.
    if (Fbm(ox + 50 + u * 6, oy + v * 6, 2) < 0.45f) continue;
    TreeInstance t;
    // All three coordinates are normalised; `height` was already divided by the maximum height.
    t.position = {u, height, v};
    t.heightScale = random.Range(0.8f, 1.3f);
    // Width follows height, so a tall tree is also broad and none looks stretched.
    t.widthScale = t.heightScale * random.Range(0.85f, 1.1f);
    // A full turn in radians.
    t.rotation = random.Range(0.f, 6.2831853f);
    trees.push_back(t);
  }
  data->SetTreeInstances(std::move(trees));
  return data;
}
}  // namespace

// Made once and kept in the content cache: the key hashes the generating code and every setting.
namespace {
// Chains every value into one hash. A setting that MakeTerrain starts to read must be added here,
// or a terrain made with its old value would be served. `rocks` is absent because BuildWorld
// places the rocks after the terrain is loaded.
std::uint64_t TerrainKey(const WorldSettings& s) {
  std::uint64_t key = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
  key = ContentCache::Hash("terrain", key);
  auto add = [&key](const auto& v) {
    key = ContentCache::Hash(std::span(reinterpret_cast<const std::uint8_t*>(&v), sizeof v), key);
  };
  // Members go in one by one, which keeps any padding bytes of the struct, whose content is
  // undefined, out of the key.
  add(s.seed), add(s.size), add(s.maxHeight), add(s.resolution), add(s.trees), add(s.lakeCentre.x), add(s.lakeCentre.y);
  add(s.lakeRadius), add(s.waterLevel);
  return key;
}
}  // namespace

std::shared_ptr<TerrainData> GenerateTerrain(const WorldSettings& s) {
  const std::uint64_t key = TerrainKey(s);
  std::vector<TreePrototype> prototypes{{TreeTemplate(s.seed)}};
  // The prototypes are passed as a copy, since a miss still needs them for making the terrain.
  if (auto cached = LoadCachedTerrain(key, prototypes)) return cached;
  auto data = MakeTerrain(s, std::move(prototypes));
  StoreCachedTerrain(key, *data);
  return data;
}

TemplateRef TreeTemplate(std::uint64_t seed) {
  return MakeTemplate("Pine", [seed](GameObject& root) {
    Random random(seed + 17);
    // Static, so every tree shares the two materials.
    static auto bark = VertexColoured("Bark");
    static auto needles = VertexColoured("Needles");
    const Color barkLow{0.30f, 0.20f, 0.12f}, barkHigh{0.40f, 0.28f, 0.17f};
    const Color deep{0.10f, 0.30f, 0.12f}, light{0.20f, 0.46f, 0.20f};
    // Level 0: a round trunk and four tiers of needles; level 1: fewer sides and tiers; level 2:
    // a box trunk and one cone.
    struct Level {
      int sides, tiers;
    } levels[3] = {{10, 4}, {6, 3}, {4, 1}};
    std::vector<LOD> lods;
    const float heights[3] = {0.25f, 0.07f, 0.012f};
    for (int l = 0; l < 3; ++l) {
      GameObject* lodRoot = root.scene()->CreateGameObject("LOD" + std::to_string(l), root.transform());
      // Closed underneath, so a felled pine lying on its side shows no hollow cones.
      auto trunk = Cylinder("PineTrunk" + std::to_string(l), 0.28f, 0.16f, 3.2f, levels[l].sides, barkLow, barkHigh, 0,
                            true);
      auto crown = std::make_shared<Mesh>("PineCrown" + std::to_string(l));
      for (int t = 0; t < levels[l].tiers; ++t) {
        // Runs from 0 at the lowest tier to 1 at the top one; a single tier gets 0, which avoids
        // dividing by zero.
        float f = levels[l].tiers == 1 ? 0.f : static_cast<float>(t) / (levels[l].tiers - 1);
        // With four tiers the bases sit at 2.0, 3.4, 4.8 and 6.2. The lowest cone reaches up to
        // 5.4, so each tier overlaps the next and hides the gaps. The top one ends at 8.4.
        float y0 = 2.0f + f * 4.2f, radius = 2.3f - f * 1.5f, height = 3.4f - f * 1.2f;
        if (levels[l].tiers == 1) {
          // The lone cone of the farthest level stands in for all the tiers, from 1.8 up to 9.3,
          // to keep a similar outline.
          y0 = 1.8f;
          radius = 2.2f;
          height = 7.5f;
        }
        auto cone = Cylinder("Tier", radius, 0, height, levels[l].sides + 2, Color::Lerp(deep, light, f * 0.5f),
                             Color::Lerp(deep, light, 0.6f + f * 0.4f), y0, true);
        // All tiers go into one mesh, so the crown needs a single renderer per level.
        Merge(*crown, *cone);
      }
      crown->RecalculateBounds();
      GameObject* trunkGo = MeshPart(*lodRoot, "Trunk", trunk, bark);
      GameObject* crownGo = MeshPart(*lodRoot, "Crown", crown, needles);
      lods.push_back({heights[l], 0.2f, {trunkGo->GetComponent<MeshRenderer>(), crownGo->GetComponent<MeshRenderer>()}});
    }
    auto* group = root.AddComponent<LODGroup>();
    group->fadeMode = LODFadeMode::CrossFade;
    // Size and centre describe a tree about 9 units tall standing on its root; they need to follow
    // any change to the tier heights.
    group->size = 9;
    group->localReferencePoint = {0, 4.5f, 0};
    group->SetLODs(std::move(lods));
    (void)random;
  });
}

TemplateRef StumpTemplate() {
  return MakeTemplate("Stump", [](GameObject& root) {
    root.SetTag(kStumpTag);
    static auto bark = VertexColoured("Bark");
    // Built on first use and shared by every stump.
    static auto mesh = [] {
      auto m = Cylinder("StumpBark", 0.30f, 0.28f, 0.42f, 10, {0.30f, 0.20f, 0.12f}, {0.38f, 0.27f, 0.16f});
      // The fresh cut: pale wood with a darker ring.
      Merge(*m, *Cylinder("StumpCut", 0.275f, 0.275f, 0.015f, 10, {0.62f, 0.48f, 0.30f}, {0.80f, 0.66f, 0.44f}, 0.42f));
      m->RecalculateBounds();
      return m;
    }();
    MeshPart(root, "Stump", mesh, bark);
  });
}

TemplateRef FallingPineTemplate() {
  static TemplateRef stump = StumpTemplate();
  return MakeTemplate("Felled Pine", [](GameObject& root) {
    auto* fall = root.AddComponent<FallingTree>();
    fall->m_Stump = stump;
    // Equals the height of the bark in StumpTemplate; change the two together.
    fall->m_CutHeight = 0.42f;
  });
}

TemplateRef RockTemplate(std::uint64_t seed) {
  // Every rock of a world has the one shape of its seed (each is turned and sized on its own), so
  // the shape is made for the first copy and the others share it.
  auto shape = std::make_shared<std::shared_ptr<Mesh>>();
  // The lambda captures a pointer to a slot, so all copies of it see the mesh once the first one
  // fills it. A static would not do here, as it would give rocks of different seeds the same
  // shape.
  return MakeTemplate("Rock", [seed, shape](GameObject& root) {
    static auto stone = VertexColoured("Stone");
    if (!*shape) {
      Random random(seed + 31);
      *shape = Blob("Rock", 1.f, 7, 10, 0.25f, 0.7f, {0.50f, 0.49f, 0.47f}, random);
    }
    root.AddComponent<MeshFilter>()->sharedMesh = *shape;
    root.AddComponent<MeshRenderer>()->SetSharedMaterial(stone);
  });
}

std::shared_ptr<Material> SkyMaterial() {
  auto sky = Material::Create("Thornvale/Sky", "Sky");
  sky->SetFloat("_Blend", 0);
  sky->SetColor("_DayTop", {0.22f, 0.45f, 0.85f});
  sky->SetColor("_DayHorizon", {0.70f, 0.80f, 0.92f});
  sky->SetColor("_NightTop", {0.01f, 0.015f, 0.05f});
  sky->SetColor("_NightHorizon", {0.05f, 0.07f, 0.13f});
  sky->SetColor("_GroundColor", {0.28f, 0.30f, 0.26f});
  return sky;
}

// Scales its own copy, so the terrain keeps its normalised heights. A stored 0.5 becomes 22.5 at a
// height of 45.
std::shared_ptr<const TerrainHeights> HeightsOf(const TerrainData& data) {
  auto h = std::make_shared<TerrainHeights>();
  h->resolutionX = h->resolutionZ = data.heightmapResolution();
  h->size = data.size();
  h->heights = data.heights();
  for (float& v : h->heights) v *= data.size().y;
  return h;
}

World BuildWorld(Scene& scene, const WorldSettings& s) {
  World w;
  // A generator apart from the terrain's, so the rocks land in the same places whether the terrain
  // was made or came from the cache.
  Random random(s.seed + 5);
  w.data = GenerateTerrain(s);
  // The chunk meshes of its first draw come with the terrain from the cache (the key covers the
  // code that builds them): reading them is a fraction of building them.
  w.data->SetChunkMeshes(CachedMeshes("terrain-chunks", TerrainKey(s), TerrainRenderer::ChunkCount(*w.data),
                                      [&] { return TerrainRenderer::BuildChunkMeshes(*w.data); }));
  w.terrainObject = scene.CreateGameObject("Terrain");
  // Centres the world on the origin: a 400 m terrain runs from -200 to 200 on both axes. `origin`
  // is read after this.
  w.terrainObject->transform()->SetPosition({-s.size / 2, 0, -s.size / 2});
  w.terrain = w.terrainObject->AddComponent<Terrain>();
  w.terrain->terrainData = w.data;
  w.terrain->treeDistance = 350;
  const Vector3 origin = w.terrainObject->transform()->position();

  // The lake's water: a flat disc just above the basin, drawn see-through.
  w.waterHeight = s.waterLevel * s.maxHeight;
  w.water = scene.CreateGameObject("Water");
  auto water = Material::Create("Thornvale/Water", "Water");
  water->SetColor(Color(0.16f, 0.34f, 0.46f, 0.78f));
  // The disc is 1.3 lake radii wide from its centre, 57.2 m by default. There the bank has already
  // risen above the water, so the rim of the disc stays hidden in the ground.
  auto disc = Cylinder("WaterSurface", s.lakeRadius * s.size * 1.3f, s.lakeRadius * s.size * 1.3f, 0.001f, 48,
                       Color::white(), Color::white());
  w.water->AddComponent<MeshFilter>()->sharedMesh = disc;
  w.water->AddComponent<MeshRenderer>()->SetSharedMaterial(water);
  w.water->transform()->SetPosition(origin + Vector3(s.lakeCentre.x * s.size, w.waterHeight, s.lakeCentre.y * s.size));

  // Rocks on the slopes and in the open.
  TemplateRef rock = RockTemplate(s.seed);
  for (int i = 0; i < s.rocks; ++i) {
    float u = random.Range(0.1f, 0.9f), v = random.Range(0.1f, 0.9f);
    float height = w.data->GetInterpolatedHeight(u, v);
    // Skipped spots are not retried, so `rocks` is an upper limit.
    if (height < w.waterHeight + 0.3f) continue;
    // Sunk by 0.2 so that no gap shows beneath a rock on sloping ground.
    Vector3 at = origin + Vector3(u * s.size, height - 0.2f, v * s.size);
    GameObject* r = scene.Instantiate(*rock, at, Quaternion::Euler(0, random.Range(0.f, 360.f), 0));
    float k = random.Range(0.5f, 1.6f);
    // Values in braces are evaluated left to right, which fixes the order of the two draws; as
    // plain function arguments their order would be open.
    r->transform()->SetLocalScale({k * random.Range(0.9f, 1.4f), k, k * random.Range(0.9f, 1.4f)});
    w.rocks.push_back(r);
  }

  // Sun and moon; the time of day turns them and sets their strength.
  w.sun = scene.CreateGameObject("Sun");
  auto* sun = w.sun->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->color = {1.0f, 0.95f, 0.85f};
  sun->intensity = 1.1f;
  sun->shadows = LightShadows::Soft;
  sun->shadowStrength = 0.7f;
  w.sun->transform()->SetEulerAngles({42, 35, 0});
  w.moon = scene.CreateGameObject("Moon");
  auto* moon = w.moon->AddComponent<Light>();
  moon->type = LightType::Directional;
  moon->color = {0.55f, 0.62f, 0.85f};
  // The world opens in daylight, so the moon starts dark and switched off, pitched opposite to the
  // sun.
  moon->intensity = 0;
  moon->SetEnabled(false);
  w.moon->transform()->SetEulerAngles({-42, 35, 0});
  // The render settings are global: building another world replaces them, and this pointer refers
  // to a light that belongs to the scene.
  RenderSettings::sun = sun;

  w.sky = SkyMaterial();
  RenderSettings::skybox = w.sky;
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::ExponentialSquared;
  // By the squared exponential formula about 82% of an object's colour is left at 100 m and about
  // 8% at 350, the tree distance, so trees vanish into the fog rather than pop out.
  RenderSettings::fogDensity = 0.0045f;
  RenderSettings::fogColor = {0.68f, 0.77f, 0.88f, 1};
  RenderSettings::ambientLight = {0.42f, 0.45f, 0.50f, 1};

  // The sound of the place: wind over the hills and birds in the woods, everywhere at once.
  w.ambience = scene.CreateGameObject("Ambience");
  for (auto [clip, volume] : {std::pair{"wind", 0.25f}, std::pair{"birds", 0.18f}}) {
    // One source per clip, so that each loop keeps its own volume.
    auto* source = w.ambience->AddComponent<AudioSource>();
    source->SetClip(GeneratedClip(clip));
    source->SetLoop(true);
    source->SetVolume(volume);
    source->SetSpatialBlend(0);
    source->SetPlayOnAwake(true);  // again whenever the object is enabled again
    source->Play();
  }

  // The centre of the clearing that MakeTerrain levels; move both together. In a 400 m world it
  // lies at x 0, z -20, and the extra 1 starts the player above the ground.
  float su = 0.5f, sv = 0.45f;
  w.spawnPoint = origin + Vector3(su * s.size, w.data->GetInterpolatedHeight(su, sv) + 1, sv * s.size);
  return w;
}

}  // namespace Thornvale::Content
