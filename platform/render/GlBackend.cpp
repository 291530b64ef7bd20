// The window backend: the window and its events (GlWindow), and the frame's
// passes, each in a file of its own:
//   shadow map (GlShadowPass, only when its casters or view changed) ->
//   scene (GlScenePass: lit meshes nearest first, then the sky where nothing
//   was drawn, then see-through surfaces; multisampled at high quality) ->
//   resolve -> ambient occlusion (GlOcclusionPass: half resolution, blurred,
//   multiplied in) -> particles (GlParticlePass) -> scaled up to the window
//   where the render scale is below 100% -> 2D layer (GlUiPass, at the
//   window's resolution) -> window.
// Shader programs are built, and drawn once into a single pixel, before the
// frames that need them (GlPrewarm), so no frame of play waits for the
// driver to compile one.
// The finished frame stays in an offscreen target (GlTargets), so a
// screenshot can read the last frame at any time.
#include "platform/render/GlBackend.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Report.h"
#include "platform/render/FrameData.h"
#include "platform/render/GlCommon.h"
#include "platform/render/GlOcclusionPass.h"
#include "platform/render/GlParticlePass.h"
#include "platform/render/GlPrewarm.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlScenePass.h"
#include "platform/render/GlShadowPass.h"
#include "platform/render/GlTargets.h"
#include "platform/render/GlUiPass.h"
#include "platform/render/GlWindow.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQuality.h"
#include "stb_image_write.h"

namespace render_gl {
namespace {

class GlBackend;
GlBackend* current = nullptr;
uint32_t nextOwner = 1;

class GlBackend final : public RenderBackend {
 public:
  explicit GlBackend(std::unique_ptr<GlWindow> window) : window_(std::move(window)), resources_(nextOwner++) {}
  ~GlBackend() override;

  bool Init(std::string* error);
  bool isHeadless() const override { return false; }
  void PumpEvents() override { window_->PumpEvents(); }
  void Draw(const FrameData& frame) override;
  bool SaveScreenshot(const std::string& path) override;
  int framesDrawn() const override { return frames_; }
  int shaderProgramsBuilt() const override { return programs_.built(); }
  int shadowMapsDrawn() const override { return shadow_.mapsDrawn(); }
  std::string description() const override { return description_; }
  void Prewarm(const FrameData& like) override;

  void Release(GpuResourceKind kind, const GpuHandle& handle) { resources_.Release(kind, handle); }

 private:
  // Draws pieces of what waits to be drawn a first time (see Prewarm).
  void RunWarm(size_t pieces);
  void DrawWarm(const WarmPiece& piece);
  // The targets for a w x h frame at a render scale.
  void EnsureTargets(int w, int h, int scalePercent, bool multisample);

  std::unique_ptr<GlWindow> window_;
  std::string description_;
  int frames_ = 0;
  int scalePercent_ = 100;  // the last frame's render scale
  ProgramBuilder programs_;
  GlResources resources_;
  GlTargets targets_;
  GlShadowPass shadow_;
  GlScenePass scene_;
  GlOcclusionPass occlusion_;
  GlParticlePass particles_;
  GlUiPass ui_;
  GlPrewarm warm_;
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
  scalePercent_ = RenderQuality::scalePercent();
  description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " on " + window_->videoDriver();
  shadow_.Init(programs_);
  scene_.Init(programs_);
  occlusion_.Init(programs_);
  particles_.Init(programs_);
  ui_.Init(programs_);
  resources_.Init();
  particles_.MakeBuffers();
  ui_.MakeBuffers();

  current = this;
  GpuResources::SetReleaser(ReleaseHook);
  window_->UpdateScreen();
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
  warm_.Queue(like, true);
  return true;
}

GlBackend::~GlBackend() {
  window_->MakeCurrent();
  if (current == this) {
    current = nullptr;
    GpuResources::SetReleaser(nullptr);
  }
  resources_.Destroy();
  targets_.Destroy();
  shadow_.Destroy();
  scene_.Destroy();
  occlusion_.Destroy();
  particles_.Destroy();
  ui_.Destroy();
  // The window (and its context) closes as the members go.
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
  warm_.Queue(like, true);
  if (like.hasCamera) RunWarm(SIZE_MAX);  // a 2D scene's frames draw the rest a piece at a time
}

void GlBackend::RunWarm(size_t pieces) {
  if (!warm_.pending()) return;
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  if (w <= 0 || h <= 0) return;  // minimised: a frame shown does them
  // The last frame's pixel drawn into, kept for a screenshot taken before
  // the next frame.
  uint8_t kept[4] = {0, 0, 0, 255};
  const bool keep = frames_ > 0 && targets_.frameFbo;
  if (keep) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kept);
  }
  const int frameWidth = targets_.width, frameHeight = targets_.height;
  const bool multisample = targets_.multisampleWanted;
  for (; pieces > 0 && warm_.pending(); --pieces) DrawWarm(warm_.Take());
  if (keep) {
    EnsureTargets(frameWidth, frameHeight, scalePercent_, multisample);  // as the frames had them
    glBindTexture(GL_TEXTURE_2D, targets_.frameColor);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kept);
  }
  scene_.ForgetFrame();
  CheckGl("prewarm");
}

void GlBackend::EnsureTargets(int w, int h, int scalePercent, bool multisample) {
  targets_.Ensure(w, h, RenderQuality::ScaledSide(w, scalePercent), RenderQuality::ScaledSide(h, scalePercent),
                  multisample);
}

void GlBackend::DrawWarm(const WarmPiece& piece) {
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  const FrameData f =
      warm_.FrameFor(piece, w, h,
                     shadow_.size() > 0 ? shadow_.size()
                                        : RenderQuality::ShadowMapSize(RenderQuality::ScaledSide(w, scalePercent_),
                                                                       RenderQuality::ScaledSide(h, scalePercent_)));
  // Only the shadow piece draws into the map; the others leave the frames' map.
  const bool shadowPass = piece.part == WarmPiece::kShadowMap;
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  EnsureTargets(w, h, scalePercent_, f.multisample);
  shadow_.EnsureMap(f.shadowMapSize);
  if (shadowPass) shadow_.Draw(f, resources_);
  scene_.Draw(f, frames_, targets_, shadow_, resources_);
  if (targets_.samples > 1) targets_.Resolve(1, 1);
  if (f.ambientOcclusion) occlusion_.Draw(f, targets_, resources_);
  particles_.Draw(f, targets_);
  ui_.Draw(f, targets_, resources_);
  glDisable(GL_SCISSOR_TEST);
  glFinish();  // the compile happens here, not in a frame
  if (shadowPass) shadow_.Forget();
}

void GlBackend::Draw(const FrameData& f) {
  window_->MakeCurrent();
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  if (w <= 0 || h <= 0) return;  // minimised
  // What this frame draws first that no piece foresaw (every kind, where its
  // lighting or quality is new); without a camera (a loading screen), one
  // piece of what is foreseen.
  if (f.hasCamera) {
    warm_.Queue(f, warm_.IsNew(f));
    RunWarm(SIZE_MAX);
  } else if (frames_ > 0) {  // the first frame shows at once
    RunWarm(1);
  }
  scalePercent_ = f.scalePercent;
  EnsureTargets(w, h, scalePercent_, f.multisample);
  shadow_.EnsureMap(f.shadowMapSize);
  if (f.hasCamera && f.shadows) shadow_.Draw(f, resources_);
  scene_.Draw(f, frames_, targets_, shadow_, resources_);
  if (targets_.samples > 1) {
    targets_.Resolve(targets_.sceneWidth, targets_.sceneHeight);
    CheckGl("resolve");
  }
  if (f.hasCamera && f.ambientOcclusion) occlusion_.Draw(f, targets_, resources_);
  particles_.Draw(f, targets_);
  targets_.Upscale();
  ui_.Draw(f, targets_, resources_);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.frameFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CheckGl("present");
  window_->Swap();
  ++frames_;
}

bool GlBackend::SaveScreenshot(const std::string& path) {
  if (frames_ == 0 || !targets_.frameFbo) {
    Report::Error("Screenshot " + path + " not written: no frame has been drawn yet");
    return false;
  }
  window_->MakeCurrent();
  const int width = targets_.width, height = targets_.height;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.frameFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  CheckGl("screenshot");
  // GL rows run bottom-up, PNG rows top-down; the frame is opaque.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped(pixels.size());
  for (int y = 0; y < height; ++y) std::memcpy(&flipped[row * y], &pixels[row * (height - 1 - y)], row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
    Report::Error("Screenshot could not be written to " + path);
    return false;
  }
  return true;
}

}  // namespace
}  // namespace render_gl

std::unique_ptr<RenderBackend> CreateGlBackend(int width, int height, std::string* error) {
  std::unique_ptr<GlWindow> window = GlWindow::Open(width, height, error);
  if (!window) return nullptr;
  auto backend = std::make_unique<render_gl::GlBackend>(std::move(window));
  if (!backend->Init(error)) return nullptr;  // the destructor closes the window
  return backend;
}
