/*
 * Draws the frame's list of UI quads over the finished frame with one shader program per kind.
 * Init builds the programs and MakeBuffers the vertex layout, both needed before Draw. Draw
 * uploads the vertices anew, extends the index buffer if there are more quads than before, then
 * walks the batches in order and splits each into runs of one kind.
 */
#include "platform/render/GlUiPass.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/render/FrameData.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlTargets.h"

namespace render_gl {

void GlUiPass::Init(ProgramBuilder& programs) {
  static constexpr UniformName<Uniforms> kUniforms[] = {
      {&Uniforms::screen, "uScreen"}, {&Uniforms::atlas, "uAtlas"}, {&Uniforms::image, "uImage"}};
  // The kind is both the array index and the shader's UI_KIND, so Draw can pick a program straight
  // from UIShaderKind.
  for (int kind = 0; kind < kUIShaderKinds; ++kind) {
    const std::string defines = "#define UI_KIND " + std::to_string(kind) + "\n";
    programs_[kind] = programs.Build(GlShaders::kUiVertex, GlShaders::kUiFragment, "ui", kUniforms, defines);
  }
}

void GlUiPass::MakeBuffers() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The index buffer binding is stored in the vertex array, so it is made while vao_ is bound and
  // Draw gets it back with vao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(UIVertex);
  auto attr = [&](GLuint index, GLint count, GLenum type, bool normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, type, normalized ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  // Each attribute starts at the named field and runs on into those after it, so the field order
  // of UIVertex matters. The colour bytes are normalized: 255 reaches the shader as 1.0.
  attr(0, 2, GL_FLOAT, false, offsetof(UIVertex, x));
  attr(1, 2, GL_FLOAT, false, offsetof(UIVertex, u));
  attr(2, 2, GL_FLOAT, false, offsetof(UIVertex, lx));
  attr(3, 2, GL_FLOAT, false, offsetof(UIVertex, w));
  attr(4, 4, GL_UNSIGNED_BYTE, true, offsetof(UIVertex, color));
  attr(5, 2, GL_FLOAT, false, offsetof(UIVertex, kind));
  attr(6, 4, GL_FLOAT, false, offsetof(UIVertex, radial));
  glBindVertexArray(0);
}

void GlUiPass::Destroy() {
  for (GlProgram<Uniforms>& p : programs_) {
    glDeleteProgram(p.id);
    p.id = 0;
  }
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  vao_ = vbo_ = ibo_ = 0;
  // A new index buffer starts empty; the count of 0 makes the next Draw fill it.
  indexQuads_ = 0;
}

void GlUiPass::Draw(const FrameData& f, const GlTargets& targets, GlResources& resources) {
  const UIDrawList& ui = f.ui;
  if (ui.batches().empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, targets.frameFbo);
  glViewport(0, 0, targets.width, targets.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque frame stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5
  // = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniform values belong to a program, so each one needs its own copy.
  for (const GlProgram<Uniforms>& p : programs_) {
    glUseProgram(p.id);
    glUniform2f(p.u.screen, static_cast<float>(targets.width), static_cast<float>(targets.height));
    glUniform1i(p.u.atlas, 0);
    glUniform1i(p.u.image, 1);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices().size() * sizeof(UIVertex)), ui.vertices().data(),
               GL_STREAM_DRAW);
  const size_t quads = ui.vertices().size() / 4;
  if (quads > indexQuads_) {
    // One shared index pattern, grown in steps.
    indexQuads_ = std::max<size_t>(quads, indexQuads_ * 2 + 256);
    indexScratch_.resize(indexQuads_ * 6);
    for (size_t q = 0; q < indexQuads_; ++q) {
      const uint32_t b = static_cast<uint32_t>(q * 4);
      // Two triangles share the diagonal from the first to the third corner: quad 1 becomes 4, 5,
      // 6 and 4, 6, 7.
      const uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::memcpy(&indexScratch_[q * 6], idx, sizeof idx);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
                 indexScratch_.data(), GL_STATIC_DRAW);
  }
  GLuint inUse = 0;
  for (const UIBatch& b : ui.batches()) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources.Prepare(b.atlas, resources.whiteR8()));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, resources.Prepare(b.image, resources.white()));
    // Runs of quads that need the same shader kind, in their order.
    const UIVertex* v = ui.vertices().data();
    const uint32_t end = b.firstQuad + b.quadCount;
    // Kinds 0, 0, 1, 0 give three draws. The runs are not merged across the 1, since overlapping
    // quads must blend in list order. The first vertex of a quad decides its kind.
    for (uint32_t first = b.firstQuad; first < end;) {
      const int kind = UIShaderKind(v[first * 4]);
      uint32_t last = first + 1;
      while (last < end && UIShaderKind(v[last * 4]) == kind) ++last;
      if (programs_[kind].id != inUse) {
        glUseProgram(programs_[kind].id);
        inUse = programs_[kind].id;
      }
      // The last argument is a byte offset into the index buffer: a run from quad 10 starts at 10
      // * 6 * 4 = 240.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((last - first) * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(first) * 6 * sizeof(uint32_t)));
      first = last;
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  CheckGl("2D pass");
}

}  // namespace render_gl
