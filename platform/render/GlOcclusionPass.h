#pragma once
// Ambient occlusion: estimated from the frame's depth at half resolution,
// blurred across and down (keeping edges), and multiplied into the frame.
// Private to the OpenGL backend.
#include "platform/render/GlCommon.h"

struct FrameData;

namespace render_gl {

class GlResources;
class GlTargets;

class GlOcclusionPass {
 public:
  void Init(ProgramBuilder& programs);
  void Destroy();
  void Draw(const FrameData& f, const GlTargets& targets, const GlResources& resources);

 private:
  struct SsaoUniforms {
    GLint depth = -1, projection = -1, inverseProjection = -1, texel = -1, radius = -1, intensity = -1, kernel = -1;
  };
  struct BlurUniforms {
    GLint source = -1, depth = -1, step = -1, inverseProjection = -1;
  };
  struct CompositeUniforms {
    GLint ao = -1, depth = -1, aoSize = -1, texel = -1, inverseProjection = -1;
  };
  GlProgram<SsaoUniforms> ssao_;
  GlProgram<BlurUniforms> blur_;
  GlProgram<CompositeUniforms> composite_;
  float kernel_[16 * 3];
};

}  // namespace render_gl
