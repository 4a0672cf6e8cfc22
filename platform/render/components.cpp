// Cameras, lights, renderers and level-of-detail groups.
#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/lod_group.h"
#include "platform/render/registry.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

// ---- Camera ----

void Camera::OnEnable() { RenderRegistry<Camera>::Add(this); }
void Camera::OnDisable() { RenderRegistry<Camera>::Remove(this); }
const std::vector<Camera*>& Camera::allCameras() { return RenderRegistry<Camera>::items(); }

// Searches the registry in its own order, so with two cameras tagged alike the one listed first
// wins. OnDisable takes a camera out of that list, which is why a disabled one is not found.
Camera* Camera::main() {
  for (Camera* c : allCameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

// Rounded to whole pixels and held to at least 1, because aspect() and ScreenPointToRay divide by
// these sizes. A screen 1000 wide with rect.width 0.25 gives 250.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(Screen::width() * rect.width))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(Screen::height() * rect.height))); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    // orthographicSize is half the height: 5 at an aspect of 2 shows 10 units up and down and 20
    // across.
    float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  return Matrix4x4::View(transform()->position(), transform()->rotation());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 local = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(local, 1);
  float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  // x and y go from -1..1 to 0..1, while z stays the view-space distance rather than the projected
  // depth.
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  // Scales into the camera's own part of the screen, then shifts to where that part begins. On a
  // screen 1000 wide with rect.x and rect.width both 0.5, a viewport x of 0.5 becomes 250 + 500 =
  // 750.
  return {v.x * pixelWidth() + rect.x * Screen::width(), v.y * pixelHeight() + rect.y * Screen::height(), v.z};
}

Ray Camera::ViewportPointToRay(Vector3 vp) const {
  Matrix4x4 inv = (projectionMatrix()).inverse();
  // The viewport point is turned back into clip coordinates (0.5 becomes 0) and unprojected at
  // both depth limits, -1 for near and 1 for far. The results are in view space until the pose is
  // applied.
  Vector3 nearPt = inv.MultiplyPoint({vp.x * 2 - 1, vp.y * 2 - 1, -1});
  Vector3 farPt = inv.MultiplyPoint({vp.x * 2 - 1, vp.y * 2 - 1, 1});
  // Rays start at the near plane; a camera's scale does not change its view.
  Matrix4x4 pose = Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one());
  Vector3 o = pose.MultiplyPoint3x4(nearPt), f = pose.MultiplyPoint3x4(farPt);
  return Ray(o, f - o);
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
  // Undoes the offset and scale of WorldToScreenPoint. The z of the screen point plays no part in
  // the ray.
  return ViewportPointToRay({(s.x - rect.x * Screen::width()) / pixelWidth(),
                             (s.y - rect.y * Screen::height()) / pixelHeight(), 0});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  Ray r = ScreenPointToRay(s);
  // z is the distance along the view axis, not along the ray.
  float along = Vector3::Dot(r.direction, transform()->forward());
  // Dividing by the cosine-like factor makes the step's share along forward exactly s.z: for a z
  // of 10 and a factor of 0.8, t is 12.5. The threshold avoids dividing by nearly nothing.
  float t = along > 1e-6f ? s.z / along : s.z;
  Vector3 camPos = transform()->position();
  return camPos + r.direction * t;
}

// ---- Light ----

void Light::OnEnable() { RenderRegistry<Light>::Add(this); }
void Light::OnDisable() { RenderRegistry<Light>::Remove(this); }
const std::vector<Light*>& Light::allLights() { return RenderRegistry<Light>::items(); }

void RenderSettings::Reset() {
  fog = true;
  fogMode = FogMode::ExponentialSquared;
  fogColor = {0.62f, 0.70f, 0.78f, 1};
  fogDensity = 0.004f;
  fogStartDistance = 0;
  fogEndDistance = 300;
  ambientLight = {0.40f, 0.42f, 0.45f, 1};
  ambientIntensity = 1;
  skybox.reset();
  sun.Reset();
}

// ---- Renderers ----

void Renderer::OnEnable() { RenderRegistry<Renderer>::Add(this); }
void Renderer::OnDisable() {
  RenderRegistry<Renderer>::Remove(this);
  // Once out of the registry, the renderer is no longer reached through allRenderers(), so a flag
  // left set would go stale.
  m_Visible = false;
}
const std::vector<Renderer*>& Renderer::allRenderers() { return RenderRegistry<Renderer>::items(); }

// m_Materials and m_OwnsMaterials run in parallel and must grow together. Clearing the flag marks
// slot 0 as shared again, so the next material() call copies it instead of handing out the shared
// one.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (m_Materials.empty()) {
    m_Materials.push_back(std::move(m));
    m_OwnsMaterials.push_back(false);
  } else {
    m_Materials[0] = std::move(m);
    m_OwnsMaterials[0] = false;
  }
}

// Copies the shared material on first use and keeps the copy in the slot, so later calls return
// the same instance and edits do not reach other users of the original. A null slot stays null and
// unowned.
std::shared_ptr<Material> Renderer::material() {
  if (m_Materials.empty()) return nullptr;
  if (!m_OwnsMaterials[0] && m_Materials[0]) {
    m_Materials[0] = std::make_shared<Material>(*m_Materials[0]);
    m_Materials[0]->SetName(m_Materials[0]->name() + " (Instance)");
    m_OwnsMaterials[0] = true;
  }
  return m_Materials[0];
}

// Applies the copy-on-first-use rule of material() to every slot. The returned vector is a copy:
// replacing an element does not change the renderer, but editing a material does.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (size_t i = 0; i < m_Materials.size(); ++i) {
    if (!m_OwnsMaterials[i] && m_Materials[i]) {
      m_Materials[i] = std::make_shared<Material>(*m_Materials[i]);
      m_Materials[i]->SetName(m_Materials[i]->name() + " (Instance)");
      m_OwnsMaterials[i] = true;
    }
  }
  return m_Materials;
}

namespace {
// Absolute matrix entries give the smallest axis-aligned box around the transformed box. Extents
// of (1, 1, 1) turned 45 degrees about z become about 1.414 in x and y.
Bounds TransformBounds(const Bounds& b, const Matrix4x4& m) {
  Vector3 c = m.MultiplyPoint3x4(b.center);
  Vector3 e;
  for (int i = 0; i < 3; ++i)
    e[i] = std::fabs(m(i, 0)) * b.extents.x + std::fabs(m(i, 1)) * b.extents.y + std::fabs(m(i, 2)) * b.extents.z;
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}
}  // namespace

Mesh* MeshRenderer::mesh() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  Mesh* m = mesh();
  if (!m) return Bounds(transform()->position(), {});
  BoundsCache& c = m_BoundsCache;
  int depth = 0;
  // The cached box holds only while the mesh, its local bounds and every transform up to the root
  // are unchanged. Comparing pointers as well as versions catches a new parent; the later depth
  // comparison catches a chain that became shorter.
  bool same = c.depth >= 0 && c.mesh == m && c.local == m->bounds();
  const Transform* t = transform();
  for (; t && depth < kBoundsChainDepth; t = t->parent(), ++depth)
    same = same && c.chain[depth] == t && c.versions[depth] == t->version();
  // An ancestor is left over, so the chain does not fit the cache. A depth of -1 marks the cache
  // empty and the box is worked out on each call.
  if (t) {  // deeper than kept
    c.depth = -1;
    return TransformBounds(m->bounds(), transform()->localToWorldMatrix());
  }
  if (same && depth == c.depth) return c.world;
  c.mesh = m;
  c.local = m->bounds();
  c.world = TransformBounds(c.local, transform()->localToWorldMatrix());
  c.depth = depth;
  depth = 0;
  // This walk needs no limit, since the first one reached the root within kBoundsChainDepth.
  for (t = transform(); t; t = t->parent(), ++depth) {
    c.chain[depth] = t;
    c.versions[depth] = t->version();
  }
  return c.world;
}

Bounds BillboardRenderer::bounds() const {
  Vector3 s = transform()->lossyScale();
  float w = billboard ? billboard->width : 1, h = billboard ? billboard->height : 1;
  float bottom = billboard ? billboard->bottom : 0;
  Vector3 p = transform()->position();
  // The centre lies half the height above the bottom edge: bottom -0.5, height 4 and scale 2 put
  // it 3 above the position. Width serves for depth too, because the box takes no account of which
  // way the billboard faces.
  return Bounds(p + Vector3(0, (bottom + h * 0.5f) * s.y, 0), {w * s.x, h * s.y, w * s.x});
}

Bounds LineRenderer::bounds() const {
  if (positions.empty()) return Bounds(transform()->position(), {});
  Matrix4x4 m = useWorldSpace ? Matrix4x4::identity() : transform()->localToWorldMatrix();
  // Starts as a point at the first position, so the box does not take in the world origin by
  // accident.
  Bounds b(m.MultiplyPoint3x4(positions[0]), {});
  for (auto& p : positions) b.Encapsulate(m.MultiplyPoint3x4(p));
  b.Expand(std::max(startWidth, endWidth));
  return b;
}

// ---- LODGroup ----

void LODGroup::OnEnable() { RenderRegistry<LODGroup>::Add(this); }
void LODGroup::OnDisable() { RenderRegistry<LODGroup>::Remove(this); }
const std::vector<LODGroup*>& LODGroup::allGroups() { return RenderRegistry<LODGroup>::items(); }

void LODGroup::RecalculateBounds() {
  bool any = false;
  Bounds all;
  for (auto& lod : m_Lods)
    for (auto& r : lod.renderers)
      if (Renderer* rr = r.get()) {
        Bounds b = rr->bounds();
        // The first box is taken whole; merging it into a default one would let that default
        // affect the result.
        if (!any) all = b;
        else all.Encapsulate(b);
        any = true;
      }
  // With no live renderers the earlier size and reference point are kept.
  if (!any) return;
  Vector3 s = transform()->lossyScale();
  float maxScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), 1e-6f});
  Vector3 sz = all.size();
  // Stored without scale, since ScreenRelativeHeight multiplies by the largest scale again: a
  // 6-unit box at scale 2 is kept as 3. The 1e-6 floor above avoids division by zero.
  size = std::max({sz.x, sz.y, sz.z}) / maxScale;
  localReferencePoint = transform()->InverseTransformPoint(all.center);
}

float LODGroup::ScreenRelativeHeight(Vector3 cameraPosition, float fieldOfViewDeg, float lodBias) const {
  Vector3 s = transform()->lossyScale();
  float worldSize = size * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  Vector3 centre = transform()->TransformPoint(localReferencePoint);
  float dist = std::max(Vector3::Distance(centre, cameraPosition), 1e-4f);
  float halfAngle = std::tan(fieldOfViewDeg * 0.5f * 3.14159265f / 180.f);
  // The view is 2 * dist * tan(half angle) high at that distance. A size of 2 at distance 10 with
  // a 90 degree view gives 0.1; a bias of 2 doubles it, so detailed levels last longer.
  return worldSize / (2.f * dist * halfAngle) * lodBias;
}

// Takes the first level whose threshold h reaches, so levels must be ordered from the highest
// threshold down. Below the last one the result is -1; fade may be null.
int LODGroup::SelectLOD(float h, float* fade) const {
  if (fade) *fade = 1;
  for (int i = 0; i < lodCount(); ++i) {
    float lo = m_Lods[i].screenRelativeTransitionHeight;
    if (h >= lo) {
      if (fade && fadeMode == LODFadeMode::CrossFade && m_Lods[i].fadeTransitionWidth > 0) {
        float hi = i == 0 ? 1.f : m_Lods[i - 1].screenRelativeTransitionHeight;
        // The fade covers the lower part of the level's range. With thresholds 0.6 and 0.3 and a
        // width of 0.5, level 1 has a band of 0.15: h = 0.35 gives about 0.33, and 0.45 or more
        // gives 1.
        float band = (hi - lo) * m_Lods[i].fadeTransitionWidth;
        *fade = band > 0 ? std::clamp((h - lo) / band, 0.f, 1.f) : 1.f;
      }
      return i;
    }
  }
  return -1;
}

}  // namespace Thornvale
