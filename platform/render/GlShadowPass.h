#pragma once
// The shadow map: the casters' depth seen from the sun, drawn only when what
// it shows changed (the frame's shadow key), into a square depth texture
// compared in hardware (filtered 2x2 per tap). Private to the OpenGL backend.
#include <cstdint>

#include "platform/render/GlCommon.h"

struct FrameData;

namespace render_gl {

class GlResources;

class GlShadowPass {
 public:
  void Init(ProgramBuilder& programs);
  void Destroy();
  // Remakes the map at this many texels a side when the size changes.
  void EnsureMap(int size);
  // Draws the casters of f into the map, unless the map already shows them.
  void Draw(const FrameData& f, GlResources& resources);
  // The map no longer shows any frame's casters (something else drew into it).
  void Forget() { drawn_ = 0; }

  GLuint texture() const { return texture_; }
  int size() const { return size_; }

 private:
  struct Uniforms {
    GLint model = -1, viewProjection = -1;
  };
  GlProgram<Uniforms> depth_;
  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
  uint64_t drawn_ = 0;  // the frame key of the map's contents (0: none)
};

}  // namespace render_gl
