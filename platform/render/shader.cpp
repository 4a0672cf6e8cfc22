/*
 * Keeps the process-wide tables behind shaders: the built-in shader list, the numbering of names,
 * and the global values and keywords. Every name, whether of a property or a keyword, becomes an
 * id through Shader::PropertyToID, and the sheets store and search by that id. The name overloads
 * of PropertySheet turn the name into an id and pass it on; its setters go through Slot and its
 * getters through Find. The global functions of Shader are the same operations on one shared
 * sheet. The tables are built on first use, so no set-up call is needed.
 */
#include "platform/render/shader.h"

#include <algorithm>
#include <unordered_map>

#include "platform/render/property_sheet.h"

namespace Thornvale {

namespace {

// An id is the position of its name in names, so both members have to grow together and names must
// not be removed or reordered.
struct NameTable {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};
NameTable& Names() {
  static NameTable t;
  return t;
}

struct Globals {
  PropertySheet values;
  std::vector<int> keywords;
};
// A static inside a function is built on the first call, so code that runs during static
// initialisation can already use it.
Globals& G() {
  static Globals g;
  return g;
}

// Several shaders share a kind and differ only in their queue: Lit, LitCutout and LitTransparent
// are all ShaderKind::Lit, at 2000, 2450 and 3000.
std::vector<std::shared_ptr<Shader>>& BuiltIns() {
  static std::vector<std::shared_ptr<Shader>> shaders = [] {
    auto q = [](RenderQueue r) { return static_cast<int>(r); };
    std::vector<std::shared_ptr<Shader>> s;
    s.push_back(std::make_shared<Shader>("Thornvale/Lit", ShaderKind::Lit, q(RenderQueue::Geometry)));
    s.push_back(std::make_shared<Shader>("Thornvale/LitCutout", ShaderKind::Lit, q(RenderQueue::AlphaTest)));
    s.push_back(std::make_shared<Shader>("Thornvale/LitTransparent", ShaderKind::Lit, q(RenderQueue::Transparent)));
    s.push_back(std::make_shared<Shader>("Thornvale/Unlit", ShaderKind::Unlit, q(RenderQueue::Geometry)));
    s.push_back(std::make_shared<Shader>("Thornvale/UnlitTransparent", ShaderKind::Unlit, q(RenderQueue::Transparent)));
    // 2000 - 100 = 1900 places terrain after the sky (1000) and before ordinary opaque objects.
    s.push_back(std::make_shared<Shader>("Thornvale/Terrain", ShaderKind::Terrain, q(RenderQueue::Geometry) - 100));
    s.push_back(std::make_shared<Shader>("Thornvale/Sky", ShaderKind::Sky, q(RenderQueue::Background)));
    s.push_back(std::make_shared<Shader>("Thornvale/Particle", ShaderKind::Particle, q(RenderQueue::Transparent)));
    s.push_back(std::make_shared<Shader>("Thornvale/UI", ShaderKind::UI, q(RenderQueue::Overlay)));
    // 3000 - 50 = 2950 places water after opaque and cut-out objects but before other transparent
    // ones.
    s.push_back(std::make_shared<Shader>("Thornvale/Water", ShaderKind::Water, q(RenderQueue::Transparent) - 50));
    // The foliage shaders: trees and grass are lit, cut out by alpha, instanced, and move in the wind.
    s.push_back(std::make_shared<Shader>("Verdis/WindTree_Master", ShaderKind::FoliageTree, q(RenderQueue::AlphaTest)));
    s.push_back(std::make_shared<Shader>("Verdis/WindTree_Grass", ShaderKind::FoliageGrass, q(RenderQueue::AlphaTest)));
    s.push_back(std::make_shared<Shader>("Verdis/WindTree_Billboard", ShaderKind::FoliageBillboard, q(RenderQueue::AlphaTest)));
    s.push_back(std::make_shared<Shader>("Verdis/NullShader", ShaderKind::Null, q(RenderQueue::Geometry)));
    return s;
  }();
  return shaders;
}

}  // namespace

Shader::Shader(std::string name, ShaderKind kind, int renderQueue)
    : m_Name(std::move(name)), m_Kind(kind), m_RenderQueue(renderQueue) {}

// Gives the same shared object for the same name each time, so shaders can be compared by pointer.
// The match is exact, including case.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  for (auto& s : BuiltIns())
    if (s->name() == name) return s;
  return nullptr;
}

// The first name asked for gets 0, the next new one 1, and asking again returns the same number. A
// mere lookup, such as IsKeywordEnabled or a getter, also gives an unknown name an id.
int Shader::PropertyToID(std::string_view name) {
  auto& t = Names();
  std::string key(name);
  if (auto it = t.ids.find(key); it != t.ids.end()) return it->second;
  // The id is the size before the push, which is where the name lands. The push copies the key
  // because the map takes it by move afterwards.
  int id = static_cast<int>(t.names.size());
  t.names.push_back(key);
  t.ids.emplace(std::move(key), id);
  return id;
}

// An id that was never given out yields an empty string. The reference points into a vector that
// can move as it grows, so copy the name before registering new ones.
const std::string& Shader::IDToName(int id) {
  static const std::string kNone;
  auto& t = Names();
  return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : kNone;
}

void Shader::SetGlobalFloat(std::string_view n, float v) { G().values.SetFloat(n, v); }
void Shader::SetGlobalInt(std::string_view n, int v) { G().values.SetInt(n, v); }
void Shader::SetGlobalVector(std::string_view n, Vector4 v) { G().values.SetVector(n, v); }
void Shader::SetGlobalColor(std::string_view n, Color c) { G().values.SetColor(n, c); }
void Shader::SetGlobalMatrix(std::string_view n, const Matrix4x4& m) { G().values.SetMatrix(n, m); }
void Shader::SetGlobalTexture(std::string_view n, std::shared_ptr<Texture> t) { G().values.SetTexture(n, std::move(t)); }
void Shader::SetGlobalBuffer(std::string_view n, std::shared_ptr<GraphicsBuffer> b) { G().values.SetBuffer(n, std::move(b)); }
// A global that was never set reads as 0; use globals().Find to tell the two apart.
float Shader::GetGlobalFloat(std::string_view n) { return G().values.GetFloat(n); }
Vector4 Shader::GetGlobalVector(std::string_view n) { return G().values.GetVector(n); }
Color Shader::GetGlobalColor(std::string_view n) { return G().values.GetColor(n); }

// Global keywords are a separate list from a material's own, but use the same ids. A keyword is
// listed once, however often it is enabled.
void Shader::EnableKeyword(std::string_view k) {
  int id = PropertyToID(k);
  auto& ks = G().keywords;
  if (std::find(ks.begin(), ks.end(), id) == ks.end()) ks.push_back(id);
}
void Shader::DisableKeyword(std::string_view k) { std::erase(G().keywords, PropertyToID(k)); }
bool Shader::IsKeywordEnabled(std::string_view k) {
  auto& ks = G().keywords;
  return std::find(ks.begin(), ks.end(), PropertyToID(k)) != ks.end();
}
PropertySheet& Shader::globals() { return G().values; }
const std::vector<int>& Shader::globalKeywords() { return G().keywords; }
// The name table is left alone on purpose: materials and other sheets still hold ids from it, and
// these have to keep their meaning.
void Shader::ResetGlobals() {
  G().values.Clear();
  G().keywords.clear();
}

// ---- PropertySheet ----

ShaderPropertyValue& PropertySheet::Slot(int id, ShaderPropertyType type) {
  // One entry per id: setting a name again reuses its entry and changes its type tag, and the
  // caller then fills in the field for that type. The search is linear, so its cost grows with the
  // number of properties in the sheet.
  for (auto& [k, v] : m_Values)
    if (k == id) {
      v.type = type;
      return v;
    }
  // Adding an entry can move the others, so a reference from Slot is only good until the next new
  // id.
  m_Values.emplace_back(id, ShaderPropertyValue{});
  m_Values.back().second.type = type;
  return m_Values.back().second;
}

void PropertySheet::SetFloat(int id, float v) { Slot(id, ShaderPropertyType::Float).vector = {v, 0, 0, 0}; }
// Integers are stored as floats in x, so GetFloat can read them too. They are exact up to
// 16777216; 16777217 would come back as 16777216.
void PropertySheet::SetInt(int id, int v) {
  Slot(id, ShaderPropertyType::Int).vector = {static_cast<float>(v), 0, 0, 0};
}
void PropertySheet::SetVector(int id, Vector4 v) { Slot(id, ShaderPropertyType::Vector).vector = v; }
void PropertySheet::SetMatrix(int id, const Matrix4x4& m) { Slot(id, ShaderPropertyType::Matrix).matrix = m; }
void PropertySheet::SetTexture(int id, std::shared_ptr<Texture> t) { Slot(id, ShaderPropertyType::Texture).texture = std::move(t); }
// The values are copied into a new constant vector, so the caller's span may end after the call.
// Copies of the property share that vector, and setting it again replaces the pointer without
// changing what they see.
void PropertySheet::SetFloatArray(int id, std::span<const float> values) {
  Slot(id, ShaderPropertyType::FloatArray).floats = std::make_shared<const std::vector<float>>(values.begin(), values.end());
}
void PropertySheet::SetVectorArray(int id, std::span<const Vector4> values) {
  Slot(id, ShaderPropertyType::VectorArray).vectors =
      std::make_shared<const std::vector<Vector4>>(values.begin(), values.end());
}
void PropertySheet::SetMatrixArray(int id, std::span<const Matrix4x4> values) {
  Slot(id, ShaderPropertyType::MatrixArray).matrices =
      std::make_shared<const std::vector<Matrix4x4>>(values.begin(), values.end());
}
void PropertySheet::SetBuffer(int id, std::shared_ptr<GraphicsBuffer> b) { Slot(id, ShaderPropertyType::Buffer).buffer = std::move(b); }

void PropertySheet::SetFloat(std::string_view n, float v) { SetFloat(Shader::PropertyToID(n), v); }
void PropertySheet::SetInt(std::string_view n, int v) { SetInt(Shader::PropertyToID(n), v); }
void PropertySheet::SetVector(std::string_view n, Vector4 v) { SetVector(Shader::PropertyToID(n), v); }
void PropertySheet::SetColor(std::string_view n, Color c) { SetColor(Shader::PropertyToID(n), c); }
void PropertySheet::SetMatrix(std::string_view n, const Matrix4x4& m) { SetMatrix(Shader::PropertyToID(n), m); }
void PropertySheet::SetTexture(std::string_view n, std::shared_ptr<Texture> t) { SetTexture(Shader::PropertyToID(n), std::move(t)); }
void PropertySheet::SetFloatArray(std::string_view n, std::span<const float> v) { SetFloatArray(Shader::PropertyToID(n), v); }
void PropertySheet::SetVectorArray(std::string_view n, std::span<const Vector4> v) { SetVectorArray(Shader::PropertyToID(n), v); }
void PropertySheet::SetMatrixArray(std::string_view n, std::span<const Matrix4x4> v) { SetMatrixArray(Shader::PropertyToID(n), v); }
void PropertySheet::SetBuffer(std::string_view n, std::shared_ptr<GraphicsBuffer> b) { SetBuffer(Shader::PropertyToID(n), std::move(b)); }

// Null means the property is not set, which the value getters cannot show. The pointer goes into
// the sheet's own storage, so use it before the sheet changes.
const ShaderPropertyValue* PropertySheet::Find(int id) const {
  for (auto& [k, v] : m_Values)
    if (k == id) return &v;
  return nullptr;
}
const ShaderPropertyValue* PropertySheet::Find(std::string_view name) const { return Find(Shader::PropertyToID(name)); }

float PropertySheet::GetFloat(std::string_view n) const {
  auto* v = Find(n);
  return v ? v->vector.x : 0.f;
}
int PropertySheet::GetInt(std::string_view n) const {
  auto* v = Find(n);
  return v ? static_cast<int>(v->vector.x) : 0;
}
Vector4 PropertySheet::GetVector(std::string_view n) const {
  auto* v = Find(n);
  return v ? v->vector : Vector4{};
}
// Unset colours are clear, that is, transparent, not white as in Material::color.
Color PropertySheet::GetColor(std::string_view n) const {
  auto* v = Find(n);
  return v ? v->asColor() : Color::clear();
}
Matrix4x4 PropertySheet::GetMatrix(std::string_view n) const {
  auto* v = Find(n);
  return v ? v->matrix : Matrix4x4{};
}
std::shared_ptr<Texture> PropertySheet::GetTexture(std::string_view n) const {
  auto* v = Find(n);
  return v ? v->texture : nullptr;
}
// Returns a full copy of the array, and an empty one when the name is unset or holds no vectors.
std::vector<Vector4> PropertySheet::GetVectorArray(std::string_view n) const {
  auto* v = Find(n);
  return v && v->vectors ? *v->vectors : std::vector<Vector4>{};
}
std::vector<float> PropertySheet::GetFloatArray(std::string_view n) const {
  auto* v = Find(n);
  return v && v->floats ? *v->floats : std::vector<float>{};
}
std::shared_ptr<GraphicsBuffer> PropertySheet::GetBuffer(std::string_view n) const {
  auto* v = Find(n);
  return v ? v->buffer : nullptr;
}
// Slot keeps ids unique, so this takes out one entry at most; a name that is not set changes
// nothing.
void PropertySheet::Remove(std::string_view n) {
  int id = Shader::PropertyToID(n);
  std::erase_if(m_Values, [id](auto& p) { return p.first == id; });
}
// The other sheet wins where both have a name, and its whole value, type included, replaces the
// one here. Merging b = 3, c = 4 into a = 1, b = 2 leaves a = 1, b = 3, c = 4.
void PropertySheet::Merge(const PropertySheet& other) {
  for (auto& [k, v] : other.m_Values) Slot(k, v.type) = v;
}

}  // namespace Thornvale
