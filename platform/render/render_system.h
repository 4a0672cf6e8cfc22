#pragma once
// Rendering as a step of the frame: every camera in depth order draws the scene's renderers,
// terrains, particles and this frame's immediate draws through the device, then the UI is drawn
// over the picture and the frame is shown.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/render_device.h"

namespace Thornvale {

class ParticleSystem;
class Terrain;
class UIRenderer;

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(std::unique_ptr<RenderDevice> device);
  ~RenderSystem() override;

  static RenderSystem* Instance() { return s_Instance; }
  RenderDevice& device() { return *m_Device; }

  // The overlay is the UI toolkit's canvases unless a provider fills it instead (width and
  // height in pixels).
  using UIProvider = std::function<void(UIDrawList& out, int width, int height)>;
  void SetUIProvider(UIProvider provider) { m_UIProvider = std::move(provider); }
  UIRenderer& uiRenderer() { return *m_UIRenderer; }

  // Saves the next finished frame as a PNG; `done(ok)` is told the outcome.
  void RequestScreenshot(std::string path, std::function<void(bool)> done = {});
  // Reads the last finished frame (false on a device without pixels).
  bool ReadPixels(std::vector<Color32>& pixels, int& width, int& height) { return m_Device->ReadPixels(pixels, width, height); }

  const FrameStats& lastFrameStats() const { return m_LastStats; }

  // While a stand-in is set, frames are drawn on it instead of the real device (resources stay
  // with the real one). A fast run that only needs its last picture draws the frames before it
  // on a recording device.
  void SetStandIn(std::unique_ptr<RenderDevice> standIn) { m_StandIn = std::move(standIn); }
  bool HasStandIn() const { return m_StandIn != nullptr; }

  void Render() override;

 private:
  struct Pending;
  void RenderCamera(Camera& camera, const ViewLighting& baseLighting);
  void CollectRenderers(Camera& camera, const ViewState& view, std::span<const Plane, 6> planes);
  void CollectTerrain(Terrain& terrain, Camera& camera, const ViewState& view, std::span<const Plane, 6> planes);
  void CollectParticles(ParticleSystem& ps, Camera& camera, const ViewState& view);
  void CollectImmediate(Camera& camera, std::span<const Plane, 6> planes);
  void SelectLODs(Camera& camera);
  ViewLighting GatherLighting() const;
  void PushItem(const DrawItem& item, size_t matrixOffset, size_t matrixCount);
  void FinishScreenshot();

  static inline RenderSystem* s_Instance = nullptr;
  std::unique_ptr<RenderDevice> m_Device;
  std::unique_ptr<RenderDevice> m_StandIn;
  UIProvider m_UIProvider;
  std::unique_ptr<UIRenderer> m_UIRenderer;
  UIDrawList m_UI;
  FrameStats m_LastStats;

  // Per-view scratch, reused every frame.
  std::vector<Camera*> m_Cameras;
  std::vector<Matrix4x4> m_Matrices;
  std::vector<DrawItem> m_Items;
  std::vector<std::pair<size_t, size_t>> m_ItemMatrices;  // offset, count into m_Matrices
  std::vector<IndirectDrawItem> m_Indirect;
  std::vector<LineVertex> m_Lines;
  ViewLighting m_ViewLighting;
  std::vector<std::pair<float, Light*>> m_NearLights;
  std::unordered_map<const ParticleSystem*, std::shared_ptr<Mesh>> m_ParticleMeshes;
  std::shared_ptr<Mesh> m_BillboardQuad;
  std::shared_ptr<Material> m_DefaultParticleMaterial;

  std::string m_ScreenshotPath;
  std::function<void(bool)> m_ScreenshotDone;
};

}  // namespace Thornvale
