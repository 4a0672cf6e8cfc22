// Materials, textures, buffers and meshes: the CPU side of render resources.
#include <algorithm>
#include <utility>
#include <atomic>
#include <cstring>
#include <map>

#include "platform/log/log.h"
#include "platform/math/matrix.h"
#include "platform/render/graphics_buffer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_device.h"
#include "platform/render/texture.h"

namespace Thornvale {

namespace {
// Materials, textures, buffers and meshes all draw from this one counter, so no two of them share
// an id, whatever their kind. It starts at 1, so 0 is not handed out, and being atomic it gives
// distinct ids to resources made on different threads.
std::uint64_t NextResourceId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

// Resources may outlive the device: their destructors ask for the current one and skip the Forget
// call when it is null. The test keeps an older device from clearing the pointer to a newer one.
RenderDevice::~RenderDevice() {
  if (s_Current == this) s_Current = nullptr;
}

// ---- Material ----

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : m_Name(std::move(name)), m_Shader(shader ? std::move(shader) : Shader::Find("Thornvale/Lit")), m_Id(NextResourceId()) {}

// The copy takes a fresh id, so it counts as a separate material. The shader stays shared by
// pointer, while keywords and the property container are copied.
Material::Material(const Material& o)
    : m_Name(o.m_Name), m_Shader(o.m_Shader), m_Id(NextResourceId()), m_RenderQueue(o.m_RenderQueue),
      m_EnableInstancing(o.m_EnableInstancing), m_DoubleSided(o.m_DoubleSided), m_Properties(o.m_Properties),
      m_Keywords(o.m_Keywords) {}

Material::~Material() = default;

// An unknown name is not fatal: the null shader goes on to the constructor, which falls back to
// Thornvale/Lit after the error is logged.
std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name) {
  auto shader = Shader::Find(shaderName);
  if (!shader) Log::Error("Unknown shader: " + std::string(shaderName) + " (using Thornvale/Lit)");
  return std::make_shared<Material>(shader, std::move(name));
}

// Null is ignored, so a material keeps the shader it has and is not left without one.
void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (shader) m_Shader = std::move(shader);
}

// Goes through Find to tell an unset colour from a set one: unset means white here, while
// PropertySheet::GetColor gives clear.
Color Material::color() const {
  auto* v = m_Properties.Find("_Color");
  return v ? v->asColor() : Color::white();
}

// Tiling lives in one vector per texture, named after it with _ST added: scale in x and y, offset
// in z and w. Setting one half has to read the other back first. With nothing stored, an offset of
// (0.5, 0) gives (1, 1, 0.5, 0), so the scale stays at 1.
void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
  std::string st = std::string(name) + "_ST";
  Vector4 v = m_Properties.Has(st) ? m_Properties.GetVector(st) : Vector4{1, 1, 0, 0};
  m_Properties.SetVector(st, {v.x, v.y, offset.x, offset.y});
}
void Material::SetTextureScale(std::string_view name, Vector2 scale) {
  std::string st = std::string(name) + "_ST";
  Vector4 v = m_Properties.Has(st) ? m_Properties.GetVector(st) : Vector4{1, 1, 0, 0};
  m_Properties.SetVector(st, {scale.x, scale.y, v.z, v.w});
}
Vector2 Material::GetTextureOffset(std::string_view name) const {
  std::string st = std::string(name) + "_ST";
  Vector4 v = m_Properties.Has(st) ? m_Properties.GetVector(st) : Vector4{1, 1, 0, 0};
  return {v.z, v.w};
}
Vector2 Material::GetTextureScale(std::string_view name) const {
  std::string st = std::string(name) + "_ST";
  Vector4 v = m_Properties.Has(st) ? m_Properties.GetVector(st) : Vector4{1, 1, 0, 0};
  return {v.x, v.y};
}

// Keywords are kept as ids in a list without duplicates, so that one DisableKeyword undoes any
// number of enables.
void Material::EnableKeyword(std::string_view k) {
  int id = Shader::PropertyToID(k);
  if (std::find(m_Keywords.begin(), m_Keywords.end(), id) == m_Keywords.end()) m_Keywords.push_back(id);
}
void Material::DisableKeyword(std::string_view k) { std::erase(m_Keywords, Shader::PropertyToID(k)); }
bool Material::IsKeywordEnabled(std::string_view k) const {
  return std::find(m_Keywords.begin(), m_Keywords.end(), Shader::PropertyToID(k)) != m_Keywords.end();
}
std::vector<std::string> Material::shaderKeywords() const {
  std::vector<std::string> out;
  GetShaderKeywords(out);
  return out;
}

// Names come out in the order the keywords were enabled. The caller's vector is resized, not
// rebuilt, so a caller that asks often can reuse its storage.
void Material::GetShaderKeywords(std::vector<std::string>& out) const {
  out.resize(m_Keywords.size());
  size_t i = 0;
  for (int id : m_Keywords) out[i++] = Shader::IDToName(id);
}

// ---- Texture ----

Texture::Texture() : m_Id(NextResourceId()) {}
// Lets the device drop what it holds under this id. Without a current device there is nothing to
// tell.
Texture::~Texture() {
  if (auto* d = RenderDevice::current()) d->ForgetTexture(m_Id);
}

// Sizes below 1 become 1, so there is at least one pixel and the clamping and wrapping reads below
// have a valid range.
Texture2D::Texture2D(int width, int height, bool mipmaps, Color32 fill) : m_Mipmaps(mipmaps) {
  m_Width = std::max(1, width);
  m_Height = std::max(1, height);
  const size_t count = static_cast<size_t>(m_Width) * m_Height;
  if (fill == Color32{0, 0, 0, 0})
    m_Pixels.resize(count);  // calloc's zero bytes, untouched
  else
    m_Pixels.assign(count, fill);
}

// Reads outside the texture give the nearest edge pixel, whereas SetPixel32 drops writes outside
// it.
Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, m_Width - 1);
  y = std::clamp(y, 0, m_Height - 1);
  return m_Pixels[static_cast<size_t>(y) * m_Width + x];
}
Color Texture2D::GetPixel(int x, int y) const {
  Color32 c = GetPixel32(x, y);
  return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}
// Pixel centres sit at half steps, hence the 0.5, and coordinates wrap at the edges. With a width
// of 4, u = 0 gives fx = -0.5, so x0 = -1 and tx = 0.5: the result is an even mix of column 3
// (wrapped from -1) and column 0.
Color Texture2D::GetPixelBilinear(float u, float v) const {
  float fx = u * m_Width - 0.5f, fy = v * m_Height - 0.5f;
  // floor and not a plain cast, which would round -0.5 to 0 and make the blend weight negative.
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  auto at = [&](int x, int y) {
    // In C++ the remainder of a negative number is negative, so the width is added and the
    // remainder taken again: -1 % 4 is -1, plus 4 is 3.
    x = ((x % m_Width) + m_Width) % m_Width;
    y = ((y % m_Height) + m_Height) % m_Height;
    return GetPixel(x, y);
  };
  Color a = Color::Lerp(at(x0, y0), at(x0 + 1, y0), tx);
  Color b = Color::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return Color::Lerp(a, b, ty);
}
void Texture2D::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
  m_Pixels[static_cast<size_t>(y) * m_Width + x] = c;
}
// Takes over the caller's storage without copying. The count has to match width times height,
// because every pixel access works out its index from those sizes; on a mismatch the old pixels
// stay.
void Texture2D::SetPixels32(Pixels pixels) {
  if (pixels.size() != m_Pixels.size()) {
    Log::Error("SetPixels32: wrong pixel count for texture " + name);
    return;
  }
  m_Pixels = std::move(pixels);
}
void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  if (pixels.size() != m_Pixels.size()) {
    Log::Error("SetPixels32: wrong pixel count for texture " + name);
    return;
  }
  m_Pixels.assign(pixels.begin(), pixels.end());
}
void Texture2D::Fill(Color32 c) { std::fill(m_Pixels.begin(), m_Pixels.end(), c); }

// Made on the first call and then shared by all callers, so writing to its pixels would show
// wherever it is used.
const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  static const std::shared_ptr<Texture2D> white = [] {
    auto t = std::make_shared<Texture2D>(4, 4, false);
    t->name = "White";
    return t;
  }();
  return white;
}

namespace {
std::map<std::string, std::shared_ptr<Texture2D>>& NamedTextures() {
  static std::map<std::string, std::shared_ptr<Texture2D>> textures;
  return textures;
}
}  // namespace

// A name holds one texture: registering again replaces it, and registering null removes it. The
// map shares ownership, so a texture stays alive here until it is replaced, removed or cleared.
void TextureLibrary::Register(const std::string& name, std::shared_ptr<Texture2D> texture) {
  if (texture)
    NamedTextures()[name] = std::move(texture);
  else
    NamedTextures().erase(name);
}

std::shared_ptr<Texture2D> TextureLibrary::Find(const std::string& name) {
  auto it = NamedTextures().find(name);
  return it == NamedTextures().end() ? nullptr : it->second;
}

void TextureLibrary::Clear() { NamedTextures().clear(); }

// ---- GraphicsBuffer ----

GraphicsBuffer::GraphicsBuffer(GraphicsBufferTarget target, int count, int stride)
    : m_Target(target), m_Count(std::max(0, count)), m_Stride(std::max(1, stride)), m_Id(NextResourceId()) {
  // The product is worked out in size_t, so a large count times stride does not overflow int. A
  // negative count gives an empty buffer.
  m_Data.assign(static_cast<size_t>(m_Count) * m_Stride, 0);
}
GraphicsBuffer::~GraphicsBuffer() { Release(); }

// Writes past the end are cut, not refused: in a 16-byte buffer, 12 bytes at offset 8 store only
// the first 8. The version goes up only when the copy is reached, so a null source or an offset at
// or past the end leaves it alone.
void GraphicsBuffer::SetBytes(const void* data, size_t bytes, size_t byteOffset) {
  if (!m_Valid) {
    Log::Error("GraphicsBuffer: SetData on a released buffer");
    return;
  }
  if (byteOffset >= m_Data.size() || !data) return;
  size_t n = std::min(bytes, m_Data.size() - byteOffset);
  std::memcpy(m_Data.data() + byteOffset, data, n);
  ++m_Version;
}

// Can be called early and again from the destructor: the flag makes the second call do nothing, so
// the device is told once. The swap to an empty store gives the memory back, which clear alone
// would not.
void GraphicsBuffer::Release() {
  if (!m_Valid) return;
  m_Valid = false;
  m_Data.clear();
  m_Data.shrink_to_fit();
  if (auto* d = RenderDevice::current()) d->ForgetBuffer(m_Id);
}

// ---- Mesh ----

Mesh::Mesh(std::string n) : name(std::move(n)), m_Id(NextResourceId()) {}
Mesh::~Mesh() {
  if (auto* d = RenderDevice::current()) d->ForgetMesh(m_Id);
}

// The box is not worked out here, only marked out of date: it keeps its old value until
// RecalculateBounds or an Append.
void Mesh::SetVertices(std::vector<Vector3> v) {
  m_Vertices = std::move(v);
  m_BoundsExact = false;
  Touch();
}

// Hands the storage to the caller and leaves the mesh without positions, so a mesh rebuilt often
// can refill the same vector and give it back through SetVertices.
std::vector<Vector3> Mesh::TakeVertices() {
  Touch();
  m_BoundsExact = false;
  return std::exchange(m_Vertices, {});
}
std::vector<Vector3> Mesh::TakeNormals() {
  Touch();
  return std::exchange(m_Normals, {});
}
// The sub-mesh itself stays, with its topology and an empty index list. An unknown sub-mesh gives
// an empty list and does not count as a change.
std::vector<std::uint32_t> Mesh::TakeIndices(int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount()) return {};
  Touch();
  return std::exchange(m_SubMeshes[static_cast<size_t>(subMesh)].indices, {});
}
void Mesh::SetNormals(std::vector<Vector3> v) { m_Normals = std::move(v); Touch(); }
void Mesh::SetTangents(std::vector<Vector4> v) { m_Tangents = std::move(v); Touch(); }
void Mesh::SetUVs(std::vector<Vector2> v) { m_Uv = std::move(v); Touch(); }
void Mesh::SetUV2(std::vector<Vector4> v) { m_Uv2 = std::move(v); Touch(); }
void Mesh::SetUV3(std::vector<Vector4> v) { m_Uv3 = std::move(v); Touch(); }
void Mesh::SetColors(std::vector<Color> v) { m_Colors = std::move(v); Touch(); }

void Mesh::SetSubMeshCount(int count) {
  m_SubMeshes.resize(static_cast<size_t>(std::max(0, count)));
  Touch();
}

// The box covers every vertex in the mesh, not just those this sub-mesh uses.
void Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh, bool calculateBounds) {
  SetIndices(std::move(triangles), MeshTopology::Triangles, subMesh);
  if (calculateBounds) RecalculateBounds();
}

// Indices are checked against the vertices held now, so SetVertices has to come first. Whole
// primitives with an index out of range are dropped, as is an incomplete tail. With 3 vertices,
// the triangles 0 1 2, 0 1 9 and a lone 2 keep only 0 1 2, and one error is logged.
void Mesh::SetIndices(std::vector<std::uint32_t> indices, MeshTopology topology, int subMesh) {
  if (subMesh < 0) return;
  size_t per = topology == MeshTopology::Triangles ? 3 : topology == MeshTopology::Lines ? 2 : 1;
  const auto n = static_cast<std::uint32_t>(m_Vertices.size());
  bool bad = false;
  // The kept primitives move up in place: a mesh made again every frame (the guidance strip)
  // hands its own storage back and forth without allocating.
  const size_t given = indices.size();
  // Nearly every mesh is whole: one plain pass that finds the largest index says so, and the
  // sorting-out below is skipped.
  std::uint32_t largest = 0;
  for (std::uint32_t i : indices) largest = std::max(largest, i);
  // An empty list counts as whole by itself, since largest stays 0 and would fail the range test
  // on a mesh without vertices.
  const bool whole = given % per == 0 && (given == 0 || largest < n);
  size_t kept = whole ? given : 0;
  // kept never runs ahead of i, so moving a primitive up cannot overwrite one that is still to be
  // read.
  for (size_t i = 0; !whole && i + per <= given; i += per) {
    bool ok = true;
    for (size_t k = 0; k < per; ++k) ok = ok && indices[i + k] < n;
    if (ok) {
      for (size_t k = 0; k < per; ++k) indices[kept + k] = indices[i + k];
      kept += per;
    } else {
      bad = true;
    }
  }
  indices.resize(kept);
  if (bad || given % per) Log::Error("Mesh " + name + ": indices out of range or incomplete were dropped");
  // Setting a sub-mesh past the end creates the ones in between, with no indices.
  if (subMesh >= static_cast<int>(m_SubMeshes.size())) m_SubMeshes.resize(subMesh + 1);
  m_SubMeshes[subMesh].indices = std::move(indices);
  m_SubMeshes[subMesh].topology = topology;
  Touch();
}

// An unknown sub-mesh reads as an empty list, which also makes GetIndexCount 0 for it.
const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
  static const std::vector<std::uint32_t> kEmpty;
  return subMesh >= 0 && subMesh < subMeshCount() ? m_SubMeshes[subMesh].indices : kEmpty;
}
std::uint32_t Mesh::GetIndexCount(int subMesh) const { return static_cast<std::uint32_t>(GetTriangles(subMesh).size()); }
MeshTopology Mesh::GetTopology(int subMesh) const {
  return subMesh >= 0 && subMesh < subMeshCount() ? m_SubMeshes[subMesh].topology : MeshTopology::Triangles;
}
int Mesh::triangleCount() const {
  int n = 0;
  for (auto& s : m_SubMeshes)
    if (s.topology == MeshTopology::Triangles) n += static_cast<int>(s.indices.size() / 3);
  return n;
}

// The corners are stored beside the box so that Append can grow them. On an empty mesh they keep
// old values, which does no harm: Append starts from its first new vertex then.
void Mesh::RecalculateBounds() {
  m_BoundsExact = true;
  if (m_Vertices.empty()) {
    m_Bounds = {};
    return;
  }
  Vector3 lo = m_Vertices[0], hi = m_Vertices[0];
  for (auto& v : m_Vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  m_BoundsMin = lo;
  m_BoundsMax = hi;
  m_Bounds.SetMinMax(lo, hi);
}

// Each triangle adds its unscaled cross product, whose length is twice its area, so large
// triangles weigh more. Corners that share a vertex are smoothed together; split vertices keep a
// hard edge. For a = (0,0,0), b = (0,0,1), c = (1,0,0) the product is (0,1,0), facing up.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(m_Vertices.size());
  for (auto& s : m_SubMeshes) {
    if (s.topology != MeshTopology::Triangles) continue;
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      auto a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
      // Clockwise front faces (left-handed): the normal is (b - a) x (c - a).
      Vector3 f = Vector3::Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
      n[a] += f;
      n[b] += f;
      n[c] += f;
    }
  }
  // Vertices in no triangle, or only in ones without area, have a zero sum that cannot be
  // normalized, so they point up.
  for (auto& v : n) v = v.sqrMagnitude() > 0 ? v.normalized() : Vector3::up();
  m_Normals = std::move(n);
  Touch();
}

// An empty box is exact for an empty mesh, so later Appends can grow it step by step.
void Mesh::Clear() {
  m_Vertices.clear();
  m_Normals.clear();
  m_Tangents.clear();
  m_Uv.clear();
  m_Uv2.clear();
  m_Uv3.clear();
  m_Colors.clear();
  m_SubMeshes.clear();
  m_Bounds = {};
  m_BoundsExact = true;
  Touch();
}

// Adds a transformed copy of the other mesh. With into at 0 or more, all its sub-meshes join that
// one; with a negative value each becomes a new sub-mesh at the end. Indices shift by the old
// vertex count: appended to 4 vertices, index 2 becomes 6.
void Mesh::Append(const Mesh& o, const Matrix4x4& m, int into) {
  const auto base = static_cast<std::uint32_t>(m_Vertices.size());
  const size_t oldCount = m_Vertices.size();
  auto pad = [&](auto& stream, auto value) {
    if (!stream.empty() || oldCount == 0) stream.resize(oldCount, value);
  };
  bool wantNormals = !o.m_Normals.empty() || !m_Normals.empty();
  bool wantUv = !o.m_Uv.empty() || !m_Uv.empty();
  bool wantColors = !o.m_Colors.empty() || !m_Colors.empty();
  // A stream that either mesh has must cover all vertices, so older ones without it get defaults
  // first. Otherwise the values pushed below would land on the wrong vertices.
  if (wantNormals) m_Normals.resize(oldCount, Vector3::up());
  if (wantUv) m_Uv.resize(oldCount);
  if (wantColors) m_Colors.resize(oldCount, Color::white());
  (void)pad;
  for (size_t i = 0; i < o.m_Vertices.size(); ++i) {
    m_Vertices.push_back(m.MultiplyPoint3x4(o.m_Vertices[i]));
    if (wantNormals)
      m_Normals.push_back(i < o.m_Normals.size() ? m.MultiplyVector(o.m_Normals[i]).normalized() : Vector3::up());
    if (wantUv) m_Uv.push_back(i < o.m_Uv.size() ? o.m_Uv[i] : Vector2{});
    if (wantColors) m_Colors.push_back(i < o.m_Colors.size() ? o.m_Colors[i] : Color::white());
  }
  for (int s = 0; s < o.subMeshCount(); ++s) {
    // The count is read again on each pass, so every source sub-mesh gets the next free slot.
    int target = into >= 0 ? into : subMeshCount();
    if (target >= subMeshCount()) m_SubMeshes.resize(target + 1);
    auto& dst = m_SubMeshes[target];
    dst.topology = o.m_SubMeshes[s].topology;
    for (auto idx : o.m_SubMeshes[s].indices) dst.indices.push_back(idx + base);
  }
  // A stale box needs a full pass. An exact one only has to take in the new vertices, which keeps
  // building a large mesh from many small ones from rescanning everything each time.
  if (!m_BoundsExact) {
    RecalculateBounds();
  } else if (m_Vertices.size() > oldCount) {
    Vector3 lo = oldCount ? m_BoundsMin : m_Vertices[oldCount], hi = oldCount ? m_BoundsMax : m_Vertices[oldCount];
    for (size_t i = oldCount; i < m_Vertices.size(); ++i) {
      lo = Vector3::Min(lo, m_Vertices[i]);
      hi = Vector3::Max(hi, m_Vertices[i]);
    }
    m_BoundsMin = lo;
    m_BoundsMax = hi;
    m_Bounds.SetMinMax(lo, hi);
  }
  Touch();
}

}  // namespace Thornvale

// ---- Texture files ----

#include "platform/render/image_io.h"

namespace Thornvale {

namespace {
// Decoded images start with the top row and textures with the bottom one, so rows are copied in
// reverse order: with a height of 3, texture row 0 comes from image row 2. The pixels within a row
// keep their order.
std::shared_ptr<Texture2D> FromTopDown(const std::vector<Color32>& px, int w, int h, const std::string& name) {
  auto t = std::make_shared<Texture2D>(w, h);
  t->name = name;
  Texture2D::Pixels flipped(px.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(px.begin() + static_cast<size_t>(h - 1 - y) * w, w, flipped.begin() + static_cast<size_t>(y) * w);
  t->SetPixels32(std::move(flipped));
  return t;
}
}  // namespace

// Returns null after logging when the image cannot be decoded, so callers have to check. The path
// becomes the texture's name.
std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path) {
  std::vector<Color32> px;
  int w = 0, h = 0;
  if (!ImageIO::DecodeFile(path, px, w, h)) {
    Log::Error("Could not read the image " + path);
    return nullptr;
  }
  return FromTopDown(px, w, h, path);
}

std::shared_ptr<Texture2D> Texture2D::LoadFromMemory(const std::uint8_t* data, size_t size, const std::string& n) {
  std::vector<Color32> px;
  int w = 0, h = 0;
  if (!ImageIO::Decode(data, size, px, w, h)) {
    Log::Error("Could not read the image " + n);
    return nullptr;
  }
  return FromTopDown(px, w, h, n);
}

// Turns the rows back to top first, the reverse of FromTopDown, so a loaded picture is written the
// same way up.
std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<Color32> top(m_Pixels.size());
  for (int y = 0; y < m_Height; ++y)
    std::copy_n(m_Pixels.begin() + static_cast<size_t>(m_Height - 1 - y) * m_Width, m_Width,
                top.begin() + static_cast<size_t>(y) * m_Width);
  return ImageIO::EncodePNG(top, m_Width, m_Height);
}

}  // namespace Thornvale
