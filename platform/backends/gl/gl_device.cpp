// The OpenGL device: OpenGL 3.3 core or OpenGL ES 3.0 through epoxy, indirect draws on 4.3 / ES 3.1.
#include "platform/backends/gl/late_epoxy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backends/gl/gl_shaders.h"
#include "platform/data/content_cache.h"
#include "platform/device/application.h"
#include "platform/device/quality.h"
#include "platform/device/window.h"
#include "platform/log/log.h"
#include "platform/render/devices.h"
#include "platform/render/graphics.h"
#include "platform/render/mip_chain.h"
#include "platform/render/texture.h"

namespace Thornvale {

namespace {

// Load and Store both pass this kind to the content cache, so the two have to agree or stored
// binaries would not be found again.
constexpr std::string_view kProgramKind = "glprogram";

// Bits that pick a scene program. VariantOf sets them from a material, SceneProgram turns them
// into #define lines and a choice of fragment shader, and the combined number is the key in
// m_Programs. A plain lit material has no bit set. Grass and billboards carry kFoliageBit as well
// as their own, so a test of kFoliageBit alone finds the whole family.
enum Variant : unsigned {
  kLit = 0,
  kUnlitBit = 1 << 0,
  kCutoutBit = 1 << 1,
  kTerrainBit = 1 << 2,
  kWaterBit = 1 << 3,
  kTwoSidedBit = 1 << 4,
  kParticle = 1 << 5,
  kDepthBit = 1 << 6,
  kFoliageBit = 1 << 7,
  kGrassBit = 1 << 8,
  kBillboardBit = 1 << 9,
  kFoliageBits = kFoliageBit | kGrassBit | kBillboardBit,
};

// A linked program with its uniform locations. An id of 0 means that it could not be built, or has
// not been yet.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  // Asks the driver once for each name and remembers the answer. A name the program does not use
  // gives -1, which is remembered too, and glUniform calls ignore that location. So callers may
  // set values that a given variant has compiled away.
  GLint U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
  }
};

// The GL copy of a Mesh. The indices of its sub-meshes lie end to end in one index buffer;
// firstIndex, indexCount and mode run in parallel, one entry per sub-mesh. With sub-meshes of 6
// and 12 indices, firstIndex is {0, 6} and indexCount {6, 12}. firstIndex counts indices, so it is
// multiplied by indexSize to get a byte offset.
struct GpuMesh {
  std::uint32_t version = 0;
  GLuint vao = 0, ibo = 0;
  GLuint vbo[4] = {};  // position, normal, uv, colour
  std::vector<std::uint32_t> firstIndex, indexCount;
  std::vector<GLenum> mode;
  GLenum indexType = GL_UNSIGNED_INT;
  std::uint32_t indexSize = 4;
  bool hasNormals = false, hasUV = false, hasColors = false;
};

// The GL copy of a Texture2D, with the version and the texture limit it was uploaded under. A
// change in either makes TextureId upload it again.
struct GpuTexture {
  std::uint32_t version = 0;
  GLuint id = 0;
  int limit = -1;
};

struct GpuBuffer {
  std::uint32_t version = 0;
  GLuint id = 0;
};

// Returns the shader, or 0 with the driver's message in log. The message is cut to what fits the
// 2048-byte buffer, and log is left untouched on success. The caller owns the shader and has to
// delete it.
GLuint Compile(GLenum type, const std::string& src, std::string& log) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Draws frames into a framebuffer of its own and then copies them to the window. A frame runs
// BeginFrame, then RenderView for each camera and RenderUI, then EndFrame. Meshes, textures and
// buffers are uploaded at the first draw that needs them, kept by id and refreshed when their
// version changes, until a Forget call drops them. Draws share m_Frame and the m_Last members,
// which let a draw skip state that is already set. Code that binds another program or changes
// m_Frame must therefore reset m_LastProgram.
class GLDevice final : public RenderDevice {
 public:
  // Reads what the context can do before anything is created, so the context has to be current
  // here. Init follows and does the work that can fail.
  GLDevice(GameWindow& window, const GLDeviceOptions& options) : m_Window(window) {
    m_Caps.gpu = true;
    m_Caps.gles = !epoxy_is_desktop_gl();
    m_Caps.version = epoxy_gl_version();
    // epoxy gives versions as ten times the major number plus the minor one: 43 is 4.3 and 31 is
    // 3.1.
    m_Caps.indirectDraw = options.allowIndirect && (m_Caps.gles ? m_Caps.version >= 31 : m_Caps.version >= 43);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    m_Caps.name = std::string(renderer ? renderer : "OpenGL") + " (" + (version ? version : "?") + ")";
    GLint maxTex = 4096;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    m_Caps.maxTextureSize = maxTex;
    SystemInfo::SetGraphicsDeviceName(m_Caps.name);
    // Link puts this text in front of the defines and the shader source, because #version has to
    // come before any other statement. ES has no default float precision for fragment shaders,
    // hence the precision lines there.
    m_Header = m_Caps.gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                           : "#version 330 core\n";
    // llvmpipe compiles a draw's triangle set-up for each set of inputs its fragment program
    // reads, anew every run: its programs all read one set (see gl_shaders.h). Elsewhere each
    // program passes only what it needs, which is what a phone's memory bandwidth wants.
    m_Caps.sharedInputs = options.sharedInputs.value_or(renderer && std::string_view(renderer).starts_with("llvmpipe"));
    if (m_Caps.sharedInputs) m_Header += "#define SHARED_INPUTS\n";
    // ES 3.0 and desktop 4.3 have it; 3.3 drivers through the extension.
    m_Caps.invalidatesDepth = m_Caps.gles || m_Caps.version >= 43 || epoxy_has_gl_extension("GL_ARB_invalidate_subdata");
    // ES 3.0 and desktop 4.1 have program binaries; 3.3 drivers through the extension. A driver
    // may still offer no format to keep them in.
    if (m_Caps.gles || m_Caps.version >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary")) {
      GLint formats = 0;
      glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
      m_Caps.programBinaries = formats > 0;
    }
    // The name holds the renderer and version strings, so a driver that reports a new version gets
    // new keys and its old cached binaries are no longer looked up.
    m_ProgramKey = ContentCache::Hash(m_Caps.name);
    if (const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR))) m_ProgramKey = ContentCache::Hash(vendor, m_ProgramKey);
    // The window system's own framebuffer is the one bound when the context is made; it is not
    // framebuffer 0 everywhere (iOS, some embedded platforms).
    GLint windowFbo = 0;
    // This has to be asked before the device binds any framebuffer; Init already binds its shadow
    // target.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &windowFbo);
    m_WindowFbo = static_cast<GLuint>(windowFbo);
  }

  // Makes the shared GL objects and the programs a frame needs. On false, error says why, and the
  // half-made device can still be destroyed, since names never generated are 0 and the GL delete
  // calls ignore 0.
  bool Init(std::string& error) {
    glGenVertexArrays(1, &m_EmptyVao);
    glGenBuffers(1, &m_InstanceVbo);
    glGenBuffers(1, &m_StreamVbo);
    glGenBuffers(1, &m_StreamIbo);
    glGenBuffers(1, &m_ArgsBuffer);
    glGenVertexArrays(1, &m_StreamVao);
    // A full-screen triangle for the sky.
    glGenVertexArrays(1, &m_SkyVao);
    glGenBuffers(1, &m_SkyVbo);
    glBindVertexArray(m_SkyVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_SkyVbo);
    // The corners (-1,-1), (3,-1) and (-1,3) cover the whole clip square, whose far corner (1,1)
    // lies exactly on the long edge x + y = 2. One triangle avoids the diagonal seam that two
    // would have. Present draws it too.
    const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindVertexArray(0);
    // Bound wherever a draw has no texture of its own, and used by TextureId for anything that is
    // not a Texture2D. It has to exist before the first draw.
    m_White = std::make_shared<Texture2D>(2, 2, false);
    m_White->name = "White";
    EnsureShadowTarget(1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!Link(m_SkyProgram, GLShaders::kSkyVertex, GLShaders::kSkyFragment, "", error)) return false;
    if (!Link(m_LineProgram, GLShaders::kLineVertex, GLShaders::kLineFragment, "", error)) return false;
    if (!Link(m_UIProgram, GLShaders::kUIVertex, GLShaders::kUIFragment, "", error)) return false;
    if (!Link(m_PresentProgram, GLShaders::kPresentVertex, GLShaders::kPresentFragment, "", error)) return false;
    // The plain lit program is built now so that a driver unable to build the scene shader makes
    // Init fail. The other variants wait for the first draw that needs them.
    if (!SceneProgram(kLit)) {
      error = m_LastError;
      return false;
    }
    return true;
  }

  // Makes GL calls, so the context must still be alive and current. Entries of m_Programs that
  // failed to build hold id 0, which glDeleteProgram ignores.
  ~GLDevice() override {
    for (auto& [id, m] : m_Meshes) DeleteMesh(m);
    for (auto& [id, t] : m_Textures) glDeleteTextures(1, &t.id);
    for (auto& [id, b] : m_Buffers) glDeleteBuffers(1, &b.id);
    for (auto& [k, p] : m_Programs) glDeleteProgram(p.id);
    glDeleteProgram(m_SkyProgram.id);
    glDeleteProgram(m_LineProgram.id);
    glDeleteProgram(m_UIProgram.id);
    glDeleteProgram(m_PresentProgram.id);
    GLuint bufs[] = {m_InstanceVbo, m_StreamVbo, m_StreamIbo, m_ArgsBuffer, m_SkyVbo};
    glDeleteBuffers(5, bufs);
    GLuint vaos[] = {m_EmptyVao, m_StreamVao, m_SkyVao};
    glDeleteVertexArrays(3, vaos);
    DestroyTargets();
    if (m_ShadowFbo) glDeleteFramebuffers(1, &m_ShadowFbo);
    if (m_ShadowTex) glDeleteTextures(1, &m_ShadowTex);
  }

  const DeviceCaps& caps() const override { return m_Caps; }

  // The targets follow the window's drawable size, which may be larger than the width and height
  // passed in; those serve only when the drawable reports no area.
  void BeginFrame(int width, int height) override {
    m_Stats.Reset();
    int dw = width, dh = height;
    m_Window.DrawableSize(dw, dh);
    if (dw <= 0 || dh <= 0) {
      dw = width;
      dh = height;
    }
    EnsureTargets(dw, dh);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glViewport(0, 0, m_Width, m_Height);
    // glClear obeys the scissor test and the write masks, so they are reset first. Otherwise a
    // mask left by earlier drawing would keep part of the last frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Instance data starts again at the front of the buffer; UploadInstances moves this on with
    // each draw.
    m_InstanceOffset = 0;
    m_FrameOpen = true;
  }

  // Draws one camera's view in a fixed order: shadow map, clear, sky, items, indirect items,
  // lines. The shadow pass receives only items, so indirect draws cast no shadow.
  void RenderView(const ViewState& view, const ViewLighting& lighting, std::span<const DrawItem> items,
                  std::span<const IndirectDrawItem> indirect, std::span<const LineVertex> lines) override {
    ++m_Stats.views;
    // Uniforms stay in a program between views, so each program has to receive this view's values
    // again. Materials are compared by address, which would not show that one was edited between
    // two views.
    m_LastProgram = 0;
    m_LastMaterial = nullptr;
    m_LastMesh = nullptr;
    // Scale the camera's viewport to the drawable (a high-density window has more pixels).
    float sx = static_cast<float>(m_Width) / std::max(1, Screen_w()), sy = static_cast<float>(m_Height) / std::max(1, Screen_h());
    // With a 1280-wide screen and a 2560-wide drawable sx is 2, so a view at x 100 starts at pixel
    // 200. Width and height are kept at one pixel or more.
    int vx = static_cast<int>(view.x * sx), vy = static_cast<int>(view.y * sy);
    int vw = std::max(1, static_cast<int>(view.width * sx)), vh = std::max(1, static_cast<int>(view.height * sy));

    Matrix4x4 viewProj = view.projection * view.view;
    // A view with nothing in it that casts (the held objects' own camera) draws no shadow map.
    bool shadows = lighting.hasSun && lighting.sunShadows && QualitySettings::shadows() &&
                   std::any_of(items.begin(), items.end(), [](const DrawItem& it) {
                     return it.shadows != ShadowCastingMode::Off && it.material->renderQueue() <= 2500;
                   });
    Matrix4x4 shadowMatrix;
    // RenderShadows needs these two already: BindFrame reads the time and the camera position even
    // for depth-only programs. The matrices are filled in after the shadow pass.
    m_Frame.lighting = &lighting;
    m_Frame.view = &view;
    if (shadows) shadowMatrix = RenderShadows(view, lighting, items);

    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport, so the scissor is what keeps one camera's clear from wiping
    // the views beside it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // A depth clear writes nothing while the depth mask is off, and transparent materials turn it
    // off.
    glDepthMask(GL_TRUE);
    // A skybox camera without a sky material falls back to its background colour. With a sky only
    // depth is cleared, as DrawSky then covers the colour.
    if (view.clear == CameraClearFlags::SolidColor || (view.clear == CameraClearFlags::Skybox && !lighting.sky)) {
      glClearColor(view.background.r, view.background.g, view.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear != CameraClearFlags::Nothing) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    if (view.clear == CameraClearFlags::Skybox && lighting.sky) DrawSky(viewProj, lighting);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the world is left-handed: front faces wind clockwise on screen
    m_Frame.viewProj = viewProj;
    m_Frame.shadowMatrix = shadowMatrix;
    m_Frame.shadows = shadows;
    m_Frame.lighting = &lighting;
    m_Frame.view = &view;
    for (const DrawItem& it : items) {
      if (it.shadows == ShadowCastingMode::ShadowsOnly) continue;
      // Items are drawn in the order given, with no sorting here. Whoever builds the list decides
      // the order of transparent things and how many program and material changes there are.
      DrawOne(it.mesh, it.subMesh, *it.material, it.properties, it.lodFade, it.matrices, nullptr, 0, nullptr);
    }
    for (const IndirectDrawItem& it : indirect) {
      DrawOne(it.mesh, it.subMesh, *it.material, it.properties, 1, {}, it.arguments, it.argsOffset, it.instances);
    }
    if (!lines.empty()) DrawLines(viewProj, lines);
    // The last material may have been a transparent one, which leaves blending on and depth writes
    // off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Draws the batches over the finished views. Positions and clip rectangles are in the width by
  // height space passed in. It binds its own program without touching m_LastProgram, which holds
  // because RenderView resets that before it draws.
  void RenderUI(const UIDrawList& ui, int width, int height) override {
    if (ui.batches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glViewport(0, 0, m_Width, m_Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the opaque frame stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1. With the colour factors for alpha it would be 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_UIProgram.id);
    glUniform2f(m_UIProgram.U("u_Screen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(m_UIProgram.U("u_Tex"), 0);
    glBindVertexArray(m_StreamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_StreamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UIVertex)), ui.vertices.data(), GL_STREAM_DRAW);
    // The index buffer binding is stored in the bound vertex array, so m_StreamVao has to be bound
    // before this line.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_StreamIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.indices.size() * 4), ui.indices.data(), GL_STREAM_DRAW);
    // DrawLines uses the same vertex array with another layout. Switching all eight attributes off
    // first keeps one that only the other layout fills from staying on.
    for (GLuint a = 0; a < 8; ++a) glDisableVertexAttribArray(a);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, color)));
    float sx = static_cast<float>(m_Width) / std::max(1, width), sy = static_cast<float>(m_Height) / std::max(1, height);
    for (const UIBatch& b : ui.batches) {
      if (b.indexCount == 0) continue;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, TextureId(b.texture ? b.texture : m_White.get()));
      glUniform1f(m_UIProgram.U("u_AlphaTex"), b.alphaTexture ? 1.f : 0.f);
      // A clip rectangle without area means that the batch is not clipped, not that it is hidden.
      if (b.clip.width > 0 && b.clip.height > 0) {
        glEnable(GL_SCISSOR_TEST);
        // Clip rectangles count y down from the top, while GL counts up from the bottom. In a UI
        // 600 high, a clip at y 100 with height 50 has yMax 150, so the scissor starts at 450
        // before scaling by sy.
        glScissor(static_cast<int>(b.clip.x * sx), static_cast<int>((height - b.clip.yMax()) * sy),
                  static_cast<int>(b.clip.width * sx), static_cast<int>(b.clip.height * sy));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * 4));
      ++m_Stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

  // Brings the frame to the window and swaps. Without a BeginFrame before it, it does nothing, so
  // a second call does not swap again.
  void EndFrame() override {
    if (!m_FrameOpen) return;
    m_FrameOpen = false;
    int dw = m_Width, dh = m_Height;
    m_Window.DrawableSize(dw, dh);
    if (dw == m_Width && dh == m_Height) {
      Present();
    } else {
      // The window changed size during the frame: scaled once, until the next frame's targets fit.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_WindowFbo);
      glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // glInvalidateFramebuffer works on the bound framebuffer, and the copy to the window has just
    // bound another one.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    // The frame's depth is done with: the driver need not keep it (the colour stays, screenshots
    // read it).
    if (m_Caps.invalidatesDepth) {
      const GLenum depth = GL_DEPTH_ATTACHMENT;
      glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    m_Window.SwapBuffers();
    m_HasFrame = true;
  }

  // Reads the device's own target, in drawable pixels. It fails only before the first frame has
  // made that target.
  bool ReadPixels(std::vector<Color32>& px, int& width, int& height) override {
    if (!m_Fbo) return false;
    width = m_Width;
    height = m_Height;
    Read(m_Fbo, px, width, height);
    return true;
  }
  // Reads the window's framebuffer, so it needs a frame that has been through EndFrame. Then it
  // binds the device's own target again.
  bool ReadWindowPixels(std::vector<Color32>& px, int& width, int& height) override {
    if (!m_HasFrame) return false;
    m_Window.DrawableSize(width, height);
    Read(m_WindowFbo, px, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    return true;
  }

  // Reads a framebuffer into px with the top row first. GL returns the bottom row first, so the
  // rows are copied in reverse: with height 3, output row 0 comes from raw row 2.
  void Read(GLuint fbo, std::vector<Color32>& px, int width, int height) {
    std::vector<Color32> raw(static_cast<size_t>(width) * height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    px.resize(raw.size());
    for (int y = 0; y < height; ++y)
      std::memcpy(&px[static_cast<size_t>(y) * width], &raw[static_cast<size_t>(height - 1 - y) * width], static_cast<size_t>(width) * 4);
    // Alpha left over from blending would make a saved picture partly see-through.
    for (auto& c : px) c.a = 255;
  }

  // Frees the GL copy of a mesh by id, and does nothing for an id that was never drawn. If the
  // mesh is drawn again, MeshFor uploads it afresh. The other two Forget methods work alike.
  void ForgetMesh(std::uint64_t id) override {
    if (auto it = m_Meshes.find(id); it != m_Meshes.end()) {
      DeleteMesh(it->second);
      m_Meshes.erase(it);
    }
  }
  void ForgetTexture(std::uint64_t id) override {
    if (auto it = m_Textures.find(id); it != m_Textures.end()) {
      glDeleteTextures(1, &it->second.id);
      m_Textures.erase(it);
    }
  }
  void ForgetBuffer(std::uint64_t id) override {
    if (auto it = m_Buffers.find(id); it != m_Buffers.end()) {
      glDeleteBuffers(1, &it->second.id);
      m_Buffers.erase(it);
    }
  }

 private:
  struct FrameState {
    Matrix4x4 viewProj, shadowMatrix;
    bool shadows = false;
    const ViewLighting* lighting = nullptr;
    const ViewState* view = nullptr;
  };

  static int Screen_w();
  static int Screen_h();

  // A program from the driver's binary kept in the content cache, when there is one the driver
  // still takes (a driver update refuses old binaries: the program is then compiled again).
  bool LoadProgramBinary(Program& p, std::uint64_t key) {
    std::vector<std::uint8_t> bytes;
    if (!ContentCache::Load(kProgramKind, key, bytes) || bytes.size() <= sizeof(GLenum)) return false;
    GLenum format = 0;
    std::memcpy(&format, bytes.data(), sizeof format);
    p.id = glCreateProgram();
    glProgramBinary(p.id, format, bytes.data() + sizeof format, static_cast<GLsizei>(bytes.size() - sizeof format));
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (ok) return true;
    glDeleteProgram(p.id);
    p.id = 0;
    // A format the driver does not know is also an error of the call; it is not this frame's.
    while (glGetError() != GL_NO_ERROR) {
    }
    return false;
  }

  // Writes the format number first and the binary after it, since glProgramBinary needs both. A
  // 1000-byte binary makes an entry of 1004 bytes. If the driver gives no binary, nothing is
  // stored and the program still works for this run.
  void StoreProgramBinary(const Program& p, std::uint64_t key) {
    GLint length = 0;
    glGetProgramiv(p.id, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<std::uint8_t> bytes(sizeof(GLenum) + static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(p.id, length, &written, &format, bytes.data() + sizeof format);
    if (written <= 0) return;
    std::memcpy(bytes.data(), &format, sizeof format);
    // The driver may write fewer bytes than the length it announced; the unused tail is cut off
    // before storing.
    bytes.resize(sizeof format + static_cast<size_t>(written));
    ContentCache::Store(kProgramKind, key, bytes);
  }

  // Fills p from the cached binary, or compiles, links and stores one for the next run. On failure
  // p.id stays 0 and error names the stage that failed.
  bool Link(Program& p, const char* vs, const char* fs, const std::string& defines, std::string& error) {
    std::uint64_t key = 0;
    if (m_Caps.programBinaries) {
      // The hashes are chained over driver, header and defines, vertex source and fragment source.
      // A change in any of them gives another key, so editing a shader needs no clearing of the
      // cache.
      key = ContentCache::Hash(fs, ContentCache::Hash(vs, ContentCache::Hash(m_Header + defines, m_ProgramKey)));
      if (LoadProgramBinary(p, key)) return true;
    }
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, m_Header + defines + vs, log);
    if (!v) {
      error = "vertex shader: " + log;
      return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, m_Header + defines + fs, log);
    if (!f) {
      glDeleteShader(v);
      error = "fragment shader: " + log;
      return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    // The hint has effect only at the next link, so it must come before glLinkProgram.
    if (m_Caps.programBinaries) glProgramParameteri(p.id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p.id);
    // A shader attached to a program is only marked here; GL frees it along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[2048];
      glGetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
      error = std::string("link: ") + buf;
      glDeleteProgram(p.id);
      p.id = 0;
      return false;
    }
    if (m_Caps.programBinaries) StoreProgramBinary(p, key);
    return true;
  }

  // Returns the program for a set of variant bits, building it at first use, or null if it cannot
  // be built. The pointer stays good while other variants are added, because unordered_map does
  // not move its elements.
  Program* SceneProgram(unsigned variant) {
    auto it = m_Programs.find(variant);
    if (it != m_Programs.end()) return it->second.id ? &it->second : nullptr;
    std::string defines;
    if (variant & kUnlitBit) defines += "#define UNLIT\n";
    if (variant & kCutoutBit) defines += "#define CUTOUT\n";
    if (variant & kTerrainBit) defines += "#define TERRAIN\n";
    if (variant & kWaterBit) defines += "#define WATER\n";
    if (variant & kTwoSidedBit) defines += "#define TWO_SIDED\n";
    if (variant & kFoliageBit) defines += "#define FOLIAGE\n";
    if (variant & kGrassBit) defines += "#define GRASS\n";
    if (variant & kBillboardBit) defines += "#define BILLBOARD\n";
    const char* fs = (variant & kParticle) ? GLShaders::kParticleFragment
                     : (variant & kDepthBit) ? GLShaders::kDepthFragment
                                             : GLShaders::kSceneFragment;
    Program p;
    if (!Link(p, GLShaders::kSceneVertex, fs, defines, m_LastError)) {
      Log::Error("A shader could not be built: " + m_LastError);
      // The failure is remembered as an entry with id 0. Later draws of this variant are then
      // skipped without compiling again or logging the same error each frame.
      m_Programs.emplace(variant, Program{});
      return nullptr;
    }
    return &m_Programs.emplace(variant, std::move(p)).first->second;
  }

  // Makes the colour texture and depth buffer that the frame is drawn into, and does nothing while
  // the size stays the same. The new framebuffer is left bound.
  void EnsureTargets(int w, int h) {
    if (m_Fbo && w == m_Width && h == m_Height) return;
    DestroyTargets();
    m_Width = w;
    m_Height = h;
    glGenFramebuffers(1, &m_Fbo);
    // A texture rather than a renderbuffer: the frame reaches the window through a program of
    // ours that reads it (see Present).
    glGenTextures(1, &m_ColorTex);
    glBindTexture(GL_TEXTURE_2D, m_ColorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A texture by default expects a full set of smaller levels. This says that there is only
    // level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &m_DepthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColorTex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("The frame buffer is incomplete; the picture may be empty");
  }

  void DestroyTargets() {
    if (m_Fbo) glDeleteFramebuffers(1, &m_Fbo);
    if (m_ColorTex) glDeleteTextures(1, &m_ColorTex);
    if (m_DepthRb) glDeleteRenderbuffers(1, &m_DepthRb);
    // Zeroed so that a second call, as from the destructor, has nothing left to delete.
    m_Fbo = m_ColorTex = m_DepthRb = 0;
  }

  void DeleteMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(4, m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  // Returns the GL copy of a mesh, uploading it at first use or when the mesh's version has moved
  // on. The vertex array is tested as well as the version, so a new entry is uploaded whatever
  // version the mesh starts at. An upload leaves no vertex array bound, so the caller binds g.vao
  // afterwards.
  GpuMesh& MeshFor(const Mesh& mesh) {
    GpuMesh& g = m_Meshes[mesh.id()];
    if (g.version == mesh.version() && g.vao) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(4, g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    g.version = mesh.version();
    const size_t n = mesh.vertices().size();
    glBindVertexArray(g.vao);
    // Fills one vertex attribute, or switches its array off and gives every vertex the same
    // constant instead. The constant belongs to the context and not to the vertex array; it holds
    // because each attribute uses the same fallback for all meshes.
    auto stream = [&](GLuint vbo, GLuint attr, int comps, const void* data, size_t bytes, bool has, const float* fallback) {
      if (has) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
        glEnableVertexAttribArray(attr);
        glVertexAttribPointer(attr, comps, GL_FLOAT, GL_FALSE, 0, nullptr);
      } else {
        glDisableVertexAttribArray(attr);
        glVertexAttrib4fv(attr, fallback);
      }
    };
    const float up[4] = {0, 1, 0, 0}, zero[4] = {0, 0, 0, 0}, white[4] = {1, 1, 1, 1};
    // A stream counts only if it has exactly one entry per vertex. A shorter one would make the
    // GPU read past its end, so the fallback is used: normals point up, uv is zero and the colour
    // is white.
    g.hasNormals = mesh.normals().size() == n && n > 0;
    g.hasUV = mesh.uv().size() == n && n > 0;
    g.hasColors = mesh.colors().size() == n && n > 0;
    stream(g.vbo[0], 0, 3, mesh.vertices().data(), n * sizeof(Vector3), n > 0, zero);
    stream(g.vbo[1], 1, 3, mesh.normals().data(), n * sizeof(Vector3), g.hasNormals, up);
    stream(g.vbo[2], 2, 2, mesh.uv().data(), n * sizeof(Vector2), g.hasUV, zero);
    stream(g.vbo[3], 3, 4, mesh.colors().data(), n * sizeof(Color), g.hasColors, white);
    std::vector<std::uint32_t> all;
    g.firstIndex.clear();
    g.indexCount.clear();
    g.mode.clear();
    for (const SubMesh& s : mesh.subMeshes()) {
      g.firstIndex.push_back(static_cast<std::uint32_t>(all.size()));
      g.indexCount.push_back(static_cast<std::uint32_t>(s.indices.size()));
      g.mode.push_back(s.topology == MeshTopology::Lines ? GL_LINES : s.topology == MeshTopology::Points ? GL_POINTS : GL_TRIANGLES);
      all.insert(all.end(), s.indices.begin(), s.indices.end());
    }
    // Done while g.vao is bound, because the vertex array remembers its index buffer and the draws
    // rely on that.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // 16-bit indices when every vertex can be named by one: half the memory and bandwidth.
    if (n <= 65536) {
      std::vector<std::uint16_t> shorts(all.size());
      // With 65536 vertices the highest index is 65535, which just fits 16 bits. An index beyond
      // the vertices becomes 0: in a mesh of 100 vertices, 200 turns into 0 and draws a wrong
      // corner but reads nothing outside the buffer.
      for (size_t i = 0; i < all.size(); ++i) shorts[i] = static_cast<std::uint16_t>(all[i] < n ? all[i] : 0);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shorts.size() * 2), shorts.data(), GL_STATIC_DRAW);
      g.indexType = GL_UNSIGNED_SHORT;
      g.indexSize = 2;
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * 4), all.data(), GL_STATIC_DRAW);
      g.indexType = GL_UNSIGNED_INT;
      g.indexSize = 4;
    }
    glBindVertexArray(0);
    return g;
  }

  // Returns the GL name of a texture, uploading it if its version or the quality limit has
  // changed. An upload binds to whichever unit is active, and a cached texture is not bound at
  // all. So callers pick the unit first and bind the result themselves.
  GLuint TextureId(const Texture* tex) {
    auto* t2 = dynamic_cast<const Texture2D*>(tex);
    if (!t2) t2 = m_White.get();
    GpuTexture& g = m_Textures[t2->id()];
    int limit = t2->ignoreTextureLimit ? 0 : QualitySettings::masterTextureLimit();
    if (g.id && g.version == t2->version() && g.limit == limit) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.version = t2->version();
    g.limit = limit;
    glBindTexture(GL_TEXTURE_2D, g.id);
    // The quality level's texture limit halves big textures before upload.
    int w = t2->width(), h = t2->height();
    Texture2D::Pixels halved;
    // Halves while both sides are at least 64. A 256 x 128 texture with limit 2 goes to 128 x 64
    // and then to 64 x 32; with limit 3 it stops there too, since 32 is below 64.
    for (int i = 0; i < limit && w >= 64 && h >= 64; ++i) {
      const Texture2D::Pixels& px = halved.empty() ? t2->pixels() : halved;
      int nw = w / 2, nh = h / 2;
      Texture2D::Pixels half(static_cast<size_t>(nw) * nh);
      for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
          int sum[4] = {};
          // Averages a 2 x 2 block: k / 2 picks the row and k % 2 the column. The division rounds
          // down, so 255, 255, 255 and 254 give 254. If a side is odd, its last row or column is
          // dropped.
          for (int k = 0; k < 4; ++k) {
            const Color32& c = px[static_cast<size_t>(y * 2 + k / 2) * w + x * 2 + k % 2];
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
          }
          half[static_cast<size_t>(y) * nw + x] = {static_cast<std::uint8_t>(sum[0] / 4), static_cast<std::uint8_t>(sum[1] / 4),
                                                   static_cast<std::uint8_t>(sum[2] / 4), static_cast<std::uint8_t>(sum[3] / 4)};
        }
      halved = std::move(half);
      w = nw;
      h = nh;
    }
    const Texture2D::Pixels& px = halved.empty() ? t2->pixels() : halved;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    bool mips = t2->mipmaps() && t2->filterMode != FilterMode::Point;
    // The levels are made here rather than by glGenerateMipmap: see mip_chain.h.
    if (mips) {
      GLint level = 0;
      for (const MipLevel& m : MakeMipChain(px, w, h))
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, m.width, m.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m.pixels.data());
      // The levels uploaded are 1 to level, on top of the base. Naming the last one keeps the
      // texture complete, which a mipmapped filter needs in order to sample it.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    GLint mag = t2->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = t2->filterMode == FilterMode::Point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    GLint wrap = t2->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id;
  }

  // Returns the GL copy of a buffer, sending the bytes again only when its version has changed. It
  // leaves the buffer bound to target.
  GLuint BufferId(const GraphicsBuffer& b, GLenum target) {
    GpuBuffer& g = m_Buffers[b.id()];
    if (!g.id) glGenBuffers(1, &g.id);
    glBindBuffer(target, g.id);
    if (g.version != b.version()) {
      g.version = b.version();
      glBufferData(target, static_cast<GLsizeiptr>(b.bytes().size()), b.bytes().data(), GL_DYNAMIC_DRAW);
    }
    return g.id;
  }

  // A value from the draw's block, else the material, else the globals.
  const ShaderPropertyValue* Value(const Material& m, const PropertySheet* block, int id) {
    if (block)
      if (auto* v = block->Find(id)) return v;
    if (auto* v = m.properties().Find(id)) return v;
    return Shader::globals().Find(id);
  }

  // Turns a material's shader kind, queue and keywords into variant bits. Cutout is switched on by
  // either the AlphaTest queue number itself or the keyword, so a cutout material moved to another
  // queue needs the keyword.
  unsigned VariantOf(const Material& m) {
    unsigned v = kLit;
    switch (m.shader()->kind()) {
      case ShaderKind::Unlit: v |= kUnlitBit; break;
      case ShaderKind::Terrain: v |= kTerrainBit; break;
      case ShaderKind::Water: v |= kWaterBit; break;
      case ShaderKind::Particle: v |= kParticle; break;
      case ShaderKind::FoliageTree: v |= kFoliageBit; break;
      case ShaderKind::FoliageGrass: v |= kFoliageBit | kGrassBit; break;
      case ShaderKind::FoliageBillboard: v |= kFoliageBit | kBillboardBit; break;
      default: break;
    }
    if (m.renderQueue() == static_cast<int>(RenderQueue::AlphaTest) || m.IsKeywordEnabled("_ALPHATEST_ON")) v |= kCutoutBit;
    if (m.doubleSided()) v |= kTwoSidedBit;
    return v;
  }

  // Sets the uniforms, textures, blending and culling for one material. The main texture goes to
  // unit 0 and the splats to units 2 to 5; unit 1 belongs to the shadow map of BindFrame.
  // Properties found nowhere get neutral values, such as scale 1 and offset 0 for the texture.
  void BindMaterial(Program& p, const Material& m, const PropertySheet* block, unsigned variant, float lodFade) {
    static const int kColor = Shader::PropertyToID("_Color"), kMainTex = Shader::PropertyToID("_MainTex"),
                     kST = Shader::PropertyToID("_MainTex_ST"), kCutoff = Shader::PropertyToID("_Cutoff"),
                     kEmission = Shader::PropertyToID("_EmissionColor");
    const ShaderPropertyValue* c = Value(m, block, kColor);
    Color col = c ? c->asColor() : Color::white();
    glUniform4f(p.U("u_Color"), col.r, col.g, col.b, col.a);
    const ShaderPropertyValue* st = Value(m, block, kST);
    Vector4 stv = st ? st->vector : Vector4{1, 1, 0, 0};
    glUniform4f(p.U("u_MainTex_ST"), stv.x, stv.y, stv.z, stv.w);
    const ShaderPropertyValue* cut = Value(m, block, kCutoff);
    glUniform1f(p.U("u_Cutoff"), cut ? cut->asFloat() : 0.5f);
    const ShaderPropertyValue* em = Value(m, block, kEmission);
    // The emission colour counts only while the keyword is on; a colour left in a material without
    // it gives black.
    Color e = em && m.IsKeywordEnabled("_EMISSION") ? em->asColor() : Color::black();
    glUniform3f(p.U("u_Emission"), e.r, e.g, e.b);
    glUniform1f(p.U("u_LodFade"), lodFade);
    const ShaderPropertyValue* tex = Value(m, block, kMainTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(tex && tex->texture ? tex->texture.get() : m_White.get()));
    glUniform1i(p.U("u_MainTex"), 0);
    glUniform1f(p.U("u_HasTexture"), tex && tex->texture ? 1.f : 0.f);
    if (variant & kTerrainBit) {
      Vector4 st4[4];
      for (int i = 0; i < 4; ++i) {
        std::string n = std::to_string(i);
        const ShaderPropertyValue* s = Value(m, block, Shader::PropertyToID("_Splat" + n));
        glActiveTexture(GL_TEXTURE2 + i);
        glBindTexture(GL_TEXTURE_2D, TextureId(s && s->texture ? s->texture.get() : m_White.get()));
        glUniform1i(p.U(("u_Splat" + n).c_str()), 2 + i);
        const ShaderPropertyValue* sst = Value(m, block, Shader::PropertyToID("_Splat" + n + "_ST"));
        st4[i] = sst ? sst->vector : Vector4{1, 1, 0, 0};
      }
      glUniform4fv(p.U("u_SplatST"), 4, &st4[0].x);
      glActiveTexture(GL_TEXTURE0);
    }
    if (variant & kFoliageBit) BindFoliage(p, m, block);
    // Queues above 2500 are blended. They are tested against depth but do not write it, so one
    // transparent surface does not hide another drawn after it. RenderShadows uses the same number
    // to leave them out.
    bool transparent = m.renderQueue() > 2500;
    if (transparent) {
      glEnable(GL_BLEND);
      if (variant & kParticle && m.IsKeywordEnabled("_ADDITIVE"))
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    // This only switches culling on or off; which side is dropped was set by the pass, front in
    // the shadow map and back in the view. The double-sided flag is read from the material, since
    // the depth variant no longer has that bit.
    if (m.doubleSided() || (variant & kParticle) || (variant & kWaterBit))
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
  }

  // The values the foliage programs read: the wind and dither globals of the scene's nature
  // settings, the bend of the type's block, and the fade at the end of the drawn distance.
  void BindFoliage(Program& p, const Material& m, const PropertySheet* block) {
    static const int kWindSmall = Shader::PropertyToID("WindNoiseSmall"), kWindSmallMul = Shader::PropertyToID("WindNoiseSmallMultiply"),
                     kWindLarge = Shader::PropertyToID("WindNoiseLarge"), kWindLargeMul = Shader::PropertyToID("WindNoiseLargeMultiply"),
                     kBendPos = Shader::PropertyToID("VERDIS_Bend_Position"), kBendDist = Shader::PropertyToID("VERDIS_Bend_Distance"),
                     kBendScale = Shader::PropertyToID("VERDIS_Bend_Scale"), kActor = Shader::PropertyToID("_ActorPosition"),
                     kActorRadius = Shader::PropertyToID("_InteractionRadius"),
                     kActorStrength = Shader::PropertyToID("_InteractionStrength"),
                     kMaxDist = Shader::PropertyToID("VERDIS_MaxFoliageTypeDistance"),
                     kLodDist = Shader::PropertyToID("VERDIS_FoliageMaxDistanceLOD"), kDitherFade = Shader::PropertyToID("DitherFade");
    auto f = [&](int id, float fallback) {
      const ShaderPropertyValue* v = Value(m, block, id);
      return v ? v->asFloat() : fallback;
    };
    glUniform4f(p.U("u_Wind"), f(kWindSmall, 20), f(kWindSmallMul, 1), f(kWindLarge, 20), f(kWindLargeMul, 1));
    const ShaderPropertyValue* bend = Value(m, block, kBendPos);
    Vector4 b = bend ? bend->vector : Vector4{};
    glUniform4f(p.U("u_Bend"), b.x, b.y, b.z, m.IsKeywordEnabled("VERDIS_DISTANCE_BEND") ? 1.f : 0.f);
    glUniform2f(p.U("u_BendParams"), f(kBendDist, 1), f(kBendScale, 2));
    const ShaderPropertyValue* actor = Value(m, block, kActor);
    // Without an actor position the point is far below the world and the radius is 0, so nothing
    // is bent by it.
    Vector4 a = actor ? actor->vector : Vector4{0, -10000, 0, 0};
    glUniform4f(p.U("u_Actor"), a.x, a.y, a.z, actor ? f(kActorRadius, 2) : 0.f);
    glUniform1f(p.U("u_ActorStrength"), f(kActorStrength, 10));
    // The last level of a tree and every grass fade over the last metres of the type's distance;
    // a nearer level hands over to the next one where it ends, without fading.
    const float maxDist = f(kMaxDist, 0), lodDist = f(kLodDist, maxDist);
    // With a maximum of 100, a level that ends at 100 fades and one that ends at 40 does not. A
    // missing end distance takes the maximum and so fades. A maximum of 0 means no fading at all.
    const bool fades = maxDist > 0 && lodDist >= maxDist - 0.01f;
    glUniform3f(p.U("u_FoliageFade"), maxDist, std::max(0.5f, f(kDitherFade, 6)), fades ? 1.f : 0.f);
  }

  // Sends the values shared by a whole pass. Uniforms belong to a program, so DrawOne calls this
  // whenever it switches to another one. Depth programs stop after the matrices, time and camera.
  void BindFrame(Program& p, bool depthOnly) {
    const FrameState& f = m_Frame;
    glUniformMatrix4fv(p.U("u_ViewProj"), 1, GL_FALSE, f.viewProj.m);
    glUniformMatrix4fv(p.U("u_ShadowMatrix"), 1, GL_FALSE, f.shadowMatrix.m);
    // The wind, billboards and distance fade of foliage need these in the shadow pass too.
    glUniform1f(p.U("u_Time"), f.lighting->time);
    glUniform3f(p.U("u_CameraPos"), f.view->position.x, f.view->position.y, f.view->position.z);
    if (depthOnly) return;
    const ViewLighting& l = *f.lighting;
    Vector3 sd = l.sunDirection.normalized();
    glUniform3f(p.U("u_SunDir"), sd.x, sd.y, sd.z);
    Color sc = l.hasSun ? l.sunColor : Color::black();
    glUniform3f(p.U("u_SunColor"), sc.r, sc.g, sc.b);
    glUniform3f(p.U("u_Ambient"), l.ambient.r, l.ambient.g, l.ambient.b);
    glUniform4f(p.U("u_FogColor"), l.fogColor.r, l.fogColor.g, l.fogColor.b, 1);
    glUniform4f(p.U("u_FogParams"), l.fog ? static_cast<float>(l.fogMode) : 0.f, l.fogDensity, l.fogStart, l.fogEnd);
    // Takes the first eight lights in the order given and drops the rest, to fit the arrays below.
    // Choosing the nearest or brightest is up to whoever fills the list.
    int n = static_cast<int>(std::min<size_t>(8, l.pointLights.size()));
    glUniform1i(p.U("u_PointCount"), n);
    Vector4 pos[8];
    Vector3 col[8];
    for (int i = 0; i < n; ++i) {
      pos[i] = Vector4(l.pointLights[i].position, std::max(0.01f, l.pointLights[i].range));
      col[i] = {l.pointLights[i].color.r, l.pointLights[i].color.g, l.pointLights[i].color.b};
    }
    if (n > 0) {
      glUniform4fv(p.U("u_PointPos"), n, &pos[0].x);
      glUniform3fv(p.U("u_PointColor"), n, &col[0].x);
    }
    glUniform1f(p.U("u_UseShadows"), f.shadows ? 1.f : 0.f);
    glUniform1f(p.U("u_ShadowStrength"), l.shadowStrength);
    glUniform1f(p.U("u_ShadowBias"), m_ShadowBias);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_ShadowTex);
    glUniform1i(p.U("u_ShadowMap"), 1);
    glActiveTexture(GL_TEXTURE0);
  }

  // Instance matrices go to the stream buffer; returns the byte offset where they start.
  GLintptr UploadInstances(std::span<const Matrix4x4> matrices) {
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(matrices.size() * sizeof(Matrix4x4));
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceVbo);
    if (m_InstanceOffset + bytes > m_InstanceCapacity || m_InstanceCapacity == 0) {
      m_InstanceCapacity = std::max<GLsizeiptr>(4 << 20, bytes * 2);
      glBufferData(GL_ARRAY_BUFFER, m_InstanceCapacity, nullptr, GL_STREAM_DRAW);
      m_InstanceOffset = 0;
    }
    GLintptr at = m_InstanceOffset;
    glBufferSubData(GL_ARRAY_BUFFER, at, bytes, matrices.data());
    m_InstanceOffset += bytes;
    return at;
  }

  // A matrix takes four attributes, 4 to 7, with one column of 16 bytes in each. The divisor 1
  // moves them on once per instance and not per vertex. They are recorded in the bound vertex
  // array, so the mesh's own must be bound, and they are set for each draw because the offset
  // changes.
  void BindInstanceAttributes(GLuint buffer, GLintptr offset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(4 + i);
      glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4), reinterpret_cast<void*>(offset + i * 16));
      glVertexAttribDivisor(4 + i, 1);
    }
  }

  // Draws one sub-mesh, either once per matrix or, when args is given, as the argument block says.
  // It binds program, material and mesh in that order and skips the first two when they are
  // already set. A missing mesh, a bad sub-mesh number, a Null shader or a program that failed to
  // build draws nothing.
  void DrawOne(const Mesh* mesh, int subMesh, const Material& material, const PropertySheet* block, float lodFade,
               std::span<const Matrix4x4> matrices, const GraphicsBuffer* args, int argsOffset,
               const GraphicsBuffer* instances, bool depthOnly = false) {
    if (material.shader()->kind() == ShaderKind::Null || !mesh || subMesh < 0 || subMesh >= mesh->subMeshCount()) return;
    unsigned variant = VariantOf(material);
    // Shadows of foliage move with it, so its depth programs keep the wind.
    if (depthOnly) variant = (variant & (kCutoutBit | kFoliageBits)) | kDepthBit;
    Program* p = SceneProgram(variant);
    if (!p) return;
    if (p->id != m_LastProgram) {
      glUseProgram(p->id);
      BindFrame(*p, depthOnly);
      m_LastProgram = p->id;
      ++m_Stats.stateChanges;
    }
    // A property block overrides single values, and those stay in the program afterwards. So the
    // material is bound again both for a draw with a block and for the one after it. If material A
    // is drawn with a red block and then plain, the second draw would otherwise stay red.
    if (&material != m_LastMaterial || block || m_LastBlock) {
      BindMaterial(*p, material, block, variant, lodFade);
      m_LastMaterial = &material;
      m_LastBlock = block != nullptr;
      ++m_Stats.stateChanges;
    } else {
      // The fade can differ between items that share a material, so it is sent even when the rest
      // is skipped.
      glUniform1f(p->U("u_LodFade"), lodFade);
    }
    if (depthOnly) glDisable(GL_BLEND), glDepthMask(GL_TRUE);
    GpuMesh& g = MeshFor(*mesh);
    glBindVertexArray(g.vao);
    if (mesh != m_LastMesh) ++m_Stats.stateChanges;
    m_LastMesh = mesh;
    const GLenum mode = g.mode[subMesh];
    const std::uint32_t first = g.firstIndex[subMesh], count = g.indexCount[subMesh];
    if (!args) {
      if (matrices.empty() || count == 0) return;
      GLintptr at = UploadInstances(matrices);
      BindInstanceAttributes(m_InstanceVbo, at);
      glDrawElementsInstanced(mode, static_cast<GLsizei>(count), g.indexType,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(first) * g.indexSize),
                              static_cast<GLsizei>(matrices.size()));
      Account(mesh, subMesh, static_cast<int>(matrices.size()), count);
      return;
    }
    // Indirect: the arguments decide how much is drawn; never more than the buffers hold.
    const int a = argsOffset / 4;
    // The offset is in bytes and a counts 32-bit values: offset 20 gives a = 5, the second block
    // of five. The values used are index count at a, instance count at a + 1, first index at a + 2
    // and base vertex at a + 3.
    std::uint32_t argIndexCount = std::min(args->Get<std::uint32_t>(a), count);
    std::uint32_t argFirst = args->Get<std::uint32_t>(a + 2);
    if (argFirst > count) argFirst = count;
    // With 36 indices, a block asking for 36 from index 30 gets 6. A start of 50 is first pulled
    // back to 36, which leaves 0, and the draw is then skipped.
    argIndexCount = std::min(argIndexCount, count - argFirst);
    // Without an instance buffer at most one copy is drawn, with the single matrix uploaded below.
    std::uint32_t available = instances ? static_cast<std::uint32_t>(instances->count()) : 1;
    std::uint32_t argInstances = std::min(args->Get<std::uint32_t>(a + 1), available);
    if (instances) {
      BindInstanceAttributes(BufferId(*instances, GL_ARRAY_BUFFER), 0);
    } else {
      static const Matrix4x4 kIdentity;
      BindInstanceAttributes(m_InstanceVbo, UploadInstances({&kIdentity, 1}));
    }
    if (argIndexCount == 0 || argInstances == 0) return;
    if (m_Caps.indirectDraw) {
      // The device's own copy of the block, with the sub-mesh's place in the shared index buffer.
      std::uint32_t cmd[5] = {argIndexCount, argInstances, first + argFirst, args->Get<std::uint32_t>(a + 3), 0};
      glBindBuffer(GL_DRAW_INDIRECT_BUFFER, m_ArgsBuffer);
      glBufferData(GL_DRAW_INDIRECT_BUFFER, sizeof cmd, cmd, GL_STREAM_DRAW);
      glDrawElementsIndirect(mode, g.indexType, nullptr);
      // Unbound again because the pointer argument of an indirect draw is an offset only while a
      // buffer is bound here.
      glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    } else {
      glDrawElementsInstanced(mode, static_cast<GLsizei>(argIndexCount), g.indexType,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(first + argFirst) * g.indexSize),
                              static_cast<GLsizei>(argInstances));
    }
    Account(mesh, subMesh, static_cast<int>(argInstances), argIndexCount);
  }

  // Adds a finished draw to the frame's statistics. 36 indices and 10 instances make 120
  // triangles; lines and points add only to calls and instances.
  void Account(const Mesh* mesh, int subMesh, int instances, std::uint32_t indexCount) {
    ++m_Stats.drawCalls;
    m_Stats.instances += instances;
    if (mesh->GetTopology(subMesh) == MeshTopology::Triangles) m_Stats.triangles += static_cast<std::int64_t>(indexCount / 3) * instances;
  }

  // Fills the view's viewport with the sky, blending between the day and night colours of the sky
  // material. The material must not be null; RenderView checks that. Colours the material does not
  // have take the defaults given here.
  void DrawSky(const Matrix4x4& viewProj, const ViewLighting& l) {
    Program& p = m_SkyProgram;
    glUseProgram(p.id);
    Matrix4x4 inv = viewProj.inverse();
    glUniformMatrix4fv(p.U("u_InvViewProj"), 1, GL_FALSE, inv.m);
    Vector3 sd = l.sunDirection.normalized();
    glUniform3f(p.U("u_SunDir"), sd.x, sd.y, sd.z);
    const Material& m = *l.sky;
    auto col = [&](const char* name, Color fallback) {
      return m.HasProperty(name) ? m.GetColor(name) : fallback;
    };
    glUniform1f(p.U("u_Blend"), std::clamp(m.GetFloat("_Blend"), 0.f, 1.f));
    Color dt = col("_DayTop", {0.25f, 0.50f, 0.90f}), dh = col("_DayHorizon", {0.70f, 0.82f, 0.95f});
    Color nt = col("_NightTop", {0.01f, 0.02f, 0.06f}), nh = col("_NightHorizon", {0.05f, 0.07f, 0.14f});
    Color gr = col("_GroundColor", {0.30f, 0.30f, 0.28f});
    glUniform3f(p.U("u_DayTop"), dt.r, dt.g, dt.b);
    glUniform3f(p.U("u_DayHorizon"), dh.r, dh.g, dh.b);
    glUniform3f(p.U("u_NightTop"), nt.r, nt.g, nt.b);
    glUniform3f(p.U("u_NightHorizon"), nh.r, nh.g, nh.b);
    glUniform3f(p.U("u_Ground"), gr.r, gr.g, gr.b);
    glUniform4f(p.U("u_FogColor"), l.fogColor.r, l.fogColor.g, l.fogColor.b, 1);
    glUniform1f(p.U("u_FogOn"), l.fog ? 1.f : 0.f);
    // Neither tests nor writes depth, so whatever is drawn next lands in front of the sky.
    // RenderView switches the depth test back on afterwards.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(m_SkyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++m_Stats.drawCalls;
    // Another program is bound now, so the next DrawOne must not take its own for current.
    m_LastProgram = 0;
  }

  // The finished frame into the window's framebuffer, pixel for pixel, with the sky's triangle.
  // glBlitFramebuffer would do the same, but on llvmpipe it runs the driver's own programs, which
  // it compiles at the first blit of every run (tens of milliseconds) and keeps nowhere; this
  // program comes from the cache like the others.
  void Present() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_WindowFbo);
    glViewport(0, 0, m_Width, m_Height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(m_PresentProgram.id);
    glUniform1i(m_PresentProgram.U("u_Frame"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_ColorTex);
    glBindVertexArray(m_SkyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_LastProgram = 0;
  }

  // Draws coloured lines from the stream buffer, blended over the scene. The depth test is still
  // on from RenderView, so nearer things hide them.
  void DrawLines(const Matrix4x4& viewProj, std::span<const LineVertex> lines) {
    glUseProgram(m_LineProgram.id);
    m_LastProgram = 0;
    m_LastMaterial = nullptr;
    glUniformMatrix4fv(m_LineProgram.U("u_ViewProj"), 1, GL_FALSE, viewProj.m);
    glBindVertexArray(m_StreamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_StreamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(LineVertex)), lines.data(), GL_STREAM_DRAW);
    for (GLuint a = 0; a < 8; ++a) glDisableVertexAttribArray(a);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    ++m_Stats.drawCalls;
  }

  // The depth texture the sun's shadows are drawn into, compared and filtered when sampled. A view
  // without shadows still has one bound (1 x 1), so the sampler always sees a depth texture.
  void EnsureShadowTarget(int size) {
    if (m_ShadowFbo && m_ShadowSize == size) return;
    if (m_ShadowFbo) glDeleteFramebuffers(1, &m_ShadowFbo);
    if (m_ShadowTex) glDeleteTextures(1, &m_ShadowTex);
    glGenTextures(1, &m_ShadowTex);
    glBindTexture(GL_TEXTURE_2D, m_ShadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With this mode a lookup returns the result of comparing against a reference depth instead of
    // the depth itself, and linear filtering then blends the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_ShadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_ShadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_ShadowTex, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so GL is told to neither write nor read one.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    m_ShadowSize = size;
  }

  // The sun's shadow map over the part of the view near the camera; returns world-to-shadow.
  Matrix4x4 RenderShadows(const ViewState& view, const ViewLighting& l, std::span<const DrawItem> items) {
    const int size = QualitySettings::current().shadowResolution;
    EnsureShadowTarget(size);
    // The map covers a square of two radii centred one radius ahead. A shadow distance of 60 gives
    // radius 30, which reaches along the view from the camera to 60 ahead. The radius is never
    // below 10.
    const float radius = std::max(10.f, view.shadowDistance * 0.5f);
    Vector3 fwd = Quaternion::Inverse(Quaternion{}) * Vector3::forward();
    Matrix4x4 invView = view.view.inverse();
    fwd = invView.MultiplyVector(Vector3::forward()).normalized();
    Vector3 centre = view.position + fwd * radius;
    Vector3 dir = l.sunDirection.normalized();
    // A sun at or below the horizon is treated as just above it, so the light always points at
    // least slightly down.
    if (dir.y > -0.05f) dir = Vector3(dir.x, -0.05f, dir.z).normalized();
    // The up vector must not run along the view direction, so a nearly vertical sun uses forward
    // instead.
    Quaternion rot = Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    // Snap the centre to shadow texels so the edges do not crawl as the camera moves.
    float texel = 2 * radius / size;
    Vector3 ls = Quaternion::Inverse(rot) * centre;
    // The snapping is done in the light's own axes, where texels lie square. With radius 30 and
    // 1024 texels one step is 60 / 1024, about 0.059 units, and the map moves only in whole steps.
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    centre = rot * ls;
    // The light's camera stands three radii back and sees six radii deep, so the centre lies in
    // the middle of the range. Things up to nearly three radii towards the sun can still cast into
    // the map.
    Matrix4x4 lightView = Matrix4x4::View(centre - dir * (radius * 3), rot);
    Matrix4x4 lightProj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, radius * 6);
    // Half a centimetre in the world, against the depth texture's rounding.
    m_ShadowBias = 0.005f / (radius * 6 - 0.1f);
    Matrix4x4 lightVP = lightProj * lightView;
    glBindFramebuffer(GL_FRAMEBUFFER, m_ShadowFbo);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    // This relies on the scissor test being off; with it on, only part of the old map would be
    // cleared.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The map keeps the sides of things turned away from the sun (double-sided materials keep
    // both): a lit surface is then compared against the far side of its own body, never against
    // itself, so a tiny bias is enough and a thin thing lying on the ground still shades it right
    // up to its edge.
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more so on steep surfaces.
    glPolygonOffset(1.1f, 2.f);
    // The depth pass borrows m_Frame with the light's matrix in it. The view and lighting pointers
    // stay the camera's, so foliage is placed the same way in both passes.
    FrameState saved = m_Frame;
    m_Frame.viewProj = lightVP;
    m_LastProgram = 0;
    m_LastMaterial = nullptr;
    Plane planes[6];
    GeometryUtility::CalculateFrustumPlanes(lightVP, planes);
    for (const DrawItem& it : items) {
      if (it.shadows == ShadowCastingMode::Off || it.material->renderQueue() > 2500) continue;
      if (it.material->shader()->kind() == ShaderKind::Terrain) continue;  // terrain receives only
      // Only single objects are tested against the light's box. A batch of several matrices is
      // drawn whole, because one bound would not cover it.
      if (it.matrices.size() == 1 && !GeometryUtility::TestPlanesAABB(planes, WorldBounds(*it.mesh, it.matrices[0]))) continue;
      DrawOne(it.mesh, it.subMesh, *it.material, it.properties, 1, it.matrices, nullptr, 0, nullptr, true);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The view pass does not choose a cull side itself, so it relies on this being set back.
    glCullFace(GL_BACK);
    m_Frame = saved;
    // Programs and materials have to be bound anew, with the camera's matrices and the full
    // fragment shaders.
    m_LastProgram = 0;
    m_LastMaterial = nullptr;
    return lightVP;
  }

  // Boxes a transformed mesh without visiting its vertices. The absolute matrix entries add up how
  // far each local axis reaches along each world axis: extents (1, 2, 3) turned 90 degrees about y
  // become (3, 2, 1). The box never comes out too small, but may be larger than needed.
  static Bounds WorldBounds(const Mesh& mesh, const Matrix4x4& m) {
    const Bounds& b = mesh.bounds();
    Bounds out;
    out.center = m.MultiplyPoint3x4(b.center);
    for (int i = 0; i < 3; ++i)
      out.extents[i] = std::fabs(m(i, 0)) * b.extents.x + std::fabs(m(i, 1)) * b.extents.y + std::fabs(m(i, 2)) * b.extents.z;
    return out;
  }

  // Held by reference, so the window has to outlive the device.
  GameWindow& m_Window;
  DeviceCaps m_Caps;
  std::string m_Header, m_LastError;
  std::uint64_t m_ProgramKey = 0;  // the driver: binaries of another one are not even tried
  std::unordered_map<unsigned, Program> m_Programs;
  Program m_SkyProgram, m_LineProgram, m_UIProgram, m_PresentProgram;
  std::unordered_map<std::uint64_t, GpuMesh> m_Meshes;
  std::unordered_map<std::uint64_t, GpuTexture> m_Textures;
  std::unordered_map<std::uint64_t, GpuBuffer> m_Buffers;
  std::shared_ptr<Texture2D> m_White;
  GLuint m_Fbo = 0, m_ColorTex = 0, m_DepthRb = 0;
  GLuint m_WindowFbo = 0;  // where finished frames go: the window system's framebuffer
  GLuint m_ShadowFbo = 0, m_ShadowTex = 0;
  int m_ShadowSize = 0;
  float m_ShadowBias = 0;
  // The size of the frame's targets in drawable pixels, which on a high-density window differs
  // from the size of the screen.
  int m_Width = 0, m_Height = 0;
  GLuint m_EmptyVao = 0, m_InstanceVbo = 0, m_StreamVbo = 0, m_StreamIbo = 0, m_ArgsBuffer = 0, m_StreamVao = 0;
  GLuint m_SkyVao = 0, m_SkyVbo = 0;
  // In bytes, as is the offset below. A capacity of 0 means that the buffer has no storage yet.
  GLsizeiptr m_InstanceCapacity = 0;
  GLintptr m_InstanceOffset = 0;
  // What the last DrawOne left bound, so that the next can skip it. A program of 0 or a null
  // material forces a fresh bind. The mesh is kept only to count state changes.
  GLuint m_LastProgram = 0;
  const Material* m_LastMaterial = nullptr;
  bool m_LastBlock = false;
  const Mesh* m_LastMesh = nullptr;
  // What BindFrame sends to programs. It holds pointers to the arguments of the current
  // RenderView, so it must not be read after that call has returned.
  FrameState m_Frame;
  // m_FrameOpen pairs EndFrame with BeginFrame. m_HasFrame turns true at the first swap and stays
  // so.
  bool m_FrameOpen = false, m_HasFrame = false;
};

}  // namespace
}  // namespace Thornvale

#include "platform/device/screen.h"
#include "platform/render/recording_device.h"

namespace Thornvale {

int GLDevice::Screen_w() { return Screen::width(); }
int GLDevice::Screen_h() { return Screen::height(); }

// Needs a current context. Entry points are loaded first, as the version checks go through epoxy.
// On failure it returns null with the reason in error; a device whose Init failed is destroyed on
// the way out.
std::unique_ptr<RenderDevice> CreateGLDevice(GameWindow& window, const GLDeviceOptions& options, std::string& error) {
  if (!LateEpoxy::Load(error)) return nullptr;
  int v = epoxy_gl_version();
  bool es = !epoxy_is_desktop_gl();
  // The two families have different minimums. A desktop context reporting 32 is refused with "3.2"
  // in the message, while an ES context with the same number passes.
  if ((es && v < 30) || (!es && v < 33)) {
    error = "OpenGL 3.3 or OpenGL ES 3.0 is needed, this context has " + std::to_string(v / 10) + "." + std::to_string(v % 10);
    return nullptr;
  }
  auto device = std::make_unique<GLDevice>(window, options);
  if (!device->Init(error)) return nullptr;
  return device;
}

std::unique_ptr<RenderDevice> CreateRecordingDevice() { return std::make_unique<RecordingDevice>(); }

}  // namespace Thornvale
