#pragma once
// What the renderer hands to a device: views (a camera's picture) made of draw items, and the
// UI drawn over them. The GL device draws them; the recording device writes them down.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/geometry.h"
#include "platform/math/matrix.h"
#include "platform/render/camera.h"
#include "platform/render/graphics_buffer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace Thornvale {

class Texture;

struct DeviceCaps {
  std::string name;
  bool gpu = false;
  bool gles = false;
  int version = 0;           // 33 for OpenGL 3.3, 30 for ES 3.0...
  bool indirectDraw = false;
  int maxTextureSize = 4096;
  // Whether the device tells the driver the offscreen depth is not needed past the frame (what
  // tile-based phone GPUs need to skip writing it back to memory).
  bool invalidatesDepth = false;
  // Whether linked shader programs are kept in the content cache as the driver's own binaries
  // (drivers that offer at least one binary format), so a later start skips compiling them.
  bool programBinaries = false;
  // Whether every program passes and reads the one set of interpolated values, so that a
  // software rasterizer makes one triangle set-up for all of them (see GLDeviceOptions).
  bool sharedInputs = false;
};

struct PointLightState {
  Vector3 position;
  float range = 10;
  Color color;  // times intensity
};

// Lighting and the environment of one view.
struct ViewLighting {
  bool hasSun = false;
  Vector3 sunDirection{0, -1, 0};  // direction the light travels
  Color sunColor;                  // times intensity
  bool sunShadows = false;
  float shadowStrength = 1;
  std::vector<PointLightState> pointLights;  // nearest first, at most kMaxPointLights
  Color ambient;
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor;
  float fogDensity = 0, fogStart = 0, fogEnd = 300;
  std::shared_ptr<Material> sky;  // null: clear to the camera's colour
  float time = 0;
  static constexpr int kMaxPointLights = 8;
};

struct ViewState {
  const Camera* camera = nullptr;
  Matrix4x4 view, projection;
  Vector3 position;
  float nearPlane = 0.3f, farPlane = 1000;
  int x = 0, y = 0, width = 0, height = 0;  // viewport in pixels
  CameraClearFlags clear = CameraClearFlags::Skybox;
  Color background;
  float shadowDistance = 60;
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  const PropertySheet* properties = nullptr;  // per-draw values (may be null)
  std::span<const Matrix4x4> matrices;        // 1..Graphics::kMaxInstancesPerDraw
  ShadowCastingMode shadows = ShadowCastingMode::On;
  bool receiveShadows = true;
  int layer = 0;
  float lodFade = 1;   // < 1 while a level of detail fades out
  float sortDepth = 0; // distance from the camera
  bool immediate = false;  // from Graphics::Draw*, not a scene renderer
};

struct IndirectDrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  const PropertySheet* properties = nullptr;
  Bounds bounds;
  const GraphicsBuffer* arguments = nullptr;
  int argsOffset = 0;
  const GraphicsBuffer* instances = nullptr;  // 64-byte matrices; null: one identity matrix
  ShadowCastingMode shadows = ShadowCastingMode::On;
  bool receiveShadows = true;
  int layer = 0;
};

struct LineVertex {
  Vector3 position;
  Color color;
};

// The UI drawn over the picture: quads in screen pixels (origin top left), batched by texture
// and clip rectangle.
struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color32 color;
};
struct UIBatch {
  const Texture* texture = nullptr;  // null: plain colour
  bool alphaTexture = false;          // font atlas: the texture's alpha is coverage
  Rect clip;                          // pixels; width <= 0 means no clipping
  std::uint32_t firstIndex = 0, indexCount = 0;
};
struct UIDrawList {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UIBatch> batches;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

struct FrameStats {
  int drawCalls = 0;
  int instances = 0;
  std::int64_t triangles = 0;
  int stateChanges = 0;  // program, material or mesh switches
  int views = 0;
  void Reset() { *this = {}; }
};

class RenderDevice {
 public:
  virtual ~RenderDevice();
  virtual const DeviceCaps& caps() const = 0;

  virtual void BeginFrame(int width, int height) = 0;
  virtual void RenderView(const ViewState& view, const ViewLighting& lighting, std::span<const DrawItem> items,
                          std::span<const IndirectDrawItem> indirect, std::span<const LineVertex> lines) = 0;
  virtual void RenderUI(const UIDrawList& ui, int width, int height) = 0;
  // Shows the frame (swaps buffers on a window).
  virtual void EndFrame() = 0;
  // The last finished frame, top row first; false when there is nothing to read.
  virtual bool ReadPixels(std::vector<Color32>& pixels, int& width, int& height) = 0;
  // What the window shows of it, the same way; false for a device without a window.
  virtual bool ReadWindowPixels(std::vector<Color32>& pixels, int& width, int& height) { return false; }

  // A mesh, texture or buffer is gone; drop its device copy.
  virtual void ForgetMesh(std::uint64_t id) {}
  virtual void ForgetTexture(std::uint64_t id) {}
  virtual void ForgetBuffer(std::uint64_t id) {}

  const FrameStats& stats() const { return m_Stats; }

  // The device resources are released through (set by the render system).
  static RenderDevice* current() { return s_Current; }
  static void SetCurrent(RenderDevice* d) { s_Current = d; }

 protected:
  FrameStats m_Stats;

 private:
  static inline RenderDevice* s_Current = nullptr;
};

}  // namespace Thornvale
