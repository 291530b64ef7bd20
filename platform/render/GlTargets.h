#pragma once
// The frame's render targets. The scene is drawn at its own size (the
// window's, or a share of it: the render scale): into the multisampled
// target where the quality asks for one and the GPU offers it, resolved into
// the scene target (colour, and the depth the later passes read), with a
// colour-only view of it for passes that read that depth, and the
// half-resolution occlusion pair. The finished frame is window-sized: the
// scene target itself at full scale, else a target of its own that the scene
// is scaled up into before the 2D layer is drawn over it. Private to the
// OpenGL backend.
#include "platform/render/GlCommon.h"

namespace render_gl {

class GlTargets {
 public:
  // Remakes the targets when a size or the multisampling changes (the
  // context is current): the frame width x height, the scene sceneWidth x
  // sceneHeight.
  void Ensure(int width, int height, int sceneWidth, int sceneHeight, bool multisample);
  void Destroy();

  // Where the scene is drawn: the multisampled target, else the scene target.
  GLuint drawFbo() const { return samples > 1 ? msaaFbo : sceneFbo; }
  // Copies the multisampled scene's pixels in 0..w x 0..h into the scene target.
  void Resolve(int w, int h) const;
  // Whether the scene is drawn smaller than the frame.
  bool scaled() const { return frameFbo != sceneFbo; }
  // Scales the scene target up into the frame (nothing to do at full scale).
  void Upscale() const;

  int width = 0, height = 0;            // the frame
  int sceneWidth = 0, sceneHeight = 0;  // the scene
  int samples = 0;
  bool multisampleWanted = false;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  GLuint colorOnlyFbo = 0;  // the scene's colour without its depth, for passes that read the depth
  GLuint aoFbo[2] = {0, 0}, aoTex[2] = {0, 0};
  // The finished frame: the scene target, or its own when scaled.
  GLuint frameFbo = 0, frameColor = 0;

 private:
  GLuint ownFrameFbo_ = 0, ownFrameColor_ = 0;
};

}  // namespace render_gl
