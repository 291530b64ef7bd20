#pragma once
// Particles: the frame's camera-facing and tumbling pieces, blended over the
// scene and depth tested against it. Private to the OpenGL backend.
#include "platform/render/GlCommon.h"

struct FrameData;

namespace render_gl {

class GlTargets;

class GlParticlePass {
 public:
  void Init(ProgramBuilder& programs);
  // The vertex buffer and its layout.
  void MakeBuffers();
  void Destroy();
  void Draw(const FrameData& f, const GlTargets& targets);

 private:
  struct Uniforms {
    GLint viewProjection = -1;
  };
  GlProgram<Uniforms> program_;
  GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace render_gl
