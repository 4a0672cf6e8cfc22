#pragma once
// The scene's foliage owner: its types, the name of its data file and, while the scene runs, the
// loaded runtime data. At start it loads the file and hands the data and the types to the
// renderer and the colliders; afterwards game code adds and removes single trees and changes
// per-type settings through it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_grass_loader.h"
#include "foliage/foliage_type.h"
#include "platform/math/color.h"
#include "platform/math/guid.h"
#include "platform/scene/component.h"

namespace Thornvale {

class FoliageRenderer;
class FoliageColliders;
class Shader;
class FoliagePainter;

// A snapshot of a type for callers.
struct FoliageTypeRuntime {
  std::int32_t m_Hash = 0;
  std::string m_Name;
  EFoliageType m_Type = EFoliageType::OTHER_TREE;
  bool m_IsGrassType = false;
  bool m_IsSpeedTreeType = false;
};

// Authoring records: the editor's brushes and imports use them; no game logic reads them.
struct FoliagePaintParameters {
  float m_BrushSize = 2.f;
  float m_FoliageDensity = 50.f;
  bool m_SlopeFilter = false;
  Vector2 m_SlopeAngles{0, 180};
  bool m_ScaleUniform = true;
  Vector2 m_ScaleUniformXYZ{1, 1};
  Vector2 m_ScaleX{1, 1}, m_ScaleY{1, 1}, m_ScaleZ{1, 1};
  bool m_RotateYOnly = true;
  Vector2 m_RandomRotation{0, 360};
  bool m_StaticOnly = false;
};
struct FoliageTypePaintInfo {
  bool m_SurfaceAlign = false;
  Vector2 m_SurfaceAlignInfluence{1, 1};
  Vector2 m_YOffset{0, 0};
  bool m_PaintEnabled = false;
};
struct FoliageTypeBuilder {
  EFoliageType m_Type = EFoliageType::OTHER_TREE;
  TemplateRef m_Prefab;
  Bounds m_Bounds;
  FoliageTypeRenderInfo m_RenderInfo;
  bool m_EnableCollision = false;
  bool m_PaintEnabled = false;
  FoliageTypePaintInfo m_PaintInfo;
};

// A handle on the painter's run-time interface.
struct FoliagePainterRuntime {
  FoliagePainter* m_Painter = nullptr;

  std::vector<FoliageTypeRuntime> GetFoliageTypes() const;
  void SetFoliageTypeHue(std::int32_t typeHash, Color hue) const;
  Color GetFoliageTypeHue(std::int32_t typeHash) const;
  void SetFoliageTypeColor(std::int32_t typeHash, Color color) const;
  Color GetFoliageTypeColor(std::int32_t typeHash) const;
  void SetFoliageTypeCastShadow(std::int32_t typeHash, bool castShadow) const;
  bool GetFoliageTypeCastShadow(std::int32_t typeHash) const;
  void SetFoliageTypeMaxDistance(std::int32_t typeHash, float maxDistance) const;
  float GetFoliageTypeMaxDistance(std::int32_t typeHash) const;
  void RemoveFoliageInstance(const Guid& guid) const;
  void RemoveFoliageInstance(std::int32_t typeHash, const Guid& guid) const;
  void RemoveFoliageInstance(std::int32_t typeHash, const Guid& guid, Vector3 position) const;
  // The id of the added tree (empty when it was refused).
  Guid AddFoliageInstance(std::int32_t typeHash, FoliageInstance instance) const;
  // Not supported while the game runs: each logs the not-implemented error and does nothing.
  void RemoveFoliageType(std::int32_t typeHash) const;
  void AddFoliageType(const FoliageTypeBuilder& builder) const;
  void RemoveFoliageInstances(std::int32_t typeHash, Vector3 position, float radius = 0.3f) const;
  void WorldOriginRebase(Vector3 offset) const {}

  static constexpr const char* kNotImplemented = "Not implemented at run time: ";
};

class FoliagePainter : public Component {
 public:
  enum class ESpatialGridDrawMode : std::int32_t {
    NONE = 0,
    DRAW_GRIDS = 1,
    DRAW_GRIDS_EXTENDED = 2,
    DRAW_SUBDIVIDED_GRIDS = 3,
    DRAW_DRAWN_GRIDS = 4,
    DRAW_DRAWN_SUBDIVIDED_GRIDS = 5,
  };

  Ref<FoliageRenderer> m_FoliageRenderer;
  Ref<FoliageColliders> m_FoliageColliders;
  std::vector<std::shared_ptr<FoliageType>> m_FoliageTypes;
  std::string m_FoliageDataSaveName;
  bool m_BillboardsGenerateLODGroup = true;
  float m_BillboardLODGroupFade = 0.2f;
  bool m_BillboardLODGroupWillCrossFade = true;
  // The name of the scene the painter belongs to, for the default file name.
  std::string m_SceneName = "Gameplay";
  // The file's grass is baked into matrices on a worker while the scene starts (the trees are
  // there at once) and taken in by the painter's update once this much time of play (unscaled)
  // has passed since the scene's first frame, waiting for the worker if it is not done. A point of
  // the game's clock, not "when ready", so that a run with the same frame times (headless,
  // --fixed-dt, replays) takes it in at the same frame: the ninth at 60 fps. A sixth of a second
  // is more than the bake takes on a desktop, and a player sees the meadow fill in as the view
  // opens; on a slow first frame (a software renderer) it comes with the next one.
  bool m_BakeGrassOnWorker = true;
  float m_GrassArrivalSeconds = 0.15f;

  FoliagePainterRuntime GetRuntime() { return {this}; }
  const std::string& GetFileSaveName();
  void LoadFromFile(bool forceReload, bool runtimeOnly);
  // The same with the whole read on the worker that then bakes the grass: the scene goes on
  // building while the file is read, and the container is taken in, waiting for the read if it is
  // not done, by the first call of data() or by Start, whichever comes first. `m_OnFileTaken` is
  // called then (on this thread), for what needs the file's trees.
  void LoadFromFileOnWorker();
  std::function<void()> m_OnFileTaken;
  void SaveToFile();
  void RefreshFoliageTypeData();

  std::vector<FoliageTypeRuntime> GetFoliageTypesRuntime() const;
  const std::unordered_map<std::int32_t, FoliageType*>& GetFoliageTypeSet();
  FoliageType* GetFoliageTypeByHash(std::int32_t typeHash);

  // Adds one tree; returns its new id (empty when refused).
  Guid AddFoliageInstanceRuntime(std::int32_t typeHash, FoliageInstance instance);
  void PrepareFoliageInstanceRuntime(const FoliageType& type, FoliageInstance& instance);
  void RemoveFoliageInstanceRuntime(const Guid& guid);
  void RemoveFoliageInstanceRuntime(std::int32_t typeHash, const Guid& guid);
  void RemoveFoliageInstanceRuntime(std::int32_t typeHash, const Guid& guid, Vector3 position);

  void SetFoliageTypeCastShadowRuntime(std::int32_t typeHash, bool castShadow);
  bool GetFoliageTypeCastShadowRuntime(std::int32_t typeHash);
  void SetFoliageTypeMaxDistanceRuntime(std::int32_t typeHash, float maxDistance);
  float GetFoliageTypeMaxDistanceRuntime(std::int32_t typeHash);
  void SetFoliageTypeHueRuntime(std::int32_t typeHash, Color hue);
  Color GetFoliageTypeHueRuntime(std::int32_t typeHash);
  void SetFoliageTypeColorRuntime(std::int32_t typeHash, Color color);
  Color GetFoliageTypeColorRuntime(std::int32_t typeHash);
  void RefreshFoliageTypeDataRuntime(FoliageType* modifiedType = nullptr);

  std::shared_ptr<Shader> GetShaderTreeMaster();
  std::shared_ptr<Shader> GetShaderGrass();
  std::shared_ptr<Shader> GetShaderNull();

  FoliageDataRuntime* data() {
    if (m_FileReading) TakeFile();
    return m_FoliageDataRuntime.get();
  }
  // Replaces the loaded data (tests, tools); the renderer and colliders are told at start only.
  // Grass still being baked for the old data is dropped.
  void SetData(std::unique_ptr<FoliageDataRuntime> data);
  // Whether grass of the file is still being baked, and taking it in now (waiting for the worker).
  bool GrassPending() const { return m_GrassLoader != nullptr; }
  bool GrassBaked() const { return m_GrassLoader && m_GrassLoader->Ready(); }
  void FinishGrass();

  ~FoliagePainter() override;
  void Start() override;
  void Update() override;

  static constexpr const char* kSaveError = "Can't save to file while we are not in the editor!";
  static constexpr const char* kAddMissingType = "Cannot add foliage instance for hash: ";

 private:
  std::unique_ptr<std::unordered_map<std::int32_t, FoliageType*>> m_FoliageTypeIndexed;
  std::unique_ptr<FoliageDataRuntime> m_FoliageDataRuntime;
  void TakeFile();
  std::unique_ptr<FoliageGrassLoader> m_GrassLoader;
  bool m_FileReading = false;  // the loader is still to hand over the file's container
  double m_GrassClockStart = -1;  // unscaled time of the first update after loading
  std::shared_ptr<Shader> m_ShaderTreeMaster, m_ShaderGrass, m_ShaderNull;
  bool m_Loaded = false;
};

// On a terrain: its change notification does nothing in the game.
class FoliageTerrainListener final : public Component {
 public:
  Ref<FoliagePainter> m_FoliagePainter;
  void OnTerrainChanged() {}
};

}  // namespace Thornvale
