/*
 * Builds, resolves, scales and frees the framebuffers a frame passes through. Ensure remakes the
 * whole set when a size or the multisampling wish changes; the scene then goes from the draw
 * target through Resolve into the scene target, and through Upscale into the window-sized one. A
 * nonzero sceneFbo is the sign that the set exists.
 */
#include "platform/render/GlTargets.h"

#include <algorithm>

#include "platform/core/Report.h"

namespace render_gl {

// GL ignores the name 0 in its delete calls, so this also works on a set made only in part or not
// at all. The zeroed names and sizes make the next Ensure rebuild.
void GlTargets::Destroy() {
  glDeleteFramebuffers(1, &msaaFbo);
  glDeleteRenderbuffers(1, &msaaColor);
  glDeleteRenderbuffers(1, &msaaDepth);
  glDeleteFramebuffers(1, &sceneFbo);
  glDeleteFramebuffers(1, &colorOnlyFbo);
  glDeleteTextures(1, &sceneColor);
  glDeleteTextures(1, &sceneDepth);
  glDeleteFramebuffers(2, aoFbo);
  glDeleteTextures(2, aoTex);
  glDeleteFramebuffers(1, &ownFrameFbo_);
  glDeleteTextures(1, &ownFrameColor_);
  msaaFbo = msaaColor = msaaDepth = sceneFbo = sceneColor = sceneDepth = colorOnlyFbo = 0;
  aoFbo[0] = aoFbo[1] = aoTex[0] = aoTex[1] = 0;
  // frameFbo and frameColor own nothing: they repeat names already deleted above.
  ownFrameFbo_ = ownFrameColor_ = frameFbo = frameColor = 0;
  width = height = sceneWidth = sceneHeight = 0;
}

void GlTargets::Ensure(int w, int h, int sw, int sh, bool multisample) {
  if (w == width && h == height && sw == sceneWidth && sh == sceneHeight && multisample == multisampleWanted &&
      sceneFbo)
    return;
  Destroy();
  width = w;
  height = h;
  sceneWidth = sw;
  sceneHeight = sh;
  multisampleWanted = multisample;
  // The scene: colour and the resolved depth the later passes use.
  MakeTexture(sceneColor, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, sw, sh, GL_LINEAR);
  MakeTexture(sceneDepth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, sw, sh, GL_NEAREST);
  glGenFramebuffers(1, &sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Report::Error({"OpenGL"}, "", "the frame target is incomplete");
  // Sampling a texture attached to the bound framebuffer is undefined in GL, so passes that read
  // sceneDepth need a target without it.
  glGenFramebuffers(1, &colorOnlyFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, colorOnlyFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);

  // Multisampled scene target (smooth low-poly edges) where the quality
  // asks for it; none where unsupported.
  GLint maxSamples = 0;
  // maxSamples stays 0 when multisampling is not wanted, which makes samples 0; a GPU limit of 8
  // gives min(4, 8) = 4.
  if (multisample) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples = std::min(4, static_cast<int>(maxSamples));
  if (samples > 1) {
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sw, sh);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sw, sh);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // An incomplete multisampled target is dropped without a report: with samples 0, drawFbo()
      // returns sceneFbo and the scene is drawn there directly.
      glDeleteFramebuffers(1, &msaaFbo);
      glDeleteRenderbuffers(1, &msaaColor);
      glDeleteRenderbuffers(1, &msaaDepth);
      msaaFbo = msaaColor = msaaDepth = 0;
      samples = 0;
    }
  } else {
    samples = 0;
  }

  // Half-resolution occlusion and its blur partner.
  const int aw = std::max(1, sw / 2), ah = std::max(1, sh / 2);
  // A 1281 x 721 scene gets 640 x 360 here; the floor of 1 keeps a one-pixel scene from asking for
  // a texture of size 0.
  for (int i = 0; i < 2; ++i) {
    MakeTexture(aoTex[i], GL_R8, GL_RED, GL_UNSIGNED_BYTE, aw, ah, GL_LINEAR);
    glGenFramebuffers(1, &aoFbo[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, aoFbo[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, aoTex[i], 0);
  }

  // A smaller scene is scaled up into a frame of the window's size.
  frameFbo = sceneFbo;
  frameColor = sceneColor;
  // A 960 x 540 scene in a 1280 x 720 window gets a target of its own; with equal sizes frameFbo
  // stays sceneFbo, which is what scaled() tests.
  if (sw != w || sh != h) {
    MakeTexture(ownFrameColor_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, GL_LINEAR);
    glGenFramebuffers(1, &ownFrameFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, ownFrameFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ownFrameColor_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Report::Error({"OpenGL"}, "", "the scaled frame's target is incomplete");
    frameFbo = ownFrameFbo_;
    frameColor = ownFrameColor_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CheckGl("render targets");
}

// Call only while samples > 1, else msaaFbo is 0 and the window's framebuffer is read. GL wants
// GL_NEAREST where depth is copied.
void GlTargets::Resolve(int w, int h) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// Reads sceneFbo, so a multisampled scene must be resolved first. Only colour is copied, as GL
// allows no linear filtering of depth.
void GlTargets::Upscale() const {
  if (!scaled()) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
  glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  CheckGl("scale up");
}

}  // namespace render_gl
