#pragma once
// What the OpenGL backend's files share (private to platform/render: only
// the Gl*.cpp files include it): the GL headers, the debug error check,
// building a shader program, and finding its uniforms from a table.
//
//   struct SkyUniforms { GLint top = -1, horizon = -1; };
//   constexpr UniformName<SkyUniforms> kSkyUniforms[] = {{&SkyUniforms::top, "uTop"},
//                                                        {&SkyUniforms::horizon, "uHorizon"}};
//   GlProgram<SkyUniforms> sky = programs.Build(kSkyVertex, kSkyFragment, "sky", kSkyUniforms);
//   glUseProgram(sky.id); glUniform3f(sky.u.top, ...);
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstddef>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"

namespace render_gl {

// Debug builds check for GL errors after every pass; each place reports once.
void CheckGl(const char* where);

// One uniform of a program: where its location goes, and its name in the
// shader.
template <class Uniforms>
struct UniformName {
  GLint Uniforms::*location;
  const char* name;
};

// A program and the locations of its uniforms (-1 where the program does
// not use one: GL ignores values set there).
template <class Uniforms>
struct GlProgram {
  GLuint id = 0;
  Uniforms u;
};

// Builds programs and counts them. A shader that does not compile or link
// gives one error line naming it (the program then draws nothing).
class ProgramBuilder {
 public:
  // fragmentDefines (lines of "#define NAME VALUE") go right after the
  // fragment shader's version line.
  GLuint Build(const char* vertex, const char* fragment, const char* name, const std::string& fragmentDefines = {});

  template <class Uniforms, size_t N>
  GlProgram<Uniforms> Build(const char* vertex, const char* fragment, const char* name,
                            const UniformName<Uniforms> (&table)[N], const std::string& fragmentDefines = {}) {
    GlProgram<Uniforms> p;
    p.id = Build(vertex, fragment, name, fragmentDefines);
    for (const UniformName<Uniforms>& entry : table) p.u.*entry.location = glGetUniformLocation(p.id, entry.name);
    return p;
  }

  int built() const { return built_; }

 private:
  int built_ = 0;
};

void SetColor3(GLint location, const Color& c);

// Inverse transpose of the upper 3x3 (normals under non-uniform scale),
// column-major.
void NormalMatrix(const Matrix4x4& m, float out[9]);

// A colour texture sampled as the game's textures are (clamped), of the
// given format, filter and size; pixels may be null.
void MakeTexture(GLuint& id, GLenum internalFormat, GLenum format, GLenum type, int width, int height, GLenum filter,
                 const void* pixels = nullptr);

}  // namespace render_gl
