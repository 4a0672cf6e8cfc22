#pragma once
// The headless device: draws nothing and writes down every draw of the frame so tests can read
// what would have been drawn.
#include <string>
#include <vector>

#include "platform/render/render_device.h"

namespace Thornvale {

struct RecordedDraw {
  std::string mesh, material, shader, camera;
  const Mesh* meshPtr = nullptr;
  const Material* materialPtr = nullptr;
  const Camera* cameraPtr = nullptr;
  int subMesh = 0;
  int instanceCount = 0;
  std::uint32_t indexCount = 0;
  std::vector<Matrix4x4> matrices;  // empty when matrix capture is off
  PropertySheet properties;         // the per-draw block (the material's own values are on the material)
  std::vector<std::string> keywords;
  ShadowCastingMode shadows = ShadowCastingMode::On;
  bool receiveShadows = true;
  int layer = 0;
  bool indirect = false;
  bool immediate = false;
  float lodFade = 1;
};

class RecordingDevice final : public RenderDevice {
 public:
  RecordingDevice();
  const DeviceCaps& caps() const override { return m_Caps; }
  void BeginFrame(int width, int height) override;
  void RenderView(const ViewState& view, const ViewLighting& lighting, std::span<const DrawItem> items,
                  std::span<const IndirectDrawItem> indirect, std::span<const LineVertex> lines) override;
  void RenderUI(const UIDrawList& ui, int width, int height) override;
  void EndFrame() override { ++m_Frames; }
  bool ReadPixels(std::vector<Color32>&, int&, int&) override { return false; }

  // Matrices are copied into each record unless switched off (benchmarks).
  void SetCaptureMatrices(bool on) { m_CaptureMatrices = on; }
  // Pretend indirect drawing is (un)available, to exercise both paths.
  void SetIndirectSupported(bool on) { m_Caps.indirectDraw = on; }

  int frames() const { return m_Frames; }
  // Draws of the last frame, in submission order.
  const std::vector<RecordedDraw>& draws() const { return m_Draws; }
  const std::vector<ViewState>& views() const { return m_Views; }
  const std::vector<ViewLighting>& lighting() const { return m_Lighting; }
  const std::vector<LineVertex>& lines() const { return m_Lines; }
  const UIDrawList& ui() const { return m_UI; }
  // Draws of the last frame whose mesh has this name.
  std::vector<const RecordedDraw*> DrawsOfMesh(const std::string& meshName) const;
  int InstancesOfMesh(const std::string& meshName) const;

 private:
  DeviceCaps m_Caps;
  bool m_CaptureMatrices = true;
  int m_Frames = 0;
  std::vector<RecordedDraw> m_Draws;
  // The frame before's records: a new record takes one over, so its strings and lists keep their
  // storage and a steady frame records without allocating.
  std::vector<RecordedDraw> m_Spare;
  size_t m_SpareNext = 0;
  RecordedDraw& NextDraw();
  std::vector<ViewState> m_Views;
  std::vector<ViewLighting> m_Lighting;
  std::vector<std::vector<PointLightState>> m_SpareLights;
  std::vector<LineVertex> m_Lines;
  UIDrawList m_UI;
};

}  // namespace Thornvale
