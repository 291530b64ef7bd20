/*
 * Compiles and links shader programs, drains the GL error queue, and fills in small uniform,
 * matrix and texture helpers. Build passes each source through Compile and links the two stages; a
 * failure goes to Report and the program id is still returned. The functions work on the current
 * GL context, so one must be current before any call that reaches GL.
 */
#include "platform/render/GlCommon.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "platform/core/Report.h"

namespace render_gl {
namespace {

#ifdef NDEBUG
constexpr bool kCheckGl = false;
#else
constexpr bool kCheckGl = true;
#endif

// defines (lines of "#define NAME VALUE") go right after the version line.
GLuint Compile(GLenum type, const char* source, const char* name, const std::string& defines = {}) {
  GLuint s = glCreateShader(type);
  std::string text = source;
  const std::string desktop = "#version 330 core\n";
  // The match is exact, newline included. A source that starts in any other way is compiled as it
  // stands, and its defines are not inserted.
  if (text.compare(0, desktop.size(), desktop) == 0) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 speaks GLSL ES 3.00: the same shaders under an ES header.
    text.replace(0, desktop.size(),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                 "precision highp sampler2DShadow;\n" +
                     defines);
#else
    text.insert(desktop.size(), defines);
#endif
  }
  const char* lines = text.c_str();
  glShaderSource(s, 1, &lines, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Report::Error(Subject::Named("Shader", name), "", std::string("does not compile: ") + log);
  }
  return s;
}

}  // namespace

void CheckGl(const char* where) {
  if (!kCheckGl) return;
  static std::set<std::string> reported;
  // GL can hold several error flags and glGetError clears one per call. Draining them all keeps a
  // leftover from being blamed on the next place checked. Only the first code seen for a place is
  // reported.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (reported.insert(where).second) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04X", e);
      Report::Error(std::string("OpenGL error ") + code + " in " + where);
    }
  }
}

GLuint ProgramBuilder::Build(const char* vs, const char* fs, const char* name, const std::string& fragmentDefines) {
  ++built_;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name, fragmentDefines);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Report::Error(Subject::Named("Shader", name), "", std::string("does not link: ") + log);
  }
  // An attached shader is only marked for deletion here; GL frees it when the program itself is
  // deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

void NormalMatrix(const Matrix4x4& m, float out[9]) {
  const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  // Signed cofactors of the upper 3x3. For a scale of (2, 1, 1), A = 1, E = 2, I = 2 and det = 2,
  // so the diagonal comes out as 0.5, 1, 1: normals shrink along the stretched axis.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  // A matrix flattened on one axis has a determinant of zero; the floor keeps the division below
  // finite.
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  const float k = 1.0f / det;
  // (inverse)^T is the cofactor matrix over det; column-major, element
  // (r, c) at c * 3 + r.
  // clang-format off
  out[0] = A * k; out[3] = B * k; out[6] = C * k;
  out[1] = D * k; out[4] = E * k; out[7] = F * k;
  out[2] = G * k; out[5] = H * k; out[8] = I * k;
  // clang-format on
}

void MakeTexture(GLuint& id, GLenum internalFormat, GLenum format, GLenum type, int width, int height, GLenum filter,
                 const void* pixels) {
  // Overwrites id without deleting what it named, and leaves the new texture bound on the active
  // unit. Only level 0 is filled, so filter must be GL_NEAREST or GL_LINEAR.
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace render_gl
