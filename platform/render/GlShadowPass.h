#pragma once
// The shadow map: the casters' depth seen from the sun, drawn only when what
// it shows changed (the frame's shadow key) by more than a quarter of one of
// its texels (a truck at rest trembling on its springs draws no new map),
// into a square depth texture compared in hardware (filtered 2x2 per tap).
// Private to the OpenGL backend.
#include <cstdint>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/render/GlCommon.h"

class Mesh;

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
  void Forget() {
    drawn_ = 0;
    casters_.clear();
  }

  GLuint texture() const { return texture_; }
  int size() const { return size_; }
  // Maps drawn for frames (first draws ahead of them not counted).
  int mapsDrawn() const { return mapsDrawn_; }

 private:
  struct Uniforms {
    GLint model = -1, viewProjection = -1;
  };
  GlProgram<Uniforms> depth_;
  struct Caster {
    uint64_t serial;  // the mesh's (a later mesh at its address is another)
    uint64_t version;
    Matrix4x4 model;
  };
  // Whether the map drawn shows f's casters within a quarter of a texel.
  bool ShowsNearly(const FrameData& f) const;

  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
  uint64_t drawn_ = 0;  // the frame key of the map's contents (0: none)
  int mapsDrawn_ = 0;
  // What the map shows: the light's view and the casters as drawn.
  Matrix4x4 light_;
  std::vector<Caster> casters_;
};

}  // namespace render_gl
