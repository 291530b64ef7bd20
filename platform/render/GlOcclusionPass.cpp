/*
 * Darkens the finished scene where its depth suggests nearby surfaces block ambient light. Init
 * builds three programs and a fixed sample kernel, and must run before Draw. Draw then takes the
 * scene depth through an estimate into the first occlusion target, a horizontal blur into the
 * second, a vertical blur back into the first, and a blend onto the scene colour. The scene depth
 * stays bound on texture unit 0 throughout, while unit 1 carries the occlusion texture.
 */
#include "platform/render/GlOcclusionPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/FrameData.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlTargets.h"

namespace render_gl {

void GlOcclusionPass::Init(ProgramBuilder& programs) {
  static constexpr UniformName<SsaoUniforms> kSsao[] = {
      {&SsaoUniforms::depth, "uDepth"},
      {&SsaoUniforms::projection, "uProjection"},
      {&SsaoUniforms::inverseProjection, "uInverseProjection"},
      {&SsaoUniforms::texel, "uTexel"},
      {&SsaoUniforms::radius, "uRadius"},
      {&SsaoUniforms::intensity, "uIntensity"},
      {&SsaoUniforms::kernel, "uKernel"},
  };
  static constexpr UniformName<BlurUniforms> kBlur[] = {
      {&BlurUniforms::source, "uSource"},
      {&BlurUniforms::depth, "uDepth"},
      {&BlurUniforms::step, "uStep"},
      {&BlurUniforms::inverseProjection, "uInverseProjection"},
  };
  static constexpr UniformName<CompositeUniforms> kComposite[] = {
      {&CompositeUniforms::ao, "uAo"},
      {&CompositeUniforms::depth, "uDepth"},
      {&CompositeUniforms::aoSize, "uAoSize"},
      {&CompositeUniforms::texel, "uTexel"},
      {&CompositeUniforms::inverseProjection, "uInverseProjection"},
  };
  ssao_ = programs.Build(GlShaders::kFullscreenVertex, GlShaders::kSsaoFragment, "ssao", kSsao);
  blur_ = programs.Build(GlShaders::kFullscreenVertex, GlShaders::kBlurFragment, "blur", kBlur);
  composite_ =
      programs.Build(GlShaders::kFullscreenVertex, GlShaders::kAoCompositeFragment, "ao composite", kComposite);

  // Occlusion samples in the hemisphere around +z, denser near the point.
  uint32_t seed = 12345u;
  // A linear congruential generator that relies on unsigned wraparound. The top 24 bits over 2^24
  // give a value in [0, 1) that a float holds exactly, and the fixed seed gives the same kernel on
  // every run.
  auto rnd = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 16; ++i) {
    // z stays at 0.1 or more, which keeps samples off the surface plane and len above zero for the
    // divisions below.
    float x = rnd() * 2 - 1, y = rnd() * 2 - 1, z = rnd() * 0.9f + 0.1f;
    const float len = std::sqrt(x * x + y * y + z * z);
    float scale = static_cast<float>(i) / 16.0f;
    // The square pulls samples toward the point: i = 0 gives 0.1, i = 8 gives 0.325 and i = 15
    // about 0.89.
    scale = 0.1f + 0.9f * scale * scale;
    kernel_[i * 3 + 0] = x / len * scale;
    kernel_[i * 3 + 1] = y / len * scale;
    kernel_[i * 3 + 2] = z / len * scale;
  }
}

void GlOcclusionPass::Destroy() {
  // GL ignores program 0, so this does no harm before Init or when called twice.
  for (GLuint p : {ssao_.id, blur_.id, composite_.id}) glDeleteProgram(p);
  ssao_.id = blur_.id = composite_.id = 0;
}

void GlOcclusionPass::Draw(const FrameData& f, const GlTargets& targets, const GlResources& resources) {
  const int width = targets.sceneWidth, height = targets.sceneHeight;
  // The floor of 1 keeps a one-pixel-wide scene from giving an empty viewport and a division by
  // zero in the blur step.
  const int aw = std::max(1, width / 2), ah = std::max(1, height / 2);
  const Matrix4x4 invProj = f.projection.Inverse();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  // The core profile refuses to draw without a vertex array bound, even when no attributes are
  // read.
  glBindVertexArray(resources.emptyVao());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targets.sceneDepth);

  glBindFramebuffer(GL_FRAMEBUFFER, targets.aoFbo[0]);
  glViewport(0, 0, aw, ah);
  glUseProgram(ssao_.id);
  glUniform1i(ssao_.u.depth, 0);
  glUniformMatrix4fv(ssao_.u.projection, 1, GL_FALSE, f.projection.m);
  glUniformMatrix4fv(ssao_.u.inverseProjection, 1, GL_FALSE, invProj.m);
  glUniform2f(ssao_.u.texel, 1.0f / width, 1.0f / height);
  glUniform1f(ssao_.u.radius, f.aoRadius);
  glUniform1f(ssao_.u.intensity, f.aoIntensity);
  glUniform3fv(ssao_.u.kernel, 16, kernel_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glUseProgram(blur_.id);
  glUniform1i(blur_.u.depth, 0);
  glUniform1i(blur_.u.source, 1);
  glUniformMatrix4fv(blur_.u.inverseProjection, 1, GL_FALSE, invProj.m);
  // Pass 0 reads aoTex[0] and steps by (1/aw, 0); pass 1 reads aoTex[1] and steps by (0, 1/ah).
  // Two passes bring the result back to index 0, which the composite reads.
  for (int pass = 0; pass < 2; ++pass) {
    glBindFramebuffer(GL_FRAMEBUFFER, targets.aoFbo[1 - pass]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets.aoTex[pass]);
    glUniform2f(blur_.u.step, pass == 0 ? 1.0f / aw : 0.0f, pass == 0 ? 0.0f : 1.0f / ah);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // Multiply the frame by the occlusion (reading the depth, so not through
  // the target that holds it).
  glBindFramebuffer(GL_FRAMEBUFFER, targets.colorOnlyFbo);
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  // The result is the frame's colour times the shader's output: 0.8 under an occlusion of 0.5
  // becomes 0.4, and an output of 1 leaves the pixel alone.
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  glUseProgram(composite_.id);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, targets.aoTex[0]);
  glUniform1i(composite_.u.ao, 1);
  glUniform1i(composite_.u.depth, 0);  // still bound on unit 0
  glUniform2f(composite_.u.aoSize, static_cast<float>(aw), static_cast<float>(ah));
  glUniform2f(composite_.u.texel, 1.0f / width, 1.0f / height);
  glUniformMatrix4fv(composite_.u.inverseProjection, 1, GL_FALSE, invProj.m);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_BLEND);
  // Depth clears obey this mask too, so it must be back on for the next frame. The depth test
  // stays off; a later pass that needs it has to enable it, as the particle pass does.
  glDepthMask(GL_TRUE);
  CheckGl("ambient occlusion pass");
}

}  // namespace render_gl
