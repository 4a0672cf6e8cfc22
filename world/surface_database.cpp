/*
 * Resolves a hit, a collider or a texture to a SurfaceData, and builds the surface list from JSON.
 * The lookups narrow step by step: a ray becomes a hit, a hit becomes a collider with point and
 * triangle, and that becomes a texture, which is matched against the surfaces in list order.
 * Terrain finds its texture through the heaviest painted layer at the point, other colliders
 * through a marker component or the material of the hit triangle. Loading runs through a local
 * helper that counts errors, and a database is handed out only when that count stays at zero. The
 * lookups return plain pointers to surfaces the database owns, so they must not be kept beyond it.
 */
#include "world/surface_database.h"

#include <cmath>

#include "platform/data/json.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "platform/scene/game_object.h"
#include "platform/text/format.h"
#include "world/surface_identity.h"

namespace Thornvale {

// Surfaces are tried in list order, so when two of them list the same texture the earlier one
// wins. The result can still be null when no default surface was set.
SurfaceData* SurfaceDatabase::GetSurfaceData(const Texture* texture) const {
  if (texture)
    for (auto& s : m_Surfaces)
      if (s && s->HasTexture(texture)) return s.get();
  return m_DefaultSurface.get();
}

SurfaceData* SurfaceDatabase::GetSurfaceData(const Ray& ray, float maxDistance, LayerMask mask) const {
  RaycastHit hit;
  // A miss gives null, not the default surface, so a caller can tell "nothing there" from
  // "something with no surface of its own".
  if (!Physics::Raycast(ray, hit, maxDistance, mask, QueryTriggerInteraction::Ignore)) return nullptr;
  return GetSurfaceData(hit);
}

SurfaceData* SurfaceDatabase::GetSurfaceData(const RaycastHit& hitInfo) const {
  return GetSurfaceData(hitInfo.collider, hitInfo.point, hitInfo.triangleIndex);
}

SurfaceData* SurfaceDatabase::GetSurfaceData(const Collider* collider, Vector3 position, int triangleIndex) const {
  // From here on every failure to find a texture falls back to the default surface.
  if (!collider) return m_DefaultSurface.get();
  const Texture* texture = nullptr;
  if (dynamic_cast<const TerrainCollider*>(collider)) {
    const Terrain* terrain = collider->GetComponent<Terrain>();
    if (terrain && terrain->terrainData) {
      const TerrainData& data = *terrain->terrainData;
      // The buffer is kept per thread so that repeated lookups reuse its memory. Old weights can't
      // leak into this lookup, because GetTerrainTextureMix clears the buffer before anything
      // else.
      thread_local std::vector<float> mix;
      GetTerrainTextureMix(position, data, terrain->GetPosition(), mix);
      const auto& layers = data.terrainLayers();
      const size_t index = static_cast<size_t>(GetTerrainTextureIndex(position, mix));
      // An empty mix also yields index 0, so it has to be ruled out here or layer 0 would be taken
      // for a real result. The bound check covers a weight map with more layers than the terrain
      // lists.
      if (!mix.empty() && index < layers.size()) texture = layers[index].diffuseTexture.get();
    }
  } else {
    texture = GetMeshTexture(collider, triangleIndex);
  }
  return texture ? GetSurfaceData(texture) : m_DefaultSurface.get();
}

// Also used while loading, to spot duplicate names and to resolve the default surface. Null
// entries are skipped.
SurfaceData* SurfaceDatabase::FindByName(std::string_view name) const {
  for (auto& s : m_Surfaces)
    if (s && s->m_Name == name) return s.get();
  return nullptr;
}

Texture* SurfaceDatabase::GetMeshTexture(const Collider* collider, int triangleIndex) {
  if (!collider) return nullptr;
  // A marker settles the matter even when its texture is null: the material is then not consulted,
  // and the caller ends up with the default surface.
  if (const auto* identity = collider->GetComponent<SurfaceIdentity>()) return identity->m_Texture.get();
  const Renderer* renderer = collider->GetComponent<Renderer>();
  if (!renderer) return nullptr;
  const std::shared_ptr<Material> shared = renderer->sharedMaterial();
  if (!shared || !shared->mainTexture()) return nullptr;

  const auto* meshCollider = dynamic_cast<const MeshCollider*>(collider);
  // Only a non-convex mesh collider is looked up by triangle. Every other shape uses the
  // renderer's shared material for the whole object.
  if (!meshCollider || meshCollider->convex()) return shared->mainTexture().get();

  // A triangle mesh: find which part of the drawn mesh holds the hit triangle.
  const PhysicsMeshRef& physicsMesh = meshCollider->mesh();
  const MeshFilter* filter = collider->GetComponent<MeshFilter>();
  if (!physicsMesh || !filter || !filter->sharedMesh || triangleIndex < 0) return nullptr;
  // Three indices make a triangle, so triangle 4 starts at index 12 and needs 12, 13 and 14. The
  // check below rejects it unless the mesh has at least 15 indices.
  const size_t first = static_cast<size_t>(triangleIndex) * 3;
  if (first + 2 >= physicsMesh->indices.size()) return nullptr;
  const std::uint32_t a = physicsMesh->indices[first], b = physicsMesh->indices[first + 1],
                      c = physicsMesh->indices[first + 2];
  const Mesh& mesh = *filter->sharedMesh;
  const auto& materials = renderer->sharedMaterials();
  // Parts are searched in order and the part number doubles as the index into the materials. The
  // cost grows with the triangle count of the drawn mesh, as each triple is compared until one
  // matches.
  for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
    const auto& tris = mesh.GetTriangles(sub);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      // The three vertex indices must agree in value and order: 5, 6, 7 does not match 6, 7, 5.
      // This relies on the collision mesh and the drawn mesh numbering their vertices alike, since
      // positions are not compared.
      if (tris[i] != a || tris[i + 1] != b || tris[i + 2] != c) continue;
      // A part with no material of its own draws nothing we could name.
      if (static_cast<size_t>(sub) >= materials.size() || !materials[static_cast<size_t>(sub)]) return nullptr;
      return materials[static_cast<size_t>(sub)]->mainTexture().get();
    }
  }
  return nullptr;  // the triangle is in no part: no material to go by
}

// Convenience form that allocates a new vector on each call; the overload below does the work.
std::vector<float> SurfaceDatabase::GetTerrainTextureMix(Vector3 worldPos, const TerrainData& terrainData,
                                                         Vector3 terrainPos) {
  std::vector<float> mix;
  GetTerrainTextureMix(worldPos, terrainData, terrainPos, mix);
  return mix;
}

void SurfaceDatabase::GetTerrainTextureMix(Vector3 worldPos, const TerrainData& terrainData, Vector3 terrainPos,
                                           std::vector<float>& mix) {
  mix.clear();
  const AlphaMap& map = terrainData.alphamaps();
  const Vector3 size = terrainData.size();
  // Writing the size tests as !(x > 0) also rejects NaN, which x <= 0 would let through. The mix
  // is already cleared, so returning here leaves it empty.
  if (map.layers() <= 0 || map.width() <= 0 || map.height() <= 0 || !(size.x > 0) || !(size.z > 0)) return;
  // Turns a distance from the terrain's corner into a cell number. With extent 200 and 512 cells,
  // offset 50 gives 128, offset 200 gives 512 and is pulled back to 511, and offset -3 gives -7
  // and becomes 0.
  auto cell = [](float offset, float extent, int count) {
    float f = offset / extent * static_cast<float>(count);
    // Tested before the cast, because converting NaN or infinity to int is undefined.
    if (!std::isfinite(f)) return 0;
    // The far edge (and a point just past it) belongs to the last cell, not one beyond the map.
    int i = static_cast<int>(f);  // truncated toward zero
    return i < 0 ? 0 : (i >= count ? count - 1 : i);
  };
  const int x = cell(worldPos.x - terrainPos.x, size.x, map.width());
  const int z = cell(worldPos.z - terrainPos.z, size.z, map.height());
  mix.resize(static_cast<size_t>(map.layers()));
  // The weight map is addressed row first, so z comes before x.
  for (int layer = 0; layer < map.layers(); ++layer) mix[static_cast<size_t>(layer)] = map(z, x, layer);
}

// The comparison is strict and starts from 0: weights 0.2, 0.5, 0.5 give index 1. Negative and NaN
// weights are never chosen. An empty mix gives 0 as well, so callers must check for that
// themselves.
int SurfaceDatabase::GetTerrainTextureIndex(Vector3, const std::vector<float>& textureMix) {
  int index = 0;
  float best = 0;
  for (size_t i = 0; i < textureMix.size(); ++i)
    if (textureMix[i] > best) {
      best = textureMix[i];
      index = static_cast<int>(i);
    }
  return index;
}

// --- loading -----------------------------------------------------------------------------------

namespace {

// Carries the asset lookups and the source name through the parsing of one document. Both are held
// by reference, so they must outlive the loader. Error counts towards refusing the whole database,
// while Missing only logs a warning and lets loading go on.
struct Loader {
  const SurfaceDatabase::Assets& assets;
  const std::string& source;
  int errors = 0;

  void Error(const std::string& text) {
    ++errors;
    Log::Error(Format("[SurfaceDatabase] - {0}: {1}", source, text));
  }
  void Missing(const std::string& what) { Log::Warning(Format("[SurfaceDatabase] - {0}: {1}", source, what)); }

  bool Range(const JsonValue& v, Vector2& out, const std::string& where) {
    // A null value is no error: `out` keeps the range it already had.
    if (v.isNull()) return true;
    if (!v.isArray() || v.size() != 2 || !v.items()[0].isNumber() || !v.items()[1].isNumber()) {
      Error(Format("{0} must be [min, max]", where));
      return false;
    }
    out = Vector2{v.items()[0].asFloat(), v.items()[1].asFloat()};
    return true;
  }

  // Accepts two forms: a bare list such as ["a", "b"], or an object such as {"clips": ["a"],
  // "volume": [0.5, 0.8]}. Only the object form can change the volume and pitch ranges.
  void Sounds(const JsonValue& v, SoundPlayer& out, const std::string& where) {
    if (v.isNull()) return;
    const JsonValue* clips = &v;
    if (v.isObject()) {
      clips = &v["clips"];
      Range(v["volume"], out.m_VolumeRange, where + ".volume");
      Range(v["pitch"], out.m_PitchRange, where + ".pitch");
    }
    // Also catches an object whose "clips" is not a list, so an object that only sets ranges is an
    // error.
    if (!clips->isArray()) {
      Error(Format("{0} must list its clips", where));
      return;
    }
    for (auto& c : clips->items()) {
      if (!c.isString()) {
        Error(Format("{0} has a clip that is not a name", where));
        continue;
      }
      // An unset lookup function is treated like an unknown name, which leads to a warning and not
      // to a call on an empty std::function.
      AudioClipRef clip = assets.clip ? assets.clip(c.asString()) : nullptr;
      if (clip)
        out.m_Sounds.push_back(std::move(clip));
      else
        Missing(Format("{0}: no sound named '{1}'", where, c.asString()));
    }
  }

  // Follows the same rules as Sounds, but takes only the plain list form.
  void Effects(const JsonValue& v, std::vector<TemplateRef>& out, const std::string& where) {
    if (v.isNull()) return;
    if (!v.isArray()) {
      Error(Format("{0} must be a list of effect names", where));
      return;
    }
    for (auto& e : v.items()) {
      if (!e.isString()) {
        Error(Format("{0} has an effect that is not a name", where));
        continue;
      }
      TemplateRef t = assets.effect ? assets.effect(e.asString()) : nullptr;
      if (t)
        out.push_back(std::move(t));
      else
        Missing(Format("{0}: no effect named '{1}'", where, e.asString()));
    }
  }

  // Returns null only when the entry is no object or has no usable name. Later errors are counted
  // and parsing carries on, so one run reports as many problems as possible.
  std::shared_ptr<SurfaceData> Surface(const JsonValue& v, size_t index) {
    const std::string where = Format("surfaces[{0}]", static_cast<int>(index));
    if (!v.isObject()) {
      Error(where + " must be an object");
      return nullptr;
    }
    if (!v["name"].isString() || v["name"].asString().empty()) {
      Error(where + " needs a name");
      return nullptr;
    }
    auto s = std::make_shared<SurfaceData>();
    s->m_Name = v["name"].asString();
    // Once the name is known, messages use it in place of the list index.
    const std::string at = Format("surface '{0}'", s->m_Name);
    const JsonValue& textures = v["textures"];
    if (!textures.isNull() && !textures.isArray()) Error(at + ": textures must be a list of names");
    for (auto& t : textures.items()) {
      // An entry that is not a string counts as missing here, so it brings a warning, whereas in
      // Sounds and Effects it is an error.
      std::shared_ptr<Texture> tex = t.isString() && assets.texture ? assets.texture(t.asString()) : nullptr;
      if (tex)
        s->m_Textures.push_back(std::move(tex));
      else
        Missing(Format("{0}: no texture named '{1}'", at, t.asString("?")));
    }
    Sounds(v["footstepSounds"], s->m_FootstepSounds, at + " footstepSounds");
    Sounds(v["jumpSounds"], s->m_JumpSounds, at + " jumpSounds");
    Sounds(v["landSounds"], s->m_LandSounds, at + " landSounds");
    Sounds(v["bulletImpactSounds"], s->m_BulletImpactSounds, at + " bulletImpactSounds");
    Effects(v["bulletDecals"], s->m_BulletDecals, at + " bulletDecals");
    Effects(v["bulletImpactFX"], s->m_BulletImpactFX, at + " bulletImpactFX");
    Sounds(v["chopSounds"], s->m_ChopSounds, at + " chopSounds");
    Sounds(v["hitSounds"], s->m_HitSounds, at + " hitSounds");
    Effects(v["chopFX"], s->m_ChopFX, at + " chopFX");
    Effects(v["hitFX"], s->m_HitFX, at + " hitFX");
    const JsonValue& penetrable = v["isPenetrable"];
    if (!penetrable.isNull() && !penetrable.isBool()) Error(at + ": isPenetrable must be true or false");
    // Left out or null means not penetrable.
    s->m_IsPenetrable = penetrable.asBool(false);
    Sounds(v["spearPenetrationSounds"], s->m_SpearPenetrationSounds, at + " spearPenetrationSounds");
    Sounds(v["arrowPenetrationSounds"], s->m_ArrowPenetrationSounds, at + " arrowPenetrationSounds");
    return s;
  }
};

}  // namespace

std::shared_ptr<SurfaceDatabase> SurfaceDatabase::FromJson(const JsonValue& json, const Assets& assets,
                                                           const std::string& source) {
  Loader load{assets, source};
  if (!json.isObject() || !json["surfaces"].isArray()) {
    load.Error("expected an object with a \"surfaces\" list");
    return nullptr;
  }
  auto db = std::make_shared<SurfaceDatabase>();
  const auto& list = json["surfaces"].items();
  for (size_t i = 0; i < list.size(); ++i) {
    auto s = load.Surface(list[i], i);
    if (!s) continue;
    // The first entry of a name is kept so that checking can go on, but the counted error still
    // makes the load fail.
    if (db->FindByName(s->m_Name)) {
      load.Error(Format("surface '{0}' is listed twice", s->m_Name));
      continue;
    }
    db->m_Surfaces.push_back(std::move(s));
  }
  // Resolved after the loop, since the default may name any surface in the list. With no
  // "defaultSurface" the default stays null and lookups without a match return null.
  const JsonValue& def = json["defaultSurface"];
  if (!def.isNull()) {
    SurfaceData* found = def.isString() ? db->FindByName(def.asString()) : nullptr;
    if (!found) {
      load.Error(Format("defaultSurface '{0}' is not one of the surfaces", def.asString("?")));
    } else {
      // FindByName gives a plain pointer, so the list is walked again to find the shared_ptr and
      // share ownership of the same object.
      for (auto& s : db->m_Surfaces)
        if (s.get() == found) db->m_DefaultSurface = s;
    }
  }
  // Checked last, after all surfaces and the default were read, so the log holds every counted
  // error before the database is dropped.
  if (load.errors > 0) return nullptr;
  return db;
}

std::shared_ptr<SurfaceDatabase> SurfaceDatabase::Load(const std::string& path, const Assets& assets) {
  std::string error;
  std::optional<JsonValue> json = JsonValue::LoadFile(path, error, 4u << 20);
  if (!json) {
    Log::Error(Format("[SurfaceDatabase] - Cannot read {0}: {1}", path, error));
    return nullptr;
  }
  // The path is passed on as the source name, so each message from parsing says which file it
  // concerns.
  return FromJson(*json, assets, path);
}

}  // namespace Thornvale
