#pragma once
// Maps what is under a point (a terrain's painted layer, a marked object, a mesh's material) to
// the surface whose sounds and effects play there. A data asset ("surfaces.json"), reached through
// GameController::SurfaceDatabase().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/geometry.h"
#include "platform/physics/layers.h"
#include "platform/scene/template.h"
#include "world/surface_data.h"

namespace Thornvale {

class Collider;
class JsonValue;
class TerrainData;
struct RaycastHit;

class SurfaceDatabase {
 public:
  // Data.
  std::shared_ptr<SurfaceData> m_DefaultSurface;        // used when no surface matches
  std::vector<std::shared_ptr<SurfaceData>> m_Surfaces;  // searched in order

  // The first surface listing this very texture, else the default.
  SurfaceData* GetSurfaceData(const Texture* texture) const;
  // The surface under the first non-trigger hit of the ray; none when nothing is hit.
  SurfaceData* GetSurfaceData(const Ray& ray, float maxDistance, LayerMask mask) const;
  SurfaceData* GetSurfaceData(const RaycastHit& hitInfo) const;
  // The surface at `position` on `collider` (`triangleIndex` of the hit, -1 when none).
  SurfaceData* GetSurfaceData(const Collider* collider, Vector3 position, int triangleIndex) const;
  SurfaceData* FindByName(std::string_view name) const;

  // The marker's texture, else the material's main texture of the hit part; none otherwise.
  static Texture* GetMeshTexture(const Collider* collider, int triangleIndex);
  // The weight of every painted layer at `worldPos` (empty without layers).
  static std::vector<float> GetTerrainTextureMix(Vector3 worldPos, const TerrainData& terrainData, Vector3 terrainPos);
  // The same weights written into `mix`, which keeps its room (every footstep asks).
  static void GetTerrainTextureMix(Vector3 worldPos, const TerrainData& terrainData, Vector3 terrainPos,
                                   std::vector<float>& mix);
  // The index of the largest weight; ties keep the lower index, all zero gives 0.
  static int GetTerrainTextureIndex(Vector3 worldPos, const std::vector<float>& textureMix);

  // What the data file names: the game's generated content supplies each by name.
  struct Assets {
    std::function<std::shared_ptr<Texture>(const std::string&)> texture;
    std::function<AudioClipRef(const std::string&)> clip;
    std::function<TemplateRef(const std::string&)> effect;
  };
  // Reads a database; null (with every problem logged) when the file cannot be used. Names the
  // assets do not know are reported and left out, so one missing sound does not silence a surface.
  static std::shared_ptr<SurfaceDatabase> Load(const std::string& path, const Assets& assets);
  static std::shared_ptr<SurfaceDatabase> FromJson(const JsonValue& json, const Assets& assets,
                                                   const std::string& source = "surfaces.json");
};

}  // namespace Thornvale
