/*
 * Turns the scene into one frame on a render device. Render gathers the frame's lighting once,
 * then takes the cameras in depth order; for each it picks levels of detail, collects what that
 * camera can draw into shared scratch lists, sorts it and hands it to the device as one view.
 * Matrices go into a single growing store and items remember offsets, which become spans only when
 * collecting is over. The items hold raw pointers into components, kept meshes and the
 * immediate-draw queue, so all of these must outlive the RenderView call. The UI follows the
 * views, and the queue is emptied last.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "platform/device/quality.h"
#include "platform/device/screen.h"
#include "platform/log/log.h"
#include "platform/render/graphics.h"
#include "platform/render/graphics_queue.h"
#include "platform/render/image_io.h"
#include "platform/render/light.h"
#include "platform/render/lod_group.h"
#include "platform/render/particle_system.h"
#include "platform/render/terrain_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/time/time.h"

namespace Thornvale {

// Registers this system and its device as the current ones, then builds what the collectors fall
// back on: the shared billboard quad and the particle material used when a system has none.
RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device)
    : m_Device(std::move(device)), m_UIRenderer(std::make_unique<UIRenderer>()) {
  s_Instance = this;
  RenderDevice::SetCurrent(m_Device.get());
  // A unit quad centred on the origin with its normals along -Z. CollectRenderers scales it to the
  // billboard's width and height and turns its +Z away from the camera, so both conventions have
  // to change together.
  m_BillboardQuad = std::make_shared<Mesh>("Billboard Quad");
  m_BillboardQuad->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}});
  m_BillboardQuad->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m_BillboardQuad->SetUVs({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
  m_BillboardQuad->SetTriangles({0, 1, 2, 1, 0, 3});
  m_DefaultParticleMaterial = Material::Create("Thornvale/Particle", "Default-Particle");
  m_Matrices.reserve(8192);
}

// Meshes, material, queue and terrain data go first, while m_Device is still alive and registered,
// because resources are released through the current device. The members themselves are destroyed
// only after this body has run.
RenderSystem::~RenderSystem() {
  m_ParticleMeshes.clear();
  m_BillboardQuad.reset();
  m_DefaultParticleMaterial.reset();
  GraphicsQueue::Get().Clear();
  TerrainRenderer::ForgetAll();
  // Each registration is taken back only if it is still this object's, so destroying an old system
  // does not unregister one created after it.
  if (RenderDevice::current() == m_Device.get()) RenderDevice::SetCurrent(nullptr);
  if (s_Instance == this) s_Instance = nullptr;
}

// Holds one request at a time: a second call before the first is served replaces both path and
// callback. An empty path counts as no request, since that is what Render tests.
void RenderSystem::RequestScreenshot(std::string path, std::function<void(bool)> done) {
  m_ScreenshotPath = std::move(path);
  m_ScreenshotDone = std::move(done);
}

// Builds the part of the lighting that does not depend on a camera. The point light list stays
// empty here, and RenderCamera relies on that when it copies the result.
ViewLighting RenderSystem::GatherLighting() const {
  ViewLighting l;
  Light* sun = RenderSettings::sun.get();
  if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
  if (!sun) {
    // Starting below zero lets a directional light of intensity 0 still be picked, and the strict
    // comparison keeps the first of equally bright ones.
    float best = -1;
    for (Light* light : Light::allLights())
      if (light->type == LightType::Directional && light->intensity > best) {
        best = light->intensity;
        sun = light;
      }
  }
  // Every enabled directional light adds up into one: the sun by day, the moon by night.
  for (Light* light : Light::allLights()) {
    if (light->type != LightType::Directional || light->intensity <= 0) continue;
    Color c = light->color * light->intensity;
    // The first lit directional light lends its direction until the sun itself turns up. With a
    // moon of 0.2 listed before a sun of 1, the colours add up but the light travels in the sun's
    // direction.
    if (!l.hasSun || light == sun) {
      if (light == sun || !l.hasSun) l.sunDirection = light->transform()->forward();
    }
    l.sunColor = l.hasSun ? l.sunColor + c : c;
    l.sunColor.a = 1;
    l.hasSun = true;
  }
  if (sun) {
    l.sunDirection = sun->transform()->forward();
    l.sunShadows = sun->shadows != LightShadows::None && QualitySettings::shadows();
    l.shadowStrength = sun->shadowStrength;
  }
  l.ambient = RenderSettings::ambientLight * RenderSettings::ambientIntensity;
  l.ambient.a = 1;
  l.fog = RenderSettings::fog;
  l.fogMode = RenderSettings::fogMode;
  l.fogColor = RenderSettings::fogColor;
  l.fogDensity = RenderSettings::fogDensity;
  l.fogStart = RenderSettings::fogStartDistance;
  l.fogEnd = RenderSettings::fogEndDistance;
  l.sky = RenderSettings::skybox;
  l.time = Time::time();
  return l;
}

void RenderSystem::Render() {
  const int w = Screen::width(), h = Screen::height();
  RenderDevice& device = m_StandIn ? *m_StandIn : *m_Device;
  device.BeginFrame(w, h);
  ViewLighting lighting = GatherLighting();

  // By depth, equal depths in the order they were enabled (an insertion sort: a handful of
  // cameras, and no buffer to allocate).
  m_Cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
  for (size_t i = 1; i < m_Cameras.size(); ++i)
    for (size_t j = i; j > 0 && m_Cameras[j]->depth < m_Cameras[j - 1]->depth; --j) std::swap(m_Cameras[j], m_Cameras[j - 1]);
  for (Camera* c : m_Cameras) RenderCamera(*c, lighting);
  for (Renderer* r : Renderer::allRenderers())
    if (r->m_LodFrame != static_cast<int>(Time::frameCount())) r->m_Visible = false;

  if (m_UIProvider) {
    m_UI.Clear();
    m_UIProvider(m_UI, w, h);
    // The provider has just overwritten m_UI, so the UI renderer must drop what it remembers;
    // otherwise a later return to canvases could take this list for its own unchanged one.
    m_UIRenderer->Forget();
  } else {
    // Left as it is when no element changed since the last frame.
    m_UIRenderer->BuildFromCanvases(w, h, m_UI);
  }
  device.RenderUI(m_UI, w, h);
  if (!m_ScreenshotPath.empty() && !m_StandIn) FinishScreenshot();
  device.EndFrame();
  m_LastStats = device.stats();
  // Queued immediate draws last for one frame. Clearing has to wait until every camera is done,
  // because view items point at the queue's meshes, materials and property blocks.
  GraphicsQueue::Get().Clear();
}

// Failing to read the pixels and failing to write the file both count as failure; the callback
// gets false and the request is not retried.
void RenderSystem::FinishScreenshot() {
  std::vector<Color32> px;
  int pw = 0, ph = 0;
  bool ok = m_Device->ReadPixels(px, pw, ph) && ImageIO::WritePNG(m_ScreenshotPath, px, pw, ph);
  if (ok)
    Log::Info("Saved a screenshot to " + m_ScreenshotPath);
  else
    Log::Error("Could not save a screenshot to " + m_ScreenshotPath);
  // The request is cleared before the callback runs, so the callback may ask for another
  // screenshot without having it wiped out here.
  auto done = std::move(m_ScreenshotDone);
  m_ScreenshotPath.clear();
  m_ScreenshotDone = {};
  if (done) done(ok);
}

// Keeps m_Items and m_ItemMatrices in step, index for index. An offset is stored instead of a
// pointer because m_Matrices may move its storage as later items are added.
void RenderSystem::PushItem(const DrawItem& item, size_t offset, size_t count) {
  m_Items.push_back(item);
  m_ItemMatrices.emplace_back(offset, count);
}

// Draws one camera's view. The scratch lists are members refilled for each camera, so views cannot
// be collected side by side.
void RenderSystem::RenderCamera(Camera& camera, const ViewLighting& baseLighting) {
  Camera::SetCurrent(&camera);
  ViewState view;
  view.camera = &camera;
  view.position = camera.transform()->position();
  view.nearPlane = camera.nearClipPlane;
  // The quality setting can shorten the camera's range but not lengthen it, and max keeps the far
  // plane beyond the near one. With near 0.3, far 1000 and a draw distance of 0.5, the result is
  // 1.3.
  view.farPlane = std::min(camera.farClipPlane, std::max(camera.nearClipPlane + 1.f, QualitySettings::drawDistance()));
  view.view = camera.worldToCameraMatrix();
  view.projection = camera.orthographic
                        ? camera.projectionMatrix()
                        : Matrix4x4::Perspective(camera.fieldOfView, camera.aspect(), view.nearPlane, view.farPlane);
  view.x = static_cast<int>(camera.rect.x * Screen::width());
  view.y = static_cast<int>(camera.rect.y * Screen::height());
  view.width = camera.pixelWidth();
  view.height = camera.pixelHeight();
  view.clear = camera.clearFlags;
  view.background = camera.backgroundColor;
  view.shadowDistance = QualitySettings::shadowDistance();

  Plane planes[6];
  // Taken from the projection built above, so for a perspective camera the shortened draw distance
  // also culls objects.
  GeometryUtility::CalculateFrustumPlanes(view.projection * view.view, planes);

  m_Items.clear();
  m_ItemMatrices.clear();
  m_Matrices.clear();
  m_Indirect.clear();
  m_Lines.clear();

  // Must run before CollectRenderers, which reads the level of detail marks this leaves on the
  // renderers.
  SelectLODs(camera);
  CollectRenderers(camera, view, planes);
  for (Terrain* t : Terrain::activeTerrains())
    if (camera.cullingMask & (1 << t->gameObject()->layer())) CollectTerrain(*t, camera, view, planes);
  for (ParticleSystem* ps : ParticleSystem::allSystems())
    if (camera.cullingMask & (1 << ps->gameObject()->layer())) CollectParticles(*ps, camera, view);
  CollectImmediate(camera, planes);

  // Spans point into the matrix store only now that it has stopped growing.
  for (size_t i = 0; i < m_Items.size(); ++i)
    m_Items[i].matrices = std::span<const Matrix4x4>(m_Matrices.data() + m_ItemMatrices[i].first, m_ItemMatrices[i].second);

  // Opaque front to back grouped by material and mesh; transparent back to front.
  std::sort(m_Items.begin(), m_Items.end(), [](const DrawItem& a, const DrawItem& b) {
    // The queue decides first, and above 2500 an item counts as transparent. Two items in queue
    // 3000 at depths 40 and 10 draw in that order so the nearer blends over the farther; in queue
    // 2000 they are grouped by material, then mesh, and only then nearest first. Sorting breaks
    // the match with m_ItemMatrices, so the spans must already be set. Each item needs a material,
    // which is read without a check.
    int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    bool ta = qa > 2500, tb = qb > 2500;
    if (qa != qb) return qa < qb;
    if (ta && tb) return a.sortDepth > b.sortDepth;
    if (a.material != b.material) return a.material->id() < b.material->id();
    if (a.mesh != b.mesh) return a.mesh->id() < b.mesh->id();
    return a.sortDepth < b.sortDepth;
  });

  // The view's lighting and its nearest point lights are worked out in kept storage: at night
  // lamps and fires are lit, and every frame's view would otherwise make its lists anew.
  ViewLighting& lighting = m_ViewLighting;
  // The copy also empties the previous view's point lights, since the base list has none.
  lighting = baseLighting;
  lighting.pointLights.reserve(ViewLighting::kMaxPointLights);
  std::vector<std::pair<float, Light*>>& points = m_NearLights;
  points.clear();
  for (Light* l : Light::allLights())
    if (l->type != LightType::Directional && l->intensity > 0)
      points.emplace_back((l->transform()->position() - view.position).sqrMagnitude(), l);
  // Squared distances order the lights just as true distances would and save the square roots.
  // Lights past the first kMaxPointLights are left out of this view.
  std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < points.size() && static_cast<int>(i) < ViewLighting::kMaxPointLights; ++i) {
    Light* l = points[i].second;
    lighting.pointLights.push_back({l->transform()->position(), l->range, l->color * l->intensity});
  }
  if (camera.clearFlags != CameraClearFlags::Skybox) lighting.sky.reset();

  (m_StandIn ? *m_StandIn : *m_Device).RenderView(view, lighting, m_Items, m_Indirect, m_Lines);
  Camera::SetCurrent(nullptr);
}

// Marks each renderer that belongs to a LOD group with the frame number, whether it is culled and
// its fade. A renderer without this frame's mark is treated as being in no group.
void RenderSystem::SelectLODs(Camera& camera) {
  const int frame = static_cast<int>(Time::frameCount());
  const Vector3 pos = camera.transform()->position();
  for (LODGroup* g : LODGroup::allGroups()) {
    float fade = 1;
    // A forced level is clamped to the last one and skips the distance test, so its fade stays 1.
    int level = g->m_Forced >= 0 ? std::min(g->m_Forced, g->lodCount() - 1)
                                 : g->SelectLOD(g->ScreenRelativeHeight(pos, camera.fieldOfView, QualitySettings::lodBias()), &fade);
    g->m_Current = level;
    for (int i = 0; i < g->lodCount(); ++i) {
      for (auto& ref : g->m_Lods[i].renderers) {
        Renderer* r = ref.get();
        if (!r) continue;
        // A renderer shared by several levels stays drawn if any of them is chosen.
        bool chosen = i == level;
        bool fadingIn = g->fadeMode == LODFadeMode::CrossFade && fade < 1 && i == level + 1;
        // The first visit in a frame resets the marks to culled. Later levels that list the same
        // renderer can then only bring it back, not hide it again.
        if (r->m_LodFrame != frame) {
          r->m_LodFrame = frame;
          r->m_LodCulled = true;
          r->m_LodFade = 1;
        }
        if (chosen) {
          r->m_LodCulled = false;
          // With a fade of 0.7 at level 1, level 1 gets 0.7 and level 2 gets -0.3. The m_LodCulled
          // test below keeps a renderer found in both levels at the chosen level's value.
          r->m_LodFade = fade;
        } else if (fadingIn && r->m_LodCulled) {
          r->m_LodCulled = false;
          r->m_LodFade = -(1 - fade);  // negative: the level coming in, dithered the other way
        }
      }
    }
  }
}

// Filters by layer, level of detail and frustum, cheapest tests first, then turns each survivor
// into draw items or line vertices according to its concrete type.
void RenderSystem::CollectRenderers(Camera& camera, const ViewState& view, std::span<const Plane, 6> planes) {
  const int frame = static_cast<int>(Time::frameCount());
  for (Renderer* r : Renderer::allRenderers()) {
    GameObject* go = r->gameObject();
    if (!(camera.cullingMask & (1 << go->layer()))) continue;
    bool inGroup = r->m_LodFrame == frame;
    if (inGroup && r->m_LodCulled) continue;
    float lodFade = inGroup ? r->m_LodFade : 1.f;
    Bounds b = r->bounds();
    if (!GeometryUtility::TestPlanesAABB(planes, b)) continue;
    r->m_Visible = true;
    if (!inGroup) r->m_LodFrame = -1;
    float depth = (b.center - view.position).magnitude();
    const auto& mats = r->sharedMaterials();
    const PropertySheet* block = r->HasPropertyBlock() ? &r->propertyBlock() : nullptr;
    // What every draw of this renderer shares.
    auto item = [&](Mesh* mesh, const Material* material) {
      DrawItem it;
      it.mesh = mesh;
      it.material = material;
      it.properties = block;
      it.shadows = r->shadowCastingMode;
      it.receiveShadows = r->receiveShadows;
      it.layer = go->layer();
      it.lodFade = lodFade;
      it.sortDepth = depth;
      return it;
    };

    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      Mesh* mesh = mr->mesh();
      if (!mesh || mats.empty()) continue;
      size_t offset = m_Matrices.size();
      m_Matrices.push_back(r->transform()->localToWorldMatrix());
      for (int s = 0; s < mesh->subMeshCount(); ++s) {
        // Sub-meshes beyond the material list reuse its last entry: with two materials and four
        // sub-meshes, the indices are 0, 1, 1, 1. All of them share the one matrix pushed above.
        const Material* mat = mats[std::min<size_t>(s, mats.size() - 1)].get();
        if (!mat) continue;
        DrawItem it = item(mesh, mat);
        it.subMesh = s;
        PushItem(it, offset, 1);
      }
    } else if (auto* br = dynamic_cast<BillboardRenderer*>(r)) {
      if (!br->billboard) continue;
      auto mat = br->billboard->material ? br->billboard->material : (mats.empty() ? nullptr : mats[0]);
      if (!mat) continue;
      Vector3 s = r->transform()->lossyScale();
      Vector3 p = r->transform()->position();
      Vector3 toCam = view.position - p;
      // Dropping the height difference makes the billboard turn about the vertical axis only, so
      // it stays upright. With the camera straight above or below no direction is left, and the
      // identity rotation avoids normalizing a zero vector.
      toCam.y = 0;
      Quaternion face = toCam.sqrMagnitude() > 1e-8f ? Quaternion::LookRotation(-toCam.normalized()) : Quaternion{};
      // The quad is centred, so it is raised by half its height. With bottom -0.5, height 6 and a
      // vertical scale of 2, the centre lies (-0.5 + 3) * 2 = 5 above the object's position.
      Vector3 centre = p + Vector3(0, (br->billboard->bottom + br->billboard->height * 0.5f) * s.y, 0);
      size_t offset = m_Matrices.size();
      m_Matrices.push_back(Matrix4x4::TRS(centre, face, {br->billboard->width * s.x, br->billboard->height * s.y, 1}));
      PushItem(item(m_BillboardQuad.get(), mat.get()), offset, 1);
    } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
      Matrix4x4 m = lr->useWorldSpace ? Matrix4x4::identity() : lr->transform()->localToWorldMatrix();
      size_t n = lr->positions.size();
      // Four positions give three segments, or four when looped, the last one wrapping to position
      // 0 through the modulo. Writing the test as i + 1 avoids unsigned underflow for an empty
      // list. Colours advance by index, not by length along the line.
      for (size_t i = 0; i + 1 < n + (lr->loop ? 1 : 0); ++i) {
        float t0 = n > 1 ? static_cast<float>(i) / (n - 1) : 0, t1 = n > 1 ? static_cast<float>(i + 1) / (n - 1) : 0;
        m_Lines.push_back({m.MultiplyPoint3x4(lr->positions[i]), Color::Lerp(lr->startColor, lr->endColor, t0)});
        m_Lines.push_back({m.MultiplyPoint3x4(lr->positions[(i + 1) % n]), Color::Lerp(lr->startColor, lr->endColor, t1)});
      }
    }
  }
}

// The terrain renderer appends matrices straight to m_Matrices and reports each item through the
// callback, so terrain goes through the same offsets and sorting as everything else.
void RenderSystem::CollectTerrain(Terrain& terrain, Camera& camera, const ViewState& view, std::span<const Plane, 6> planes) {
  TerrainRenderer::Collect(terrain, camera, view, planes, m_Matrices,
                           [this](const DrawItem& it, size_t offset, size_t count) { PushItem(it, offset, count); });
}

// Rebuilds the system's mesh for this camera, since the quads face it. The mesh object is kept in
// m_ParticleMeshes, which also keeps the item's raw pointer valid until the view is drawn.
void RenderSystem::CollectParticles(ParticleSystem& ps, Camera& camera, const ViewState& view) {
  if (ps.particleCount() == 0) return;
  auto& mesh = m_ParticleMeshes[&ps];
  if (!mesh) mesh = std::make_shared<Mesh>(ps.gameObject()->name() + " Particles");
  // Quads facing the camera, built in world space.
  Vector3 right = camera.transform()->right(), up = camera.transform()->up();
  Matrix4x4 toWorld = ps.simulationSpace == ParticleSimulationSpace::Local ? ps.transform()->localToWorldMatrix()
                                                                            : Matrix4x4::identity();
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  const auto& parts = ps.particles();
  v.reserve(parts.size() * 4);
  for (const Particle& p : parts) {
    float t = p.age / p.lifetime;
    // The final half makes this a half extent, as corners are offset both ways from the centre.
    // Size 2 with an end factor of 0.5 at half its life gives 2 * 0.75 * 0.5 = 0.75.
    float size = p.size * (1 + (ps.endSizeFactor - 1) * t) * 0.5f;
    Color col = Color::Lerp(p.color, ps.endColor * Color(p.color.r, p.color.g, p.color.b, 1), t);
    // Only the centre goes through the system's transform; its scale does not change the size of
    // the quads.
    Vector3 centre = toWorld.MultiplyPoint3x4(p.position);
    float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    // The camera's right and up axes are turned by the particle's rotation, in radians, within the
    // view plane.
    Vector3 r = (right * cs + up * sn) * size, u = (up * cs - right * sn) * size;
    auto base = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {centre - r - u, centre - r + u, centre + r + u, centre + r - u});
    c.insert(c.end(), {col, col, col, col});
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->SetVertices(std::move(v));
  mesh->SetColors(std::move(c));
  mesh->SetUVs(std::move(uv));
  mesh->SetTriangles(std::move(idx));
  DrawItem it;
  it.mesh = mesh.get();
  it.material = ps.material ? ps.material.get() : m_DefaultParticleMaterial.get();
  it.shadows = ShadowCastingMode::Off;
  it.receiveShadows = false;
  it.layer = ps.gameObject()->layer();
  it.sortDepth = (ps.transform()->position() - view.position).magnitude();
  size_t offset = m_Matrices.size();
  // The vertices are already in world space, so the item gets an identity matrix and one depth for
  // the whole system.
  m_Matrices.push_back(Matrix4x4::identity());
  PushItem(it, offset, 1);
}

// Adds the draws queued for this frame; a queue stamped with another frame adds nothing. A draw or
// line without a camera goes to every camera, and lines carry no layer, so the culling mask does
// not apply to them.
void RenderSystem::CollectImmediate(Camera& camera, std::span<const Plane, 6> planes) {
  auto& q = GraphicsQueue::Get();
  if (q.frame != Time::frameCount()) return;
  const Vector3 camPos = camera.transform()->position();
  for (const QueuedDraw& d : q.draws) {
    if (d.camera && d.camera != &camera) continue;
    if (!(camera.cullingMask & (1 << d.layer))) continue;
    const PropertySheet* block = d.block >= 0 ? &q.blocks[d.block] : nullptr;
    if (d.indirect) {
      IndirectDrawItem it;
      it.mesh = d.mesh.get();
      it.subMesh = d.subMesh;
      it.material = d.material.get();
      it.properties = block;
      it.bounds = d.bounds;
      it.arguments = d.arguments.get();
      it.argsOffset = d.argsOffset;
      // The instance matrices: the first structured buffer of 64-byte elements the block holds.
      if (block)
        for (auto& [id, v] : block->values())
          if (v.type == ShaderPropertyType::Buffer && v.buffer && v.buffer->stride() == 64 && v.buffer->IsValid()) {
            it.instances = v.buffer.get();
            break;
          }
      it.shadows = d.shadows;
      it.receiveShadows = d.receiveShadows;
      it.layer = d.layer;
      // Indirect draws are culled by the bounds given with them. Direct ones below are passed on
      // without a frustum test.
      if (GeometryUtility::TestPlanesAABB(planes, d.bounds)) m_Indirect.push_back(it);
      continue;
    }
    DrawItem it;
    it.mesh = d.mesh.get();
    it.subMesh = d.subMesh;
    it.material = d.material.get();
    it.properties = block;
    it.shadows = d.shadows;
    it.receiveShadows = d.receiveShadows;
    it.layer = d.layer;
    it.immediate = true;
    // The first instance's position stands for the whole batch, so a queued draw must hold at
    // least one matrix.
    it.sortDepth = (q.matrices[d.matrixOffset].GetPosition() - camPos).magnitude();
    // Queued matrices move into this view's store so every span points into one place.
    size_t offset = m_Matrices.size();
    m_Matrices.insert(m_Matrices.end(), q.matrices.begin() + d.matrixOffset,
                      q.matrices.begin() + d.matrixOffset + d.matrixCount);
    PushItem(it, offset, d.matrixCount);
  }
  for (const QueuedLine& l : q.lines) {
    if (l.camera && l.camera != &camera) continue;
    m_Lines.push_back({l.from, l.color});
    m_Lines.push_back({l.to, l.color});
  }
}

}  // namespace Thornvale
