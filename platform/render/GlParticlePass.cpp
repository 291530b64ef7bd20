/*
 * Streams the frame's particle vertices into one buffer and draws them as a plain triangle list
 * over the scene target. Init and MakeBuffers both have to run before Draw, which uploads the
 * vertices afresh each time.
 */
#include "platform/render/GlParticlePass.h"

#include <cstddef>

#include "platform/render/FrameData.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlTargets.h"

namespace render_gl {

void GlParticlePass::Init(ProgramBuilder& programs) {
  static constexpr UniformName<Uniforms> kUniforms[] = {{&Uniforms::viewProjection, "uViewProjection"}};
  program_ = programs.Build(GlShaders::kParticleVertex, GlShaders::kParticleFragment, "particles", kUniforms);
}

void GlParticlePass::MakeBuffers() {
  // Position + colour.
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
  glEnableVertexAttribArray(1);
  // The four colour bytes are normalised, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
}

void GlParticlePass::Destroy() {
  glDeleteProgram(program_.id);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  program_.id = vao_ = vbo_ = 0;
}

void GlParticlePass::Draw(const FrameData& f, const GlTargets& targets) {
  if (f.particles.empty() || !f.hasCamera) return;
  glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFbo);
  glViewport(0, 0, targets.sceneWidth, targets.sceneHeight);
  glEnable(GL_DEPTH_TEST);
  // Scene depth still hides particles, but they write none themselves, so one cannot cut out
  // another drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the colour
  // factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id);
  glUniformMatrix4fv(program_.u.viewProjection, 1, GL_FALSE, f.viewProjection.m);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Replaces the whole store, so the buffer follows the particle count and the driver need not
  // wait for draws still using the old data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.particles.size() * sizeof(ParticleVertex)),
               f.particles.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(f.particles.size()));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  CheckGl("particle pass");
}

}  // namespace render_gl
