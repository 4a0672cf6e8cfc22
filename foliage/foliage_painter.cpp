/*
 * Loads a scene's foliage, holds its instances in one container and applies run-time edits to it.
 * The container is either read on this thread or moved in from a worker's loader by TakeFile, and
 * grass baked on the worker joins it later through FinishGrass. Start settles the container first,
 * then hands a plain pointer to it to the renderer and the colliders. Setters find a type by hash,
 * change its render settings if the value differs and refresh it, which also lets the renderer
 * recompute its distance limits. The handle at the top forwards to a painter and answers with
 * defaults when it has none.
 */
#include "foliage/foliage_painter.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "foliage/foliage_colliders.h"
#include "foliage/foliage_data_serializer.h"
#include "foliage/foliage_grass_loader.h"
#include "foliage/foliage_log.h"
#include "foliage/foliage_renderer.h"
#include "platform/render/shader.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace {
// Compares by the summed squares of the four channel differences, so tiny drift from colour
// arithmetic does not trigger a refresh. A difference of 0.000001 in one channel gives 1e-12 and
// counts as equal; 0.001 gives 1e-6 and counts as a change. A NaN channel makes the comparison
// false, so such a colour is treated as different.
bool SameColor(const Color& a, const Color& b) {
  const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
  return r * r + g * g + bl * bl + al * al < 9.99999944e-11f;
}
}  // namespace

// ---- FoliagePainterRuntime ----

std::vector<FoliageTypeRuntime> FoliagePainterRuntime::GetFoliageTypes() const {
  return m_Painter ? m_Painter->GetFoliageTypesRuntime() : std::vector<FoliageTypeRuntime>{};
}
void FoliagePainterRuntime::SetFoliageTypeHue(std::int32_t h, Color c) const { if (m_Painter) m_Painter->SetFoliageTypeHueRuntime(h, c); }
Color FoliagePainterRuntime::GetFoliageTypeHue(std::int32_t h) const { return m_Painter ? m_Painter->GetFoliageTypeHueRuntime(h) : Color{0, 0, 0, 1}; }
void FoliagePainterRuntime::SetFoliageTypeColor(std::int32_t h, Color c) const { if (m_Painter) m_Painter->SetFoliageTypeColorRuntime(h, c); }
Color FoliagePainterRuntime::GetFoliageTypeColor(std::int32_t h) const { return m_Painter ? m_Painter->GetFoliageTypeColorRuntime(h) : Color{0, 0, 0, 1}; }
void FoliagePainterRuntime::SetFoliageTypeCastShadow(std::int32_t h, bool on) const { if (m_Painter) m_Painter->SetFoliageTypeCastShadowRuntime(h, on); }
bool FoliagePainterRuntime::GetFoliageTypeCastShadow(std::int32_t h) const { return m_Painter && m_Painter->GetFoliageTypeCastShadowRuntime(h); }
void FoliagePainterRuntime::SetFoliageTypeMaxDistance(std::int32_t h, float d) const { if (m_Painter) m_Painter->SetFoliageTypeMaxDistanceRuntime(h, d); }
// Without a painter the answer is -1, the same value the painter gives for an unknown hash, so
// callers need only one check.
float FoliagePainterRuntime::GetFoliageTypeMaxDistance(std::int32_t h) const { return m_Painter ? m_Painter->GetFoliageTypeMaxDistanceRuntime(h) : -1.f; }
void FoliagePainterRuntime::RemoveFoliageInstance(const Guid& g) const { if (m_Painter) m_Painter->RemoveFoliageInstanceRuntime(g); }
void FoliagePainterRuntime::RemoveFoliageInstance(std::int32_t h, const Guid& g) const { if (m_Painter) m_Painter->RemoveFoliageInstanceRuntime(h, g); }
void FoliagePainterRuntime::RemoveFoliageInstance(std::int32_t h, const Guid& g, Vector3 p) const {
  if (m_Painter) m_Painter->RemoveFoliageInstanceRuntime(h, g, p);
}
Guid FoliagePainterRuntime::AddFoliageInstance(std::int32_t h, FoliageInstance instance) const {
  return m_Painter ? m_Painter->AddFoliageInstanceRuntime(h, instance) : Guid{};
}
// Types are authored with the scene; the running game only reads them.
void FoliagePainterRuntime::RemoveFoliageType(std::int32_t) const { FoliageLog::e(std::string(kNotImplemented) + "RemoveFoliageType"); }
void FoliagePainterRuntime::AddFoliageType(const FoliageTypeBuilder&) const { FoliageLog::e(std::string(kNotImplemented) + "AddFoliageType"); }
void FoliagePainterRuntime::RemoveFoliageInstances(std::int32_t, Vector3, float) const {
  FoliageLog::e(std::string(kNotImplemented) + "RemoveFoliageInstances");
}

// ---- FoliagePainter ----

const std::string& FoliagePainter::GetFileSaveName() {
  // The default name is made on first use and then kept, so m_SceneName has to be set before the
  // first call; changing it later has no effect on a name already stored.
  if (m_FoliageDataSaveName.empty()) m_FoliageDataSaveName = "FoliageData_" + m_SceneName;
  return m_FoliageDataSaveName;
}

void FoliagePainter::LoadFromFile(bool forceReload, bool runtimeOnly) {
  if (!runtimeOnly) return;
  if (m_Loaded && !forceReload) return;
  // A loader left from an earlier load holds grass for the container about to be replaced, so it
  // is dropped before the new read. Clearing the reading flag with it keeps data() from trying to
  // take a file from a loader that has none to give.
  m_GrassLoader.reset();
  m_FileReading = false;
  if (m_BakeGrassOnWorker) {
    FoliagePendingGrass pending;
    m_FoliageDataRuntime = std::make_unique<FoliageDataRuntime>(
        FoliageDataSerializer::LoadFromFileRuntimeDeferred(GetFileSaveName(), pending));
    // With no grass pending there is no loader, and GrassPending is false from the start; Update
    // then returns early.
    if (!pending.empty()) m_GrassLoader = std::make_unique<FoliageGrassLoader>(std::move(pending));
  } else {
    m_FoliageDataRuntime =
        std::make_unique<FoliageDataRuntime>(FoliageDataSerializer::LoadFromFileRuntime(GetFileSaveName()));
  }
  // A negative start means the clock has not begun. The first Update with a loader sets it, so
  // time spent loading does not count towards the grass delay.
  m_GrassClockStart = -1;
  m_Loaded = true;
}

void FoliagePainter::LoadFromFileOnWorker() {
  // With worker baking switched off this becomes a forced read on the calling thread, and the
  // container is complete on return.
  if (!m_BakeGrassOnWorker) return LoadFromFile(true, true);
  m_GrassLoader.reset();
  m_FoliageDataRuntime.reset();
  m_GrassLoader = std::make_unique<FoliageGrassLoader>(FoliageDataSerializer::FilePath(GetFileSaveName()));
  // From here until TakeFile runs there is no container, only the loader. The flag is what makes
  // data(), Start, Update and FinishGrass fetch the file before they go on.
  m_FileReading = true;
  m_GrassClockStart = -1;
  m_Loaded = true;
}

void FoliagePainter::TakeFile() {
  // Cleared before anything else, because the callback below may call data(), which would enter
  // this method again if the flag were still set.
  m_FileReading = false;
  if (!m_GrassLoader) return;
  // Logged as the read on this thread logs it.
  FoliageLog::i("Loading runtime foliage from file: " + FoliageDataSerializer::FilePath(GetFileSaveName()));
  // The file is read into a fresh container that becomes the painter's own only once it has been
  // handed over and its result logged.
  auto data = std::make_unique<FoliageDataRuntime>();
  const auto begin = std::chrono::steady_clock::now();
  const FoliageDataSerializer::Result result = m_GrassLoader->TakeFile(*data);
  const double waitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  FoliageDataSerializer::LogHeader(result);
  FoliageDataSerializer::LogResult(result);
  // The scene is meant to be built before the worker is done reading: a wait here costs the start.
  FoliageLog::d("Foliage file taken in at frame " + std::to_string(Time::frameCount()) + " after waiting " +
                std::to_string(waitMs) + " ms for the worker");
  m_FoliageDataRuntime = std::move(data);
  // A file without grass leaves the loader nothing more to do. Dropping it here keeps GrassPending
  // from reporting work that will not come.
  if (!m_GrassLoader->HasGrass()) m_GrassLoader.reset();
  if (m_OnFileTaken) {
    // The callback is moved out and the member cleared before the call, so it runs once per
    // registration and may itself register a new one. The explicit null is needed because a
    // moved-from std::function has no specified content. The container is already in place, so the
    // callback can use data().
    auto taken = std::move(m_OnFileTaken);
    m_OnFileTaken = nullptr;
    taken();
  }
}

void FoliagePainter::SetData(std::unique_ptr<FoliageDataRuntime> data) {
  m_GrassLoader.reset();
  // Otherwise the next data() call would go through TakeFile instead of simply returning the
  // container set here.
  m_FileReading = false;
  m_FoliageDataRuntime = std::move(data);
}

void FoliagePainter::FinishGrass() {
  // The file has to be taken in first: the baked grass is merged into its container. This step can
  // also drop the loader when the file holds no grass, hence the check after it.
  if (m_FileReading) TakeFile();
  if (!m_GrassLoader) return;
  // Asked before Finish, since afterwards it could no longer tell whether this thread had to wait;
  // it decides whether the log mentions a wait.
  const bool waited = !m_GrassLoader->Ready();
  const auto begin = std::chrono::steady_clock::now();
  if (m_FoliageDataRuntime) m_GrassLoader->Finish(*m_FoliageDataRuntime);
  const double waitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  FoliageLog::d("Grass: " + std::to_string(m_GrassLoader->GrassCount()) + " instances baked on a worker in " +
                std::to_string(static_cast<int>(m_GrassLoader->BakeMilliseconds())) + " ms, taken in at frame " +
                std::to_string(Time::frameCount()) +
                (waited ? " after waiting " + std::to_string(static_cast<int>(waitMs)) + " ms" : std::string()));
  m_GrassLoader.reset();
}

FoliagePainter::~FoliagePainter() = default;

void FoliagePainter::Update() {
  if (m_FileReading) TakeFile();
  if (!m_GrassLoader) return;
  const double now = Time::unscaledTime();
  // The first update with a loader starts the clock. With a delay of 0.15 s and a first update at
  // 2.00 s, an update at 2.14 s still leaves the grass out and one at 2.16 s takes it in. A delay
  // of zero takes it in on that first update.
  if (m_GrassClockStart < 0) m_GrassClockStart = now;
  if (now - m_GrassClockStart >= m_GrassArrivalSeconds) FinishGrass();
}

void FoliagePainter::SaveToFile() { FoliageLog::e(kSaveError); }

void FoliagePainter::Start() {
  // Data set beforehand (tests, tools) is kept; a read on the worker is taken in; otherwise the
  // scene's file is read.
  if (m_FileReading) TakeFile();
  // Data that is already there wins over the file, so the read happens only when neither SetData
  // nor a load supplied a container.
  if (!m_FoliageDataRuntime) LoadFromFile(false, true);
  if (!m_FoliageRenderer) m_FoliageRenderer = scene()->FindObjectOfType<FoliageRenderer>();
  if (!m_FoliageColliders) m_FoliageColliders = scene()->FindObjectOfType<FoliageColliders>();
  // The assertion does not stop execution, so both references are still checked before use.
  FoliageLog::Assert(m_FoliageRenderer && m_FoliageColliders, "A painter needs a renderer and colliders");
  // The renderer builds the run-time data of types that lack it, and the types' values are updated
  // only after that. It keeps the plain pointer it is given, so the container must outlive that
  // use.
  if (m_FoliageRenderer) m_FoliageRenderer->InitRenderer(this, m_FoliageDataRuntime.get(), m_FoliageTypes);
  if (m_FoliageColliders) m_FoliageColliders->InitCollider(m_FoliageDataRuntime.get(), m_FoliageTypes);
  for (auto& type : m_FoliageTypes)
    if (type) type->UpdateValues();
}

void FoliagePainter::RefreshFoliageTypeData() {
  FoliageLog::i("Refreshing foliage type data!");
  for (auto& type : m_FoliageTypes) {
    if (!type) continue;
    FoliageTypeUtilities::BuildDataPartialEditTime(*this, *type);
    type->UpdateValues();
  }
  // The renderer holds distance limits derived from all types, so it is told once, after the last
  // type has been rebuilt.
  if (m_FoliageRenderer) m_FoliageRenderer->UpdateFoliageTypes(m_FoliageTypes);
}

std::vector<FoliageTypeRuntime> FoliagePainter::GetFoliageTypesRuntime() const {
  std::vector<FoliageTypeRuntime> out;
  for (const auto& t : m_FoliageTypes)
    if (t) out.push_back({t->m_Hash, t->m_Name, t->Type(), t->IsGrassType(), t->IsSpeedTreeType()});
  return out;
}

// The hash map is built on the first call and kept, so the type list must be filled before then.
// Null entries are left out, and of two types with the same hash the later one wins. The map holds
// plain pointers; m_FoliageTypes keeps the types alive.
const std::unordered_map<std::int32_t, FoliageType*>& FoliagePainter::GetFoliageTypeSet() {
  if (!m_FoliageTypeIndexed) {
    m_FoliageTypeIndexed = std::make_unique<std::unordered_map<std::int32_t, FoliageType*>>();
    for (const auto& t : m_FoliageTypes)
      if (t) (*m_FoliageTypeIndexed)[t->m_Hash] = t.get();
  }
  return *m_FoliageTypeIndexed;
}

FoliageType* FoliagePainter::GetFoliageTypeByHash(std::int32_t typeHash) {
  const auto& set = GetFoliageTypeSet();
  auto it = set.find(typeHash);
  return it == set.end() ? nullptr : it->second;
}

// The order matters: the world bounds are derived from the matrix, which BuildWorldMatrix has to
// make first. An id the caller put into the instance is replaced by a new one.
void FoliagePainter::PrepareFoliageInstanceRuntime(const FoliageType& type, FoliageInstance& instance) {
  instance.m_UniqueId = Guid::NewGuid();
  instance.BuildWorldMatrix();
  instance.m_Bounds = FoliageUtilities::LocalToWorld(type.m_Bounds, instance.m_Matrix);
}

Guid FoliagePainter::AddFoliageInstanceRuntime(std::int32_t typeHash, FoliageInstance instance) {
  FoliageType* type = GetFoliageTypeByHash(typeHash);
  if (!type) {
    FoliageLog::e(std::string(kAddMissingType) + std::to_string(typeHash));
    return {};
  }
  // Single additions are for trees only. An unknown hash or a grass type is logged and refused
  // with an empty id, before any container is created.
  if (type->IsGrassType()) {
    FoliageLog::e("Can only add foliage instance for tree types! Type: " + type->m_Name + " is not a tree!");
    return {};
  }
  if (!m_FoliageDataRuntime) m_FoliageDataRuntime = std::make_unique<FoliageDataRuntime>();
  PrepareFoliageInstanceRuntime(*type, instance);
  m_FoliageDataRuntime->AddFoliageInstance(typeHash, instance);
  return instance.m_UniqueId;
}

void FoliagePainter::RemoveFoliageInstanceRuntime(const Guid& guid) {
  if (m_FoliageDataRuntime) m_FoliageDataRuntime->RemoveFoliageInstance(guid);
}
void FoliagePainter::RemoveFoliageInstanceRuntime(std::int32_t typeHash, const Guid& guid) {
  if (m_FoliageDataRuntime) m_FoliageDataRuntime->RemoveFoliageInstance(typeHash, guid);
}
void FoliagePainter::RemoveFoliageInstanceRuntime(std::int32_t typeHash, const Guid& guid, Vector3 position) {
  if (m_FoliageDataRuntime) m_FoliageDataRuntime->RemoveFoliageInstance(typeHash, guid, position);
}

void FoliagePainter::SetFoliageTypeCastShadowRuntime(std::int32_t typeHash, bool castShadow) {
  if (FoliageType* type = GetFoliageTypeByHash(typeHash)) {
    // An unchanged flag skips the refresh of the type's values.
    if (type->m_RenderInfo.m_CastShadow != castShadow) {
      type->m_RenderInfo.m_CastShadow = castShadow;
      RefreshFoliageTypeDataRuntime(type);
    }
  } else {
    FoliageLog::e("Cannot set shadow for hash: " + std::to_string(typeHash));
  }
  if (m_FoliageRenderer) m_FoliageRenderer->UpdateFoliageTypes(m_FoliageTypes);
}

bool FoliagePainter::GetFoliageTypeCastShadowRuntime(std::int32_t typeHash) {
  if (FoliageType* type = GetFoliageTypeByHash(typeHash)) return type->m_RenderInfo.m_CastShadow;
  FoliageLog::e("Cannot get shadow for hash: " + std::to_string(typeHash));
  return false;
}

void FoliagePainter::SetFoliageTypeMaxDistanceRuntime(std::int32_t typeHash, float maxDistance) {
  FoliageType* type = GetFoliageTypeByHash(typeHash);
  if (!type) {
    FoliageLog::e("Cannot set max distance for hash: " + std::to_string(typeHash));
    return;
  }
  if (std::fabs(type->m_RenderInfo.m_MaxDistance - maxDistance) > std::numeric_limits<float>::denorm_min()) {
    // The limit depends on the type's kind, so the stored value can differ from the request, and
    // the getter returns the clamped one. The refresh that follows makes the renderer recompute
    // its reach and the number of neighbour cells it walks.
    type->m_RenderInfo.m_MaxDistance = FoliageGlobals::ClampDistance(type->Type(), maxDistance);
    RefreshFoliageTypeDataRuntime(type);
  }
}

float FoliagePainter::GetFoliageTypeMaxDistanceRuntime(std::int32_t typeHash) {
  if (FoliageType* type = GetFoliageTypeByHash(typeHash)) return type->m_RenderInfo.m_MaxDistance;
  FoliageLog::e("Cannot get max distance for hash: " + std::to_string(typeHash));
  return -1.f;
}

void FoliagePainter::SetFoliageTypeHueRuntime(std::int32_t typeHash, Color hue) {
  FoliageType* type = GetFoliageTypeByHash(typeHash);
  if (!type) {
    FoliageLog::e("Cannot set hue for hash: " + std::to_string(typeHash));
    return;
  }
  if (!SameColor(type->m_RenderInfo.m_Hue, hue)) {
    type->m_RenderInfo.m_Hue = hue;
    RefreshFoliageTypeDataRuntime(type);
  }
}

Color FoliagePainter::GetFoliageTypeHueRuntime(std::int32_t typeHash) {
  if (FoliageType* type = GetFoliageTypeByHash(typeHash)) return type->m_RenderInfo.m_Hue;
  FoliageLog::e("Cannot get hue for hash: " + std::to_string(typeHash));
  // An unknown hash yields opaque black, which a type can also really have; only the logged error
  // tells the two apart.
  return {0, 0, 0, 1};
}

void FoliagePainter::SetFoliageTypeColorRuntime(std::int32_t typeHash, Color color) {
  FoliageType* type = GetFoliageTypeByHash(typeHash);
  if (!type) {
    FoliageLog::e("Cannot set color for hash: " + std::to_string(typeHash));
    return;
  }
  if (!SameColor(type->m_RenderInfo.m_Color, color)) {
    type->m_RenderInfo.m_Color = color;
    RefreshFoliageTypeDataRuntime(type);
  }
}

Color FoliagePainter::GetFoliageTypeColorRuntime(std::int32_t typeHash) {
  if (FoliageType* type = GetFoliageTypeByHash(typeHash)) return type->m_RenderInfo.m_Color;
  FoliageLog::e("Cannot get color for hash: " + std::to_string(typeHash));
  return {0, 0, 0, 1};
}

// Updates one type, or all of them when given null, and then has the renderer rebuild its lists
// and maximum distances. Setters come here after writing the new value, never before, since both
// steps read it.
void FoliagePainter::RefreshFoliageTypeDataRuntime(FoliageType* modifiedType) {
  if (modifiedType) {
    modifiedType->UpdateValues();
  } else {
    for (auto& t : m_FoliageTypes)
      if (t) t->UpdateValues();
  }
  if (m_FoliageRenderer) m_FoliageRenderer->UpdateFoliageTypes(m_FoliageTypes);
}

std::shared_ptr<Shader> FoliagePainter::GetShaderTreeMaster() {
  // Looked up on first use and then shared by later callers. A failed lookup leaves the pointer
  // empty, so the next call tries again; the two getters below work the same way.
  if (!m_ShaderTreeMaster) m_ShaderTreeMaster = Shader::Find("Verdis/WindTree_Master");
  return m_ShaderTreeMaster;
}
std::shared_ptr<Shader> FoliagePainter::GetShaderGrass() {
  if (!m_ShaderGrass) m_ShaderGrass = Shader::Find("Verdis/WindTree_Grass");
  return m_ShaderGrass;
}
std::shared_ptr<Shader> FoliagePainter::GetShaderNull() {
  if (!m_ShaderNull) m_ShaderNull = Shader::Find("Verdis/NullShader");
  return m_ShaderNull;
}

}  // namespace Thornvale
