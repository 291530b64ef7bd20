// The window backend: SDL2 for the window, events and the OpenGL 3.3 core
// context (through libepoxy), and the frame's passes:
//   shadow map (only when its casters or view changed) -> scene (lit
//   meshes nearest first, then the sky where nothing was drawn, then
//   see-through surfaces; multisampled at high quality) -> resolve ->
//   ambient occlusion (half resolution, blurred, multiplied in) ->
//   particles -> 2D layer -> window.
// Shader programs are built, and drawn once into a single pixel, before the
// frames that need them (see Prewarm), so no frame of play waits for the
// driver to compile one.
// The finished frame stays in an offscreen target, so a screenshot can read
// the last frame at any time.
#include "platform/core/Report.h"
#include "platform/render/GlBackend.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformEvents.h"
#include "platform/render/FrameData.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "stb_image_write.h"

static_assert(PlatformKey::Right == SDLK_RIGHT && PlatformKey::Up == SDLK_UP && PlatformKey::F1 == SDLK_F1 &&
                  PlatformKey::LeftShift == SDLK_LSHIFT && PlatformKey::Escape == SDLK_ESCAPE &&
                  PlatformKey::RightAlt == SDLK_RALT && PlatformKey::Return == SDLK_RETURN,
              "PlatformKey values are SDL key codes");

namespace {

#ifdef NDEBUG
constexpr bool kCheckGl = false;
#else
constexpr bool kCheckGl = true;
#endif

// Debug builds check for GL errors after every pass; each place reports once.
void CheckGl(const char* where) {
  if (!kCheckGl) return;
  static std::set<std::string> reported;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (reported.insert(where).second) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04X", e);
      Report::Error(std::string("OpenGL error ") + code + " in " + where);
    }
  }
}

// defines (lines of "#define NAME VALUE") go right after the version line.
GLuint Compile(GLenum type, const char* source, const char* name, const std::string& defines = {}) {
  GLuint s = glCreateShader(type);
  std::string text = source;
  const std::string desktop = "#version 330 core\n";
  if (text.compare(0, desktop.size(), desktop) == 0) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 speaks GLSL ES 3.00: the same shaders under an ES header.
    text.replace(0, desktop.size(),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                 "precision highp sampler2DShadow;\n" + defines);
#else
    text.insert(desktop.size(), defines);
#endif
  }
  const char* lines = text.c_str();
  glShaderSource(s, 1, &lines, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Report::Error(Subject::Named("Shader", name), "", std::string("does not compile: ") + log);
  }
  return s;
}

GLuint Program(const char* vs, const char* fs, const char* name, const std::string& fragmentDefines = {}) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name, fragmentDefines);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Report::Error(Subject::Named("Shader", name), "", std::string("does not link: ") + log);
  }
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// Each program with the locations of its uniforms, looked up by name once
// when it is built.
GLint At(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// The lit shader, one program per variant (see LitKey).
struct LitProgram {
  GLuint program = 0;
  int frame = -1;  // the frame whose values its per-frame uniforms hold
  GLint model = -1, normalMatrix = -1, color = -1, viewProjection = -1, cameraPosition = -1, lightDirection = -1,
        lightColor = -1, shadowStrength = -1, lightViewProjection = -1, shadowTexelWorld = -1, shadowMap = -1,
        ambientSky = -1, ambientEquator = -1, ambientGround = -1, fogColor = -1, fogParams = -1;
};

// The lit variant an item needs in this frame: bit 0 emissive, 1 flat,
// 2 double sided, 3 a sun, 4 shadows on this item, 5 four shadow taps,
// 6-7 the fog mode. Bits that make no difference are left 0.
constexpr int kLitVariants = 256;
int LitKey(int itemFlags, const FrameData& f, int fogMode) {
  int key = fogMode << 6;
  if (itemFlags & DrawItem::kEmissive) return key | 1;
  if (itemFlags & DrawItem::kFlat) key |= 2;
  else if (itemFlags & DrawItem::kDoubleSided) key |= 4;
  if (f.hasLight) {
    key |= 8;
    if (f.shadows && (itemFlags & DrawItem::kReceiveShadows)) key |= 16 | (f.softShadows ? 0 : 32);
  }
  return key;
}

int FogModeOf(const RenderSettings& env) {
  return !env.fog ? 0 : env.fogMode == FogMode::Linear ? 1 : env.fogMode == FogMode::Exponential ? 2 : 3;
}

// An item's lit variant drawn into a target, opaque or see-through: the
// state a driver compiles a program for on its first draw.
constexpr int kLitDraws = kLitVariants * 4;
int LitDrawSlot(uint8_t itemFlags, const FrameData& f, int fogMode) {
  return (LitKey(itemFlags, f, fogMode) * 2 + (itemFlags & DrawItem::kTransparent ? 1 : 0)) * 2 +
         (f.multisample ? 1 : 0);
}

// One program's first draw, done ahead of the frames that need it: a pass,
// or an item's lit variant, in the lighting and quality it is drawn with.
struct WarmPiece {
  enum Part : uint8_t { kUi, kShadowMap, kSky, kOcclusion, kParticles, kLit };
  Part part = kUi;
  uint8_t itemFlags = 0;
  RenderSettings environment;
  bool light = false, shadows = false, softShadows = false, multisample = false;
};

std::string LitDefines(int key) {
  auto line = [](const char* name, int value) { return std::string("#define ") + name + " " + std::to_string(value) + "\n"; };
  return line("EMISSIVE", key & 1) + line("FLAT", (key >> 1) & 1) + line("DOUBLE_SIDED", (key >> 2) & 1) +
         line("LIGHT", (key >> 3) & 1) + line("SHADOWS", (key >> 4) & 1) + line("SHADOW_TAPS", key & 32 ? 4 : 9) +
         line("FOG_MODE", (key >> 6) & 3);
}

struct DepthProgram {
  GLuint program = 0;
  GLint model = -1, viewProjection = -1;
};
struct SkyProgram {
  GLuint program = 0;
  GLint inverseViewProjection = -1, cameraPosition = -1, top = -1, horizon = -1, ground = -1, sunDirection = -1,
        sunColor = -1;
};
struct SsaoProgram {
  GLuint program = 0;
  GLint depth = -1, projection = -1, inverseProjection = -1, texel = -1, radius = -1, intensity = -1, kernel = -1;
};
struct BlurProgram {
  GLuint program = 0;
  GLint source = -1, depth = -1, step = -1, inverseProjection = -1;
};
struct CompositeProgram {
  GLuint program = 0;
  GLint ao = -1, depth = -1, aoSize = -1, texel = -1, inverseProjection = -1;
};
struct ParticleProgram {
  GLuint program = 0;
  GLint viewProjection = -1;
};
// The 2D layer, one program per UIShaderKind.
struct UiProgram {
  GLuint program = 0;
  GLint screen = -1, atlas = -1, image = -1;
};

void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

// Inverse transpose of the upper 3x3 (normals under non-uniform scale).
void NormalMatrix(const Matrix4x4& m, float out[9]) {
  const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  const float k = 1.0f / det;
  // (inverse)^T is the cofactor matrix over det; column-major, element
  // (r, c) at c * 3 + r.
  out[0] = A * k; out[3] = B * k; out[6] = C * k;
  out[1] = D * k; out[4] = E * k; out[7] = F * k;
  out[2] = G * k; out[5] = H * k; out[8] = I * k;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  bool used = false;
};

struct GpuTexture {
  GLuint id = 0;
  bool used = false;
};

class GlBackend;
GlBackend* current = nullptr;
uint32_t nextOwner = 1;

class GlBackend final : public RenderBackend {
 public:
  GlBackend(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context), owner_(nextOwner++) {}
  ~GlBackend() override;

  bool Init(std::string* error);
  bool isHeadless() const override { return false; }
  void PumpEvents() override;
  void Draw(const FrameData& frame) override;
  bool SaveScreenshot(const std::string& path) override;
  int framesDrawn() const override { return frames_; }
  int shaderProgramsBuilt() const override { return programsBuilt_; }
  std::string description() const override { return description_; }

  void Release(GpuResourceKind kind, const GpuHandle& handle);

 private:
  GLuint Build(const char* vs, const char* fs, const char* name, const std::string& fragmentDefines = {}) {
    ++programsBuilt_;
    return Program(vs, fs, name, fragmentDefines);
  }
  void Prewarm(const FrameData& like) override;
  void QueueWarm(const FrameData& like, bool everyKind);
  void RunWarm(size_t pieces);
  void DrawWarm(const WarmPiece& piece);
  void UpdateScreen();
  void EnsureTargets(int w, int h, bool multisample);
  void EnsureShadowMap(int size);
  void DestroyTargets();
  GpuMesh* Prepare(const Mesh& mesh);
  GLuint Prepare(const Texture* texture, GLuint fallback);
  void DrawShadows(const FrameData& f);
  void DrawScene(const FrameData& f);
  void DrawAmbientOcclusion(const FrameData& f);
  void DrawParticles(const FrameData& f);
  void DrawUi(const FrameData& f);
  LitProgram& Lit(int key);
  void SetLitFrame(LitProgram& p, const FrameData& f);
  void DrawMesh(const GpuMesh& g) {
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  uint32_t owner_;
  std::string description_;
  int frames_ = 0;
  int programsBuilt_ = 0;
  // First draws done or waiting in warmQueue_: lit variants by LitDrawSlot,
  // passes by Part (the sky, whose target follows the quality, by
  // kSky + multisample).
  std::vector<bool> litWarm_ = std::vector<bool>(kLitDraws);
  uint32_t passesWarm_ = 0;
  std::vector<WarmPiece> warmQueue_;
  size_t warmNext_ = 0;
  Mesh warmMesh_;  // one triangle each way round

  std::vector<LitProgram> lits_ = std::vector<LitProgram>(kLitVariants);  // built when first needed
  DepthProgram depth_;
  SkyProgram sky_;
  SsaoProgram ssao_;
  BlurProgram blur_;
  CompositeProgram composite_;
  ParticleProgram particle_;
  UiProgram ui_[kUIShaderKinds];
  GLuint emptyVao_ = 0, white_ = 0, whiteR8_ = 0;

  // Render targets, sized to the window.
  int width_ = 0, height_ = 0, samples_ = 0;
  bool multisampleWanted_ = false;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint finalFbo_ = 0, finalColor_ = 0, finalDepth_ = 0;
  GLuint colorOnlyFbo_ = 0;  // the frame's colour without its depth, for passes that read the depth
  GLuint aoFbo_[2] = {0, 0}, aoTex_[2] = {0, 0};
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  uint64_t shadowDrawn_ = 0;  // the frame key of the map's contents (0: none)

  std::vector<GpuMesh> meshes_{GpuMesh{}};  // slot 0 means "none"
  std::vector<uint32_t> freeMeshes_;
  std::vector<GpuTexture> textures_{GpuTexture{}};
  std::vector<uint32_t> freeTextures_;
  std::vector<float> scratch_;
  std::vector<uint32_t> indexScratch_;

  GLuint particleVao_ = 0, particleVbo_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  size_t uiIndexQuads_ = 0;
  float kernel_[16 * 3];
};

void ReleaseHook(GpuResourceKind kind, const GpuHandle& handle) {
  if (current) current->Release(kind, handle);
}

bool GlBackend::Init(std::string* error) {
#ifndef __EMSCRIPTEN__
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is not available";
    return false;
  }
#else
  (void)error;  // WebGL 2 was asked for when the context was made
#endif
  description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " on " +
                 SDL_GetCurrentVideoDriver();
  {
    GLuint p = depth_.program = Build(GlShaders::kDepthVertex, GlShaders::kDepthFragment, "depth");
    depth_.model = At(p, "uModel");
    depth_.viewProjection = At(p, "uViewProjection");
  }
  {
    GLuint p = sky_.program = Build(GlShaders::kSkyVertex, GlShaders::kSkyFragment, "sky");
    sky_.inverseViewProjection = At(p, "uInverseViewProjection");
    sky_.cameraPosition = At(p, "uCameraPosition");
    sky_.top = At(p, "uTop");
    sky_.horizon = At(p, "uHorizon");
    sky_.ground = At(p, "uGround");
    sky_.sunDirection = At(p, "uSunDirection");
    sky_.sunColor = At(p, "uSunColor");
  }
  {
    GLuint p = ssao_.program = Build(GlShaders::kFullscreenVertex, GlShaders::kSsaoFragment, "ssao");
    ssao_.depth = At(p, "uDepth");
    ssao_.projection = At(p, "uProjection");
    ssao_.inverseProjection = At(p, "uInverseProjection");
    ssao_.texel = At(p, "uTexel");
    ssao_.radius = At(p, "uRadius");
    ssao_.intensity = At(p, "uIntensity");
    ssao_.kernel = At(p, "uKernel");
  }
  {
    GLuint p = blur_.program = Build(GlShaders::kFullscreenVertex, GlShaders::kBlurFragment, "blur");
    blur_.source = At(p, "uSource");
    blur_.depth = At(p, "uDepth");
    blur_.step = At(p, "uStep");
    blur_.inverseProjection = At(p, "uInverseProjection");
  }
  {
    GLuint p = composite_.program =
        Build(GlShaders::kFullscreenVertex, GlShaders::kAoCompositeFragment, "ao composite");
    composite_.ao = At(p, "uAo");
    composite_.depth = At(p, "uDepth");
    composite_.aoSize = At(p, "uAoSize");
    composite_.texel = At(p, "uTexel");
    composite_.inverseProjection = At(p, "uInverseProjection");
  }
  {
    GLuint p = particle_.program = Build(GlShaders::kParticleVertex, GlShaders::kParticleFragment, "particles");
    particle_.viewProjection = At(p, "uViewProjection");
  }
  for (int kind = 0; kind < kUIShaderKinds; ++kind) {
    const std::string defines = "#define UI_KIND " + std::to_string(kind) + "\n";
    GLuint p = ui_[kind].program = Build(GlShaders::kUiVertex, GlShaders::kUiFragment, "ui", defines);
    ui_[kind].screen = At(p, "uScreen");
    ui_[kind].atlas = At(p, "uAtlas");
    ui_[kind].image = At(p, "uImage");
  }

  glGenVertexArrays(1, &emptyVao_);
  // One white texel each, sampled as the game's textures are (linear,
  // clamped; the same value either way), so a program's first draw with
  // either compiles what the textured draws use too.
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  for (GLuint* t : {&white_, &whiteR8_}) {
    const bool r8 = t == &whiteR8_;
    glGenTextures(1, t);
    glBindTexture(GL_TEXTURE_2D, *t);
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, 1, 1, 0, r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                 whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Particles: position + colour.
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

  // The 2D layer.
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  const GLsizei stride = sizeof(UIVertex);
  auto attr = [&](GLuint index, GLint count, GLenum type, bool normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, type, normalized ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  attr(0, 2, GL_FLOAT, false, offsetof(UIVertex, x));
  attr(1, 2, GL_FLOAT, false, offsetof(UIVertex, u));
  attr(2, 2, GL_FLOAT, false, offsetof(UIVertex, lx));
  attr(3, 2, GL_FLOAT, false, offsetof(UIVertex, w));
  attr(4, 4, GL_UNSIGNED_BYTE, true, offsetof(UIVertex, color));
  attr(5, 2, GL_FLOAT, false, offsetof(UIVertex, kind));
  attr(6, 4, GL_FLOAT, false, offsetof(UIVertex, radial));
  glBindVertexArray(0);

  // Occlusion samples in the hemisphere around +z, denser near the point.
  uint32_t seed = 12345u;
  auto rnd = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 16; ++i) {
    float x = rnd() * 2 - 1, y = rnd() * 2 - 1, z = rnd() * 0.9f + 0.1f;
    const float len = std::sqrt(x * x + y * y + z * z);
    float scale = static_cast<float>(i) / 16.0f;
    scale = 0.1f + 0.9f * scale * scale;
    kernel_[i * 3 + 0] = x / len * scale;
    kernel_[i * 3 + 1] = y / len * scale;
    kernel_[i * 3 + 2] = z / len * scale;
  }

  current = this;
  GpuResources::SetReleaser(ReleaseHook);
  UpdateScreen();
  CheckGl("initialisation");

  // The frames to come, as far as they can be foreseen: the environment's
  // fog, a sun with shadows, the current quality. The first frames (the
  // loading screen) draw these a piece a frame.
  FrameData like;
  like.hasCamera = true;
  like.environment = RenderSettings::current();
  like.hasLight = true;
  like.shadows = true;
  like.multisample = RenderQuality::multisampling();
  like.softShadows = RenderQuality::level() == RenderQuality::kHigh;
  QueueWarm(like, true);
  return true;
}

// Queues the first draws a frame like this one needs and no frame has done:
// the 2D layer, the shadow map, particles and ambient occlusion (which the
// player may switch on at any time) once; the sky once per target; and the
// lit variants of its visible items' kinds, or of every kind (opaque and
// see-through) where everyKind is set. A frame without a camera needs only
// the 2D layer.
void GlBackend::QueueWarm(const FrameData& like, bool everyKind) {
  auto pass = [&](WarmPiece::Part part, int bit) {
    if (passesWarm_ & (1u << bit)) return;
    passesWarm_ |= 1u << bit;
    WarmPiece piece;
    piece.part = part;
    piece.multisample = like.multisample;
    warmQueue_.push_back(piece);
  };
  pass(WarmPiece::kUi, WarmPiece::kUi);
  if (!like.hasCamera) return;
  pass(WarmPiece::kSky, WarmPiece::kSky + (like.multisample ? 8 : 0));
  if (like.hasLight && like.shadows) pass(WarmPiece::kShadowMap, WarmPiece::kShadowMap);
  pass(WarmPiece::kParticles, WarmPiece::kParticles);
  pass(WarmPiece::kOcclusion, WarmPiece::kOcclusion);
  const int fogMode = FogModeOf(like.environment);
  auto lit = [&](uint8_t flags) {
    const size_t slot = static_cast<size_t>(LitDrawSlot(flags, like, fogMode));
    if (litWarm_[slot]) return;
    litWarm_[slot] = true;
    WarmPiece piece;
    piece.part = WarmPiece::kLit;
    piece.itemFlags = flags & (DrawItem::kEmissive | DrawItem::kFlat | DrawItem::kDoubleSided |
                               DrawItem::kReceiveShadows | DrawItem::kTransparent);
    piece.environment = like.environment;
    piece.light = like.hasLight;
    piece.shadows = like.hasLight && like.shadows;
    piece.softShadows = like.softShadows;
    piece.multisample = like.multisample;
    warmQueue_.push_back(piece);
  };
  if (everyKind) {
    for (uint8_t see : {uint8_t{0}, uint8_t{DrawItem::kTransparent}})
      for (uint8_t kind : {uint8_t{DrawItem::kFlat}, uint8_t{DrawItem::kEmissive}, uint8_t{0},
                           uint8_t{DrawItem::kDoubleSided}}) {
        lit(kind | see | DrawItem::kReceiveShadows);
        if (kind != DrawItem::kEmissive) lit(kind | see);
      }
  }
  for (const DrawItem& item : like.items)
    if (item.flags & DrawItem::kVisible) lit(item.flags);
}

// A window queues, at start-up, the first draws the frames it foresees need
// (the environment's fog, a sun with shadows, the current quality, items of
// every kind) and draws them a piece a frame while the frames have no camera
// (the loading screen). Each scene load asks for the rest, and for its own
// lighting, behind the load; a frame with a camera draws whatever it needs
// that is still missing (another quality, an item of a kind made later)
// before it is drawn. The pixel drawn into is cleared and redrawn by the
// frame.
void GlBackend::Prewarm(const FrameData& like) {
  QueueWarm(like, true);
  if (like.hasCamera) RunWarm(warmQueue_.size());  // a 2D scene's frames draw the rest a piece at a time
}

void GlBackend::RunWarm(size_t pieces) {
  if (warmNext_ >= warmQueue_.size()) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return;  // minimised: a frame shown does them
  // The last frame's pixel drawn into, kept for a screenshot taken before
  // the next frame.
  uint8_t kept[4] = {0, 0, 0, 255};
  const bool keep = frames_ > 0 && finalFbo_;
  if (keep) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kept);
  }
  const int frameWidth = width_, frameHeight = height_;
  const bool multisample = multisampleWanted_;
  for (; pieces > 0 && warmNext_ < warmQueue_.size(); --pieces) DrawWarm(warmQueue_[warmNext_++]);
  if (warmNext_ == warmQueue_.size()) {
    warmQueue_.clear();
    warmNext_ = 0;
  }
  if (keep) {
    EnsureTargets(frameWidth, frameHeight, multisample);  // as the frames had them
    glBindTexture(GL_TEXTURE_2D, finalColor_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kept);
  }
  for (LitProgram& p : lits_) p.frame = -1;
  CheckGl("prewarm");
}

void GlBackend::DrawWarm(const WarmPiece& piece) {
  if (warmMesh_.vertexCount() == 0) {
    warmMesh_.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}});
    warmMesh_.SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    warmMesh_.SetTriangles({0, 1, 2, 0, 2, 1});
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  FrameData f;  // identity matrices: the triangles cover the pixel at the origin
  f.width = w;
  f.height = h;
  f.hasCamera = piece.part != WarmPiece::kUi;
  f.skybox = piece.part == WarmPiece::kSky;
  f.environment = piece.environment;
  f.hasLight = piece.light;
  f.lightColor = Color::white();
  f.shadows = piece.part == WarmPiece::kShadowMap || (piece.part == WarmPiece::kLit && piece.shadows);
  f.shadowStrength = 1.0f;
  f.shadowMapSize = shadowSize_ > 0 ? shadowSize_ : RenderQuality::ShadowMapSize(w, h);
  f.multisample = piece.multisample;
  f.softShadows = piece.softShadows;
  f.ambientOcclusion = piece.part == WarmPiece::kOcclusion;
  DrawItem item;
  item.mesh = &warmMesh_;
  item.color = Color::white();
  switch (piece.part) {
    case WarmPiece::kUi: f.ui.AddShaderSamples(0, 0, 4); break;
    case WarmPiece::kParticles:
      f.particles = {{-1, -1, 0, 0xffffffffu}, {-1, 1, 0, 0xffffffffu}, {1, -1, 0, 0xffffffffu}};
      break;
    case WarmPiece::kShadowMap:
      item.flags = DrawItem::kCastShadows;
      f.items.push_back(item);
      break;
    case WarmPiece::kLit:
      item.flags = piece.itemFlags | DrawItem::kVisible;
      if (item.flags & DrawItem::kTransparent) item.color.a = 0.5f;
      else f.opaqueOrder.push_back(0);
      f.items.push_back(item);
      break;
    default: break;
  }
  // Only the shadow piece draws into the map; the others leave the frames' map.
  const bool shadowPass = piece.part == WarmPiece::kShadowMap;
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  EnsureTargets(w, h, f.multisample);
  EnsureShadowMap(f.shadowMapSize);
  if (shadowPass) DrawShadows(f);
  DrawScene(f);
  if (samples_ > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo_);
    glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  if (f.ambientOcclusion) DrawAmbientOcclusion(f);
  DrawParticles(f);
  DrawUi(f);
  glDisable(GL_SCISSOR_TEST);
  glFinish();  // the compile happens here, not in a frame
  if (shadowPass) shadowDrawn_ = 0;
}

GlBackend::~GlBackend() {
  SDL_GL_MakeCurrent(window_, context_);
  if (current == this) {
    current = nullptr;
    GpuResources::SetReleaser(nullptr);
  }
  for (GpuMesh& g : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (GpuTexture& t : textures_) glDeleteTextures(1, &t.id);
  DestroyTargets();
  for (const LitProgram& lit : lits_) glDeleteProgram(lit.program);
  GLuint programs[] = {depth_.program, sky_.program, ssao_.program, blur_.program, composite_.program,
                       particle_.program};
  for (GLuint p : programs) glDeleteProgram(p);
  for (const UiProgram& ui : ui_) glDeleteProgram(ui.program);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &whiteR8_);
  glDeleteTextures(1, &shadowTex_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  // SDL's video stays up for the rest of the process: quitting it unloads the
  // GL driver, which a later window would load again (and leak checkers lose
  // track of the driver's own allocations).
}

void GlBackend::Release(GpuResourceKind kind, const GpuHandle& handle) {
  if (handle.owner != owner_ || handle.slot == 0) return;
  if (kind == GpuResourceKind::Mesh) {
    if (handle.slot >= meshes_.size()) return;
    GpuMesh& g = meshes_[handle.slot];
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
    freeMeshes_.push_back(handle.slot);
  } else {
    if (handle.slot >= textures_.size()) return;
    glDeleteTextures(1, &textures_[handle.slot].id);
    textures_[handle.slot] = GpuTexture{};
    freeTextures_.push_back(handle.slot);
  }
}

void GlBackend::UpdateScreen() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  float dpi = 96.0f;
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  float ddpi = 0;
  if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
  int winW = 0;
  SDL_GetWindowSize(window_, &winW, nullptr);
  if (winW > 0) dpi *= static_cast<float>(w) / static_cast<float>(winW);  // high-DPI drawables
  SDL_DisplayMode mode;
  int refresh = 60;
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) refresh = mode.refresh_rate;
  Screen::Set(w, h, dpi, refresh);
}

void GlBackend::PumpEvents() {
  int winW = 1, winH = 1, drawW = 1, drawH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    PlatformEvent ev;
    using T = PlatformEvent::Type;
    switch (e.type) {
      case SDL_QUIT:
        ev.type = T::Quit;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateScreen();
            ev.type = T::WindowResized;
            ev.width = Screen::width();
            ev.height = Screen::height();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = T::FocusLost; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = T::FocusGained; break;
          case SDL_WINDOWEVENT_MINIMIZED: ev.type = T::Minimized; break;
          case SDL_WINDOWEVENT_RESTORED: ev.type = T::Restored; break;
          default: continue;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
        ev.x = static_cast<float>(e.button.x);
        ev.y = static_cast<float>(e.button.y);
        ev.button = e.button.button;
        ev.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
        break;
      case SDL_MOUSEMOTION:
        ev.type = T::MouseMove;
        ev.x = static_cast<float>(e.motion.x);
        ev.y = static_cast<float>(e.motion.y);
        ev.dx = static_cast<float>(e.motion.xrel);
        ev.dy = static_cast<float>(e.motion.yrel);
        ev.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
        break;
      case SDL_MOUSEWHEEL: {
        ev.type = T::MouseWheel;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        ev.x = static_cast<float>(mx);
        ev.y = static_cast<float>(my);
        ev.dx = e.wheel.preciseX;
        ev.dy = e.wheel.preciseY;
        ev.fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        ev.type = e.type == SDL_FINGERDOWN ? T::FingerDown : e.type == SDL_FINGERUP ? T::FingerUp : T::FingerMotion;
        ev.x = e.tfinger.x * drawW;
        ev.y = e.tfinger.y * drawH;
        ev.dx = e.tfinger.dx * drawW;
        ev.dy = e.tfinger.dy * drawH;
        ev.fingerId = e.tfinger.fingerId;
        ev.pressure = e.tfinger.pressure;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
        ev.key = e.key.keysym.sym;
        ev.repeat = e.key.repeat != 0;
        break;
      default:
        continue;
    }
    // Mouse positions come in window points; the game works in drawable pixels.
    PlatformEvents::Deliver(ToDrawablePixels(ev, winW, winH, drawW, drawH));
  }
}

void GlBackend::EnsureShadowMap(int size) {
  if (size == shadowSize_ && shadowTex_) return;
  glDeleteTextures(1, &shadowTex_);
  glDeleteFramebuffers(1, &shadowFbo_);
  shadowSize_ = size;
  shadowDrawn_ = 0;
  // Hardware depth comparison (filtered 2x2 per tap).
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CheckGl("shadow map");
}

void GlBackend::DestroyTargets() {
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  glDeleteFramebuffers(1, &finalFbo_);
  glDeleteFramebuffers(1, &colorOnlyFbo_);
  glDeleteTextures(1, &finalColor_);
  glDeleteTextures(1, &finalDepth_);
  glDeleteFramebuffers(2, aoFbo_);
  glDeleteTextures(2, aoTex_);
  msaaFbo_ = msaaColor_ = msaaDepth_ = finalFbo_ = finalColor_ = finalDepth_ = colorOnlyFbo_ = 0;
  aoFbo_[0] = aoFbo_[1] = aoTex_[0] = aoTex_[1] = 0;
  width_ = height_ = 0;
}

void GlBackend::EnsureTargets(int w, int h, bool multisample) {
  if (w == width_ && h == height_ && multisample == multisampleWanted_ && finalFbo_) return;
  DestroyTargets();
  width_ = w;
  height_ = h;
  multisampleWanted_ = multisample;
  auto texture = [](GLuint& id, GLenum internal, GLenum format, GLenum type, int tw, int th, GLenum filter) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, tw, th, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  // The finished frame: colour and the resolved depth the later passes use.
  texture(finalColor_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, GL_LINEAR);
  texture(finalDepth_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, w, h, GL_NEAREST);
  glGenFramebuffers(1, &finalFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, finalDepth_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Report::Error({"OpenGL"}, "", "the frame target is incomplete");
  glGenFramebuffers(1, &colorOnlyFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, colorOnlyFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor_, 0);

  // Multisampled scene target (smooth low-poly edges) where the quality
  // asks for it; none where unsupported.
  GLint maxSamples = 0;
  if (multisample) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::min(4, static_cast<int>(maxSamples));
  if (samples_ > 1) {
    glGenRenderbuffers(1, &msaaColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &msaaFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glDeleteFramebuffers(1, &msaaFbo_);
      glDeleteRenderbuffers(1, &msaaColor_);
      glDeleteRenderbuffers(1, &msaaDepth_);
      msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
      samples_ = 0;
    }
  } else {
    samples_ = 0;
  }

  // Half-resolution occlusion and its blur partner.
  const int aw = std::max(1, w / 2), ah = std::max(1, h / 2);
  for (int i = 0; i < 2; ++i) {
    texture(aoTex_[i], GL_R8, GL_RED, GL_UNSIGNED_BYTE, aw, ah, GL_LINEAR);
    glGenFramebuffers(1, &aoFbo_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, aoFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, aoTex_[i], 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CheckGl("render targets");
}

GpuMesh* GlBackend::Prepare(const Mesh& mesh) {
  GpuHandle& h = mesh.gpu;
  if (h.slot == 0 || h.owner != owner_) {
    uint32_t slot;
    if (!freeMeshes_.empty()) {
      slot = freeMeshes_.back();
      freeMeshes_.pop_back();
    } else {
      slot = static_cast<uint32_t>(meshes_.size());
      meshes_.emplace_back();
    }
    GpuMesh& g = meshes_[slot];
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    g.used = true;
    h.slot = slot;
    h.owner = owner_;
    h.uploadedVersion = 0;
  }
  GpuMesh& g = meshes_[h.slot];
  if (h.uploadedVersion != mesh.version()) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const bool hasNormals = n.size() == v.size();
    scratch_.resize(v.size() * 6);
    for (size_t i = 0; i < v.size(); ++i) {
      float* o = &scratch_[i * 6];
      o[0] = v[i].x;
      o[1] = v[i].y;
      o[2] = v[i].z;
      o[3] = hasNormals ? n[i].x : 0.0f;
      o[4] = hasNormals ? n[i].y : 0.0f;
      o[5] = hasNormals ? n[i].z : 0.0f;
    }
    const auto& t = mesh.triangles();
    indexScratch_.assign(t.begin(), t.end());
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
                 indexScratch_.data(), usage);
    g.indexCount = static_cast<GLsizei>(indexScratch_.size());
    h.uploadedVersion = mesh.version();
  }
  return &g;
}

GLuint GlBackend::Prepare(const Texture* tex, GLuint fallback) {
  if (!tex) return fallback;
  GpuHandle& h = tex->gpu;
  if (h.slot == 0 || h.owner != owner_) {
    uint32_t slot;
    if (!freeTextures_.empty()) {
      slot = freeTextures_.back();
      freeTextures_.pop_back();
    } else {
      slot = static_cast<uint32_t>(textures_.size());
      textures_.emplace_back();
    }
    glGenTextures(1, &textures_[slot].id);
    textures_[slot].used = true;
    h.slot = slot;
    h.owner = owner_;
    h.uploadedVersion = 0;
  }
  GLuint id = textures_[h.slot].id;
  if (h.uploadedVersion != tex->version()) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool r8 = tex->channels() == 1;
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, tex->width(), tex->height(), 0, r8 ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, tex->pixels().data());
    const GLint filter = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    h.uploadedVersion = tex->version();
  }
  return id;
}

void GlBackend::DrawShadows(const FrameData& f) {
  if (f.shadowKey != 0 && f.shadowKey == shadowDrawn_) return;  // nothing it shows has moved
  shadowDrawn_ = f.shadowKey;
  const int s = shadowSize_;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, s, s);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth_.program);
  glUniformMatrix4fv(depth_.viewProjection, 1, GL_FALSE, f.lightViewProjection.m);
  for (const DrawItem& item : f.items) {
    if (!(item.flags & DrawItem::kCastShadows)) continue;
    GpuMesh* g = Prepare(*item.mesh);
    glUniformMatrix4fv(depth_.model, 1, GL_FALSE, item.model.m);
    DrawMesh(*g);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  CheckGl("shadow pass");
}

LitProgram& GlBackend::Lit(int key) {
  LitProgram& p = lits_[static_cast<size_t>(key)];
  if (p.program) return p;
  const GLuint id = p.program = Build(GlShaders::kLitVertex, GlShaders::kLitFragment, "lit", LitDefines(key));
  p.model = At(id, "uModel");
  p.normalMatrix = At(id, "uNormalMatrix");
  p.color = At(id, "uColor");
  p.viewProjection = At(id, "uViewProjection");
  p.cameraPosition = At(id, "uCameraPosition");
  p.lightDirection = At(id, "uLightDirection");
  p.lightColor = At(id, "uLightColor");
  p.shadowStrength = At(id, "uShadowStrength");
  p.lightViewProjection = At(id, "uLightViewProjection");
  p.shadowTexelWorld = At(id, "uShadowTexelWorld");
  p.shadowMap = At(id, "uShadowMap");
  p.ambientSky = At(id, "uAmbientSky");
  p.ambientEquator = At(id, "uAmbientEquator");
  p.ambientGround = At(id, "uAmbientGround");
  p.fogColor = At(id, "uFogColor");
  p.fogParams = At(id, "uFogParams");
  return p;
}

// The values every lit item of this frame shares (p is in use). A variant
// leaves out what it does not read; those locations are -1, which GL ignores.
void GlBackend::SetLitFrame(LitProgram& p, const FrameData& f) {
  p.frame = frames_;
  const RenderSettings& env = f.environment;
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, f.viewProjection.m);
  glUniform3f(p.cameraPosition, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  const Vector3 ld = f.lightDirection.normalized();
  glUniform3f(p.lightDirection, ld.x, ld.y, ld.z);
  SetColor3(p.lightColor, f.lightColor);
  glUniform1f(p.shadowStrength, f.shadowStrength);
  glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, f.lightViewProjection.m);
  const float m00 = f.lightViewProjection(0, 0);
  const float texelWorld = m00 != 0.0f && shadowSize_ > 0 ? (2.0f / std::fabs(m00)) / shadowSize_ : 0.0f;
  glUniform1f(p.shadowTexelWorld, texelWorld);
  glUniform1i(p.shadowMap, 0);
  const float k = env.ambientIntensity;
  SetColor3(p.ambientSky, env.ambientSkyColor * k);
  SetColor3(p.ambientEquator, env.ambientEquatorColor * k);
  SetColor3(p.ambientGround, env.ambientGroundColor * k);
  SetColor3(p.fogColor, env.fogColor);
  glUniform3f(p.fogParams, env.fogStartDistance, env.fogEndDistance, env.fogDensity);
}

void GlBackend::DrawScene(const FrameData& f) {
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? msaaFbo_ : finalFbo_);
  glViewport(0, 0, width_, height_);
  const Color clear = f.hasCamera ? f.clearColor : Color::black();
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!f.hasCamera) return;
  const RenderSettings& env = f.environment;
  const Vector3 toSun = -f.lightDirection.normalized();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Faces wind clockwise seen from the front; the view's z flip keeps them
  // clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_ ? shadowTex_ : white_);
  const int fogMode = FogModeOf(env);

  float normal[9];
  GLuint inUse = 0;
  auto draw = [&](const DrawItem& item) {
    GpuMesh* g = Prepare(*item.mesh);
    LitProgram& p = Lit(LitKey(item.flags, f, fogMode));
    if (p.program != inUse) {
      glUseProgram(p.program);
      inUse = p.program;
    }
    if (p.frame != frames_) SetLitFrame(p, f);
    if (item.flags & DrawItem::kDoubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, item.model.m);
    NormalMatrix(item.model, normal);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
    glUniform4f(p.color, item.color.r, item.color.g, item.color.b, item.color.a);
    DrawMesh(*g);
  };
  glDisable(GL_BLEND);
  for (uint32_t index : f.opaqueOrder) draw(f.items[index]);

  // The sky behind everything, shaded only where no surface was drawn (it
  // lies on the far plane and the depth test keeps what is nearer).
  if (f.skybox) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.program);
    inUse = sky_.program;
    glUniformMatrix4fv(sky_.inverseViewProjection, 1, GL_FALSE, f.viewProjection.Inverse().m);
    glUniform3f(sky_.cameraPosition, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
    SetColor3(sky_.top, env.skyTopColor);
    SetColor3(sky_.horizon, env.skyHorizonColor);
    SetColor3(sky_.ground, env.skyGroundColor);
    glUniform3f(sky_.sunDirection, toSun.x, toSun.y, toSun.z);
    const Color sun = f.hasLight ? f.lightColor : Color::black();
    SetColor3(sky_.sunColor, sun);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }
  // See-through surfaces over the opaque world, without hiding each other.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : f.items)
    if ((item.flags & DrawItem::kVisible) && (item.flags & DrawItem::kTransparent)) draw(item);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  CheckGl("scene pass");
}

void GlBackend::DrawAmbientOcclusion(const FrameData& f) {
  const int aw = std::max(1, width_ / 2), ah = std::max(1, height_ / 2);
  const Matrix4x4 invProj = f.projection.Inverse();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, finalDepth_);

  glBindFramebuffer(GL_FRAMEBUFFER, aoFbo_[0]);
  glViewport(0, 0, aw, ah);
  glUseProgram(ssao_.program);
  glUniform1i(ssao_.depth, 0);
  glUniformMatrix4fv(ssao_.projection, 1, GL_FALSE, f.projection.m);
  glUniformMatrix4fv(ssao_.inverseProjection, 1, GL_FALSE, invProj.m);
  glUniform2f(ssao_.texel, 1.0f / width_, 1.0f / height_);
  glUniform1f(ssao_.radius, f.aoRadius);
  glUniform1f(ssao_.intensity, f.aoIntensity);
  glUniform3fv(ssao_.kernel, 16, kernel_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glUseProgram(blur_.program);
  glUniform1i(blur_.depth, 0);
  glUniform1i(blur_.source, 1);
  glUniformMatrix4fv(blur_.inverseProjection, 1, GL_FALSE, invProj.m);
  for (int pass = 0; pass < 2; ++pass) {
    glBindFramebuffer(GL_FRAMEBUFFER, aoFbo_[1 - pass]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, aoTex_[pass]);
    glUniform2f(blur_.step, pass == 0 ? 1.0f / aw : 0.0f, pass == 0 ? 0.0f : 1.0f / ah);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // Multiply the frame by the occlusion (reading the depth, so not through
  // the target that holds it).
  glBindFramebuffer(GL_FRAMEBUFFER, colorOnlyFbo_);
  glViewport(0, 0, width_, height_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  glUseProgram(composite_.program);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, aoTex_[0]);
  glUniform1i(composite_.ao, 1);
  glUniform1i(composite_.depth, 0);  // still bound on unit 0
  glUniform2f(composite_.aoSize, static_cast<float>(aw), static_cast<float>(ah));
  glUniform2f(composite_.texel, 1.0f / width_, 1.0f / height_);
  glUniformMatrix4fv(composite_.inverseProjection, 1, GL_FALSE, invProj.m);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  CheckGl("ambient occlusion pass");
}

void GlBackend::DrawParticles(const FrameData& f) {
  if (f.particles.empty() || !f.hasCamera) return;
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
  glViewport(0, 0, width_, height_);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(particle_.program);
  glUniformMatrix4fv(particle_.viewProjection, 1, GL_FALSE, f.viewProjection.m);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.particles.size() * sizeof(ParticleVertex)),
               f.particles.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(f.particles.size()));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  CheckGl("particle pass");
}

void GlBackend::DrawUi(const FrameData& f) {
  const UIDrawList& ui = f.ui;
  if (ui.batches().empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const UiProgram& p : ui_) {
    glUseProgram(p.program);
    glUniform2f(p.screen, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(p.atlas, 0);
    glUniform1i(p.image, 1);
  }
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices().size() * sizeof(UIVertex)),
               ui.vertices().data(), GL_STREAM_DRAW);
  const size_t quads = ui.vertices().size() / 4;
  if (quads > uiIndexQuads_) {
    // One shared index pattern, grown in steps.
    uiIndexQuads_ = std::max<size_t>(quads, uiIndexQuads_ * 2 + 256);
    indexScratch_.resize(uiIndexQuads_ * 6);
    for (size_t q = 0; q < uiIndexQuads_; ++q) {
      const uint32_t b = static_cast<uint32_t>(q * 4);
      const uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::memcpy(&indexScratch_[q * 6], idx, sizeof idx);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
                 indexScratch_.data(), GL_STATIC_DRAW);
  }
  GLuint inUse = 0;
  for (const UIBatch& b : ui.batches()) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Prepare(b.atlas, whiteR8_));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, Prepare(b.image, white_));
    // Runs of quads that need the same shader kind, in their order.
    const UIVertex* v = ui.vertices().data();
    const uint32_t end = b.firstQuad + b.quadCount;
    for (uint32_t first = b.firstQuad; first < end;) {
      const int kind = UIShaderKind(v[first * 4]);
      uint32_t last = first + 1;
      while (last < end && UIShaderKind(v[last * 4]) == kind) ++last;
      if (ui_[kind].program != inUse) {
        glUseProgram(ui_[kind].program);
        inUse = ui_[kind].program;
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((last - first) * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(first) * 6 * sizeof(uint32_t)));
      first = last;
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  CheckGl("2D pass");
}

void GlBackend::Draw(const FrameData& f) {
  SDL_GL_MakeCurrent(window_, context_);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return;  // minimised
  // What this frame draws first that no piece foresaw (every kind, where its
  // lighting or quality is new); without a camera (a loading screen), one
  // piece of what is foreseen.
  if (f.hasCamera) {
    const size_t probe = static_cast<size_t>(
        LitDrawSlot(DrawItem::kFlat | DrawItem::kReceiveShadows, f, FogModeOf(f.environment)));
    QueueWarm(f, !litWarm_[probe]);
    RunWarm(warmQueue_.size());
  } else if (frames_ > 0) {  // the first frame shows at once
    RunWarm(1);
  }
  EnsureTargets(w, h, f.multisample);
  EnsureShadowMap(f.shadowMapSize);
  if (f.hasCamera && f.shadows) DrawShadows(f);
  DrawScene(f);
  if (samples_ > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo_);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    CheckGl("resolve");
  }
  if (f.hasCamera && f.ambientOcclusion) DrawAmbientOcclusion(f);
  DrawParticles(f);
  DrawUi(f);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CheckGl("present");
  SDL_GL_SwapWindow(window_);
  ++frames_;
}

bool GlBackend::SaveScreenshot(const std::string& path) {
  if (frames_ == 0 || !finalFbo_) {
    Report::Error("Screenshot " + path + " not written: no frame has been drawn yet");
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  CheckGl("screenshot");
  // GL rows run bottom-up, PNG rows top-down; the frame is opaque.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> flipped(pixels.size());
  for (int y = 0; y < height_; ++y) std::memcpy(&flipped[row * y], &pixels[row * (height_ - 1 - y)], row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), width_, height_, 4, flipped.data(), static_cast<int>(row))) {
    Report::Error("Screenshot could not be written to " + path);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend(int width, int height, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<RenderBackend> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (width <= 0 || height <= 0) return fail("window size must be positive");
  // Without a display server SDL would quietly pick its offscreen driver; the
  // game should say there is no display instead. Asking for a driver by name
  // (SDL_VIDEODRIVER=offscreen for screenshots without X) still works.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
#ifdef __EMSCRIPTEN__
  // A page has its canvas; the wasm build under node (its tests) has none.
  if (!EM_ASM_INT({ return typeof document !== 'undefined' && Module['canvas'] ? 1 : 0; }))
    return fail("there is no page to draw in");
#else
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
    return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!set("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* display = std::getenv("DISPLAY");
    return fail(std::string("the display ") + (display && *display ? display : "server") + " cannot be opened");
  }
  // A huge window only costs memory (16384 x 16384 is gigabytes of
  // buffers): open the largest one of the same shape within the display, or
  // within kMaxWindowSide where the display is smaller than that.
  WindowSize max{RenderBackend::kMaxWindowSide, RenderBackend::kMaxWindowSide};
  if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0)
    max = {std::max(usable.w, max.width), std::max(usable.h, max.height)};
  const WindowSize fitted = FitWindow({width, height}, max);
  if (fitted.width != width || fitted.height != height) {
    Log::Line("Window " + std::to_string(width) + "x" + std::to_string(height) + " is larger than the largest (" +
               std::to_string(max.width) + "x" + std::to_string(max.height) + "); opening " +
               std::to_string(fitted.width) + "x" + std::to_string(fitted.height));
    width = fitted.width;
    height = fitted.height;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2 (OpenGL ES 3.0), without the canvas's own antialiasing: frames
  // are blitted to it, which a multisampled canvas refuses.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("Crane Truck", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::string why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  // Vsync; adaptive where the driver offers it.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  auto backend = std::make_unique<GlBackend>(window, context);
  if (!backend->Init(error)) return nullptr;  // the destructor closes the window
  return backend;
}
