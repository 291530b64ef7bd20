#pragma once
// The frame's render targets, sized to the frame: the finished frame
// (colour, and the resolved depth the later passes read), a colour-only view
// of it for passes that read that depth, the multisampled scene target where
// the quality asks for one and the GPU offers it, and the half-resolution
// occlusion pair. Private to the OpenGL backend.
#include "platform/render/GlCommon.h"

namespace render_gl {

class GlTargets {
 public:
  // Remakes the targets when the size or the multisampling changes (the
  // context is current).
  void Ensure(int width, int height, bool multisample);
  void Destroy();

  // Where the scene is drawn: the multisampled target, else the frame.
  GLuint sceneFbo() const { return samples > 1 ? msaaFbo : finalFbo; }
  // Copies the multisampled scene's pixels in 0..w x 0..h into the frame.
  void Resolve(int w, int h) const;

  int width = 0, height = 0, samples = 0;
  bool multisampleWanted = false;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint finalFbo = 0, finalColor = 0, finalDepth = 0;
  GLuint colorOnlyFbo = 0;  // the frame's colour without its depth, for passes that read the depth
  GLuint aoFbo[2] = {0, 0}, aoTex[2] = {0, 0};
};

}  // namespace render_gl
