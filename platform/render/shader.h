#pragma once
// Shaders by name, shader property identifiers, and the values and keywords every draw sees.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace Thornvale {

class Texture;
class GraphicsBuffer;
class PropertySheet;

// What a shader program does; the GL device picks its program from this.
// The foliage kinds are lit and cut out like Lit, and move in the wind: trees sway with height,
// grass also bends away from a point and fades out by distance, billboards turn to the camera.
enum class ShaderKind : std::uint8_t { Lit, Unlit, Terrain, Sky, Particle, UI, Water, Null, FoliageTree, FoliageGrass, FoliageBillboard };
// Where a material sits in the draw order.
enum class RenderQueue : int { Background = 1000, Geometry = 2000, AlphaTest = 2450, Transparent = 3000, Overlay = 4000 };

class Shader {
 public:
  Shader(std::string name, ShaderKind kind, int renderQueue);

  const std::string& name() const { return m_Name; }
  ShaderKind kind() const { return m_Kind; }
  int renderQueue() const { return m_RenderQueue; }

  // The built-in shaders ("Thornvale/Lit", "Thornvale/Unlit", "Thornvale/Terrain", "Thornvale/Sky",
  // "Thornvale/Particle", "Thornvale/UI", "Thornvale/Water", the foliage shaders). Null when unknown.
  static std::shared_ptr<Shader> Find(std::string_view name);

  // One small integer per property name, stable for the run.
  static int PropertyToID(std::string_view name);
  static const std::string& IDToName(int id);

  // Values every material sees unless it sets the same name itself.
  static void SetGlobalFloat(std::string_view name, float v);
  static void SetGlobalInt(std::string_view name, int v);
  static void SetGlobalVector(std::string_view name, Vector4 v);
  static void SetGlobalColor(std::string_view name, Color c);
  static void SetGlobalMatrix(std::string_view name, const Matrix4x4& m);
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);
  static void SetGlobalBuffer(std::string_view name, std::shared_ptr<GraphicsBuffer> b);
  static float GetGlobalFloat(std::string_view name);
  static Vector4 GetGlobalVector(std::string_view name);
  static Color GetGlobalColor(std::string_view name);
  static void EnableKeyword(std::string_view keyword);
  static void DisableKeyword(std::string_view keyword);
  static bool IsKeywordEnabled(std::string_view keyword);
  static PropertySheet& globals();
  static const std::vector<int>& globalKeywords();
  // Forgets global values and keywords (a new engine starts clean).
  static void ResetGlobals();

 private:
  std::string m_Name;
  ShaderKind m_Kind;
  int m_RenderQueue;
};

}  // namespace Thornvale
