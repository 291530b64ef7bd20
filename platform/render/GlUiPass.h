#pragma once
// The 2D layer: the frame's UI quads in their order, batched by texture and
// by shader kind (UIShaderKind: one program each), blended over the frame.
// Private to the OpenGL backend.
#include <cstdint>
#include <vector>

#include "platform/render/GlCommon.h"
#include "platform/render/UIDrawList.h"

struct FrameData;

namespace render_gl {

class GlResources;
class GlTargets;

class GlUiPass {
 public:
  void Init(ProgramBuilder& programs);
  // The vertex and index buffers and their layout.
  void MakeBuffers();
  void Destroy();
  void Draw(const FrameData& f, const GlTargets& targets, GlResources& resources);

 private:
  struct Uniforms {
    GLint screen = -1, atlas = -1, image = -1;
  };
  GlProgram<Uniforms> programs_[kUIShaderKinds];
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t indexQuads_ = 0;  // quads the shared index pattern covers
  std::vector<uint32_t> indexScratch_;
};

}  // namespace render_gl
