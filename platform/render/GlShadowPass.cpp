#include "platform/render/GlShadowPass.h"

#include "platform/render/FrameData.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaders.h"

namespace render_gl {

void GlShadowPass::Init(ProgramBuilder& programs) {
  static constexpr UniformName<Uniforms> kUniforms[] = {{&Uniforms::model, "uModel"},
                                                        {&Uniforms::viewProjection, "uViewProjection"}};
  depth_ = programs.Build(GlShaders::kDepthVertex, GlShaders::kDepthFragment, "depth", kUniforms);
}

void GlShadowPass::Destroy() {
  glDeleteProgram(depth_.id);
  glDeleteTextures(1, &texture_);
  glDeleteFramebuffers(1, &fbo_);
  depth_.id = texture_ = fbo_ = 0;
  size_ = 0;
}

void GlShadowPass::EnsureMap(int size) {
  if (size == size_ && texture_) return;
  glDeleteTextures(1, &texture_);
  glDeleteFramebuffers(1, &fbo_);
  size_ = size;
  drawn_ = 0;
  // Hardware depth comparison (filtered 2x2 per tap).
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CheckGl("shadow map");
}

void GlShadowPass::Draw(const FrameData& f, GlResources& resources) {
  if (f.shadowKey != 0 && f.shadowKey == drawn_) return;  // nothing it shows has moved
  drawn_ = f.shadowKey;
  const int s = size_;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, s, s);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth_.id);
  glUniformMatrix4fv(depth_.u.viewProjection, 1, GL_FALSE, f.lightViewProjection.m);
  for (const DrawItem& item : f.items) {
    if (!(item.flags & DrawItem::kCastShadows)) continue;
    GpuMesh* g = resources.Prepare(*item.mesh);
    glUniformMatrix4fv(depth_.u.model, 1, GL_FALSE, item.model.m);
    GlResources::Draw(*g);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  CheckGl("shadow pass");
}

}  // namespace render_gl
