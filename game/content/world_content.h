#pragma once
// The world's generated content, the same for the same seed: a hilly terrain with grass, dirt,
// rock and sand and a lake, trees with three levels of detail, rocks, a sky, the sun and moon.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/terrain.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"

namespace Thornvale::Content {

struct WorldSettings {
  std::uint64_t seed = 20261222;
  float size = 400;        // metres per side
  float maxHeight = 45;
  int resolution = 129;    // heightmap samples per side
  int trees = 500;
  int rocks = 60;
  Vector2 lakeCentre{0.62f, 0.58f};  // normalised
  float lakeRadius = 0.11f;
  float waterLevel = 0.10f;           // normalised height of the lake's surface
};

struct World {
  GameObject* terrainObject = nullptr;
  Terrain* terrain = nullptr;
  std::shared_ptr<TerrainData> data;
  GameObject* water = nullptr;
  GameObject* sun = nullptr;
  GameObject* moon = nullptr;
  GameObject* ambience = nullptr;  // looping wind and birds
  std::shared_ptr<Material> sky;
  std::vector<GameObject*> rocks;
  Vector3 spawnPoint;   // on dry, gentle ground near the middle
  float waterHeight = 0;
};

// Ground textures (64x64, tiling) by layer name: "Grass", "Dirt", "Rock", "Sand".
std::shared_ptr<Texture2D> GroundTexture(const std::string& layer, std::uint64_t seed);
std::shared_ptr<TerrainData> GenerateTerrain(const WorldSettings& settings);
// A pine: trunk and crown in three levels of detail (a LODGroup on the root).
TemplateRef TreeTemplate(std::uint64_t seed);
// What a felled pine leaves: the stump stays, the rest falls over and sinks away (the model
// that falls is the terrain's own pine, given by the tree helpers).
// Stumps carry this tag, so what the forest lost can be found standing.
inline constexpr const char* kStumpTag = "Stump";
TemplateRef StumpTemplate();
TemplateRef FallingPineTemplate();
// A grey boulder.
TemplateRef RockTemplate(std::uint64_t seed);
// The sky material whose "_Blend" runs from day (0) to night (1).
std::shared_ptr<Material> SkyMaterial();

// Builds the static world into the scene: terrain with its trees, the lake's water, rocks, the
// sun and moon lights, the wind and birds, and the sky, fog and ambient light of the render
// settings.
World BuildWorld(Scene& scene, const WorldSettings& settings = {});
// The terrain's heights as the physics heightfield wants them (world units).
std::shared_ptr<const TerrainHeights> HeightsOf(const TerrainData& data);

}  // namespace Thornvale::Content
