#pragma once
// A material: a shader, its named values and its keywords. Shared by renderers through
// shared_ptr; a renderer's own copy comes from Renderer::material().
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/property_sheet.h"
#include "platform/render/shader.h"

namespace Thornvale {

class Material {
 public:
  explicit Material(std::shared_ptr<Shader> shader, std::string name = "Material");
  Material(const Material& other);  // a copy with its own values, named like the source
  Material& operator=(const Material&) = delete;
  ~Material();

  static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = "Material");

  const std::string& name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  const std::shared_ptr<Shader>& shader() const { return m_Shader; }
  // A null shader keeps the current one.
  void SetShader(std::shared_ptr<Shader> shader);
  std::uint64_t id() const { return m_Id; }

  int renderQueue() const { return m_RenderQueue >= 0 ? m_RenderQueue : m_Shader->renderQueue(); }
  void SetRenderQueue(int queue) { m_RenderQueue = queue; }  // -1: the shader's
  bool enableInstancing() const { return m_EnableInstancing; }
  void SetEnableInstancing(bool on) { m_EnableInstancing = on; }
  bool doubleSided() const { return m_DoubleSided; }
  void SetDoubleSided(bool on) { m_DoubleSided = on; }

  // Values.
  PropertySheet& properties() { return m_Properties; }
  const PropertySheet& properties() const { return m_Properties; }
  void SetFloat(std::string_view name, float v) { m_Properties.SetFloat(name, v); }
  void SetInt(std::string_view name, int v) { m_Properties.SetInt(name, v); }
  void SetVector(std::string_view name, Vector4 v) { m_Properties.SetVector(name, v); }
  void SetColor(std::string_view name, Color c) { m_Properties.SetColor(name, c); }
  void SetMatrix(std::string_view name, const Matrix4x4& m) { m_Properties.SetMatrix(name, m); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { m_Properties.SetTexture(name, std::move(t)); }
  void SetFloatArray(std::string_view name, std::span<const float> v) { m_Properties.SetFloatArray(name, v); }
  void SetVectorArray(std::string_view name, std::span<const Vector4> v) { m_Properties.SetVectorArray(name, v); }
  void SetBuffer(std::string_view name, std::shared_ptr<GraphicsBuffer> b) { m_Properties.SetBuffer(name, std::move(b)); }
  float GetFloat(std::string_view name) const { return m_Properties.GetFloat(name); }
  int GetInt(std::string_view name) const { return m_Properties.GetInt(name); }
  Vector4 GetVector(std::string_view name) const { return m_Properties.GetVector(name); }
  Color GetColor(std::string_view name) const { return m_Properties.GetColor(name); }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const { return m_Properties.GetTexture(name); }
  bool HasProperty(std::string_view name) const { return m_Properties.Has(name); }

  // "_Color" and "_MainTex", the names the built-in shaders read.
  Color color() const;
  void SetColor(Color c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  // Offset and scale of a texture live in "<name>_ST" as (scale x, scale y, offset x, offset y).
  void SetTextureOffset(std::string_view name, Vector2 offset);
  void SetTextureScale(std::string_view name, Vector2 scale);
  Vector2 GetTextureOffset(std::string_view name) const;
  Vector2 GetTextureScale(std::string_view name) const;

  // Keywords switch shader features ("_ALPHATEST_ON", "_EMISSION", "VERDIS_DISTANCE_BEND"...).
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  void SetKeyword(std::string_view keyword, bool on) { on ? EnableKeyword(keyword) : DisableKeyword(keyword); }
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<int>& keywords() const { return m_Keywords; }
  std::vector<std::string> shaderKeywords() const;
  // The same into `out`, reusing its storage.
  void GetShaderKeywords(std::vector<std::string>& out) const;

 private:
  std::string m_Name;
  std::shared_ptr<Shader> m_Shader;
  std::uint64_t m_Id;
  int m_RenderQueue = -1;
  bool m_EnableInstancing = true;
  bool m_DoubleSided = false;
  PropertySheet m_Properties;
  std::vector<int> m_Keywords;  // keyword ids (Shader::PropertyToID of the keyword), unsorted
};

// Per-draw values that override the material's without copying it. A block is copied when a draw
// is submitted, so it may be changed again right after.
class MaterialPropertyBlock : public PropertySheet {
 public:
  using PropertySheet::PropertySheet;
};

}  // namespace Thornvale
