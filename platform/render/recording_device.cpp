#include "platform/render/recording_device.h"

namespace Thornvale {

namespace {
// A record serves whichever draw comes at its place in the frame, and the draws shift as
// creatures come into view and go: each record is made with room for any of the game's names
// and a few keywords, so taking over another draw's values fits in what it has.
constexpr std::size_t kNameRoom = 64;
constexpr std::size_t kKeywordRoom = 4;
// Records made with the device. The gameplay scene draws 80 to 95 a frame and twice that with
// thirty creatures about; a frame with more draws than ever before (more of them in view) then
// still takes only records made already.
constexpr std::size_t kDrawRoom = 256;

void MakeRoom(RecordedDraw& r) {
  for (std::string* name : {&r.mesh, &r.material, &r.shader, &r.camera}) name->reserve(kNameRoom);
  r.keywords.reserve(kKeywordRoom);
}
}  // namespace

RecordingDevice::RecordingDevice() {
  m_Caps.name = "Recording device";
  m_Caps.gpu = false;
  m_Caps.indirectDraw = true;
  m_Draws.reserve(kDrawRoom);
  m_Spare.resize(kDrawRoom);
  for (RecordedDraw& r : m_Spare) MakeRoom(r);
}

void RecordingDevice::BeginFrame(int, int) {
  // The records the last frame did not take up keep their storage too: a frame with more draws
  // than the one before it (a creature coming into view) then fills kept records, not new ones.
  for (std::size_t i = m_SpareNext; i < m_Spare.size(); ++i) m_Draws.push_back(std::move(m_Spare[i]));
  std::swap(m_Draws, m_Spare);
  m_Draws.clear();
  m_SpareNext = 0;
  m_Views.clear();
  // The views' lists of lights keep their storage for the next frame's views (walking past a
  // lamp or a campfire changes them every frame).
  for (ViewLighting& l : m_Lighting) m_SpareLights.push_back(std::move(l.pointLights));
  m_Lighting.clear();
  m_Lines.clear();
  m_UI.Clear();
  m_Stats.Reset();
}

RecordedDraw& RecordingDevice::NextDraw() {
  if (m_SpareNext < m_Spare.size()) return m_Draws.emplace_back(std::move(m_Spare[m_SpareNext++]));
  RecordedDraw& made = m_Draws.emplace_back();
  MakeRoom(made);
  return made;
}

void RecordingDevice::RenderView(const ViewState& view, const ViewLighting& lighting, std::span<const DrawItem> items,
                                 std::span<const IndirectDrawItem> indirect, std::span<const LineVertex> lines) {
  m_Views.push_back(view);
  ViewLighting& kept = m_Lighting.emplace_back();
  if (!m_SpareLights.empty()) {
    kept.pointLights = std::move(m_SpareLights.back());
    m_SpareLights.pop_back();
  }
  kept = lighting;  // the lights are copied into the room the kept list has
  ++m_Stats.views;
  static const std::string kNoCamera;
  const std::string& cameraName = view.camera ? view.camera->gameObject()->name() : kNoCamera;
  const Mesh* lastMesh = nullptr;
  const Material* lastMaterial = nullptr;
  auto account = [&](const Mesh* mesh, const Material* material, int subMesh, int instances) {
    ++m_Stats.drawCalls;
    m_Stats.instances += instances;
    if (mesh->GetTopology(subMesh) == MeshTopology::Triangles)
      m_Stats.triangles += static_cast<std::int64_t>(mesh->GetIndexCount(subMesh) / 3) * instances;
    if (mesh != lastMesh) ++m_Stats.stateChanges;
    if (material != lastMaterial) ++m_Stats.stateChanges;
    lastMesh = mesh;
    lastMaterial = material;
  };
  // What every kind of draw records alike: mesh, material, camera, properties, shadows, layer.
  auto record = [&](const auto& it) -> RecordedDraw& {
    RecordedDraw& r = NextDraw();
    r.mesh = it.mesh->name;
    r.meshPtr = it.mesh;
    r.material = it.material->name();
    r.materialPtr = it.material;
    r.shader = it.material->shader()->name();
    r.camera = cameraName;
    r.cameraPtr = view.camera;
    r.subMesh = it.subMesh;
    if (it.properties)
      r.properties = *it.properties;
    else
      r.properties.Clear();
    it.material->GetShaderKeywords(r.keywords);
    r.shadows = it.shadows;
    r.receiveShadows = it.receiveShadows;
    r.layer = it.layer;
    r.matrices.clear();
    r.indirect = r.immediate = false;
    r.lodFade = 1;
    return r;
  };
  for (const DrawItem& it : items) {
    if (it.material->shader()->kind() == ShaderKind::Null) continue;
    RecordedDraw& r = record(it);
    r.instanceCount = static_cast<int>(it.matrices.size());
    r.indexCount = it.mesh->GetIndexCount(it.subMesh);
    if (m_CaptureMatrices) {
      // Batches grow by a few instances as the view moves: room with some to spare, so the
      // record is not made again for every instance more.
      if (r.matrices.capacity() < it.matrices.size()) r.matrices.reserve(it.matrices.size() + it.matrices.size() / 2);
      r.matrices.assign(it.matrices.begin(), it.matrices.end());
    }
    r.immediate = it.immediate;
    r.lodFade = it.lodFade;
    account(it.mesh, it.material, it.subMesh, r.instanceCount);
  }
  for (const IndirectDrawItem& it : indirect) {
    if (it.material->shader()->kind() == ShaderKind::Null) continue;
    RecordedDraw& r = record(it);
    // The draw takes exactly as many instances as its arguments say (and no more than exist).
    const int first = it.argsOffset / 4;
    r.indexCount = it.arguments->Get<std::uint32_t>(first);
    int count = static_cast<int>(it.arguments->Get<std::uint32_t>(first + 1));
    int available = it.instances ? it.instances->count() : 1;
    r.instanceCount = std::min(count, available);
    if (m_CaptureMatrices && it.instances) {
      const auto n = static_cast<std::size_t>(std::max(r.instanceCount, 0));
      if (r.matrices.capacity() < n) r.matrices.reserve(n + n / 2);
      for (int i = 0; i < r.instanceCount; ++i) r.matrices.push_back(it.instances->Get<Matrix4x4>(i));
    }
    r.indirect = true;
    r.immediate = true;
    account(it.mesh, it.material, it.subMesh, r.instanceCount);
  }
  m_Lines.insert(m_Lines.end(), lines.begin(), lines.end());
}

void RecordingDevice::RenderUI(const UIDrawList& ui, int, int) {
  m_UI = ui;
  m_Stats.drawCalls += static_cast<int>(ui.batches.size());
}

std::vector<const RecordedDraw*> RecordingDevice::DrawsOfMesh(const std::string& meshName) const {
  std::vector<const RecordedDraw*> out;
  for (auto& d : m_Draws)
    if (d.mesh == meshName) out.push_back(&d);
  return out;
}

int RecordingDevice::InstancesOfMesh(const std::string& meshName) const {
  int n = 0;
  for (auto& d : m_Draws)
    if (d.mesh == meshName) n += d.instanceCount;
  return n;
}

}  // namespace Thornvale
