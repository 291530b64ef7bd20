/*
 * Draws the casters' depth as the light sees them into a square texture, and keeps that texture
 * over later frames while it still fits. Init and EnsureMap must run before Draw. Draw first
 * compares the frame's shadowKey with the one last drawn; if that fails, ShowsNearly compares the
 * light matrix and each caster with what was recorded in light_ and casters_. When neither accepts
 * the old map, it is drawn again and the records are replaced.
 */
#include "platform/render/GlShadowPass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FrameData.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"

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
  // With texture_ at 0 the next EnsureMap makes a new map, whatever its size.
  depth_.id = texture_ = fbo_ = 0;
  size_ = 0;
}

void GlShadowPass::EnsureMap(int size) {
  if (size == size_ && texture_) return;
  glDeleteTextures(1, &texture_);
  glDeleteFramebuffers(1, &fbo_);
  size_ = size;
  // The new texture holds no shadows yet; 0 makes both reuse tests in Draw fail.
  drawn_ = 0;
  // Hardware depth comparison (filtered 2x2 per tap).
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lets sampler2DShadow return the comparison's result: 1 where the tested depth is at or before
  // the stored one, meaning lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so colour drawing and reading are turned off to keep the
  // framebuffer complete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CheckGl("shadow map");
}

bool GlShadowPass::ShowsNearly(const FrameData& f) const {
  if (drawn_ == 0) return false;
  // The light's view is snapped to whole texels: any change is a texel.
  for (int i = 0; i < 16; ++i)
    if (f.lightViewProjection.m[i] != light_.m[i]) return false;
  const float m00 = std::fabs(f.lightViewProjection(0, 0));
  // Written as a negated test so that NaN is turned away as well as 0.
  if (!(m00 > 0.0f) || size_ <= 0) return false;
  // With m00 at 0.05 and a 2048 map this is 0.25 * 40 / 2048, about 0.005.
  const float quarterTexel = 0.25f * (2.0f / m00) / static_cast<float>(size_);
  size_t k = 0;
  for (const DrawItem& item : f.items) {
    if (!(item.flags & DrawItem::kCastShadows)) continue;
    // Casters are matched by position in the list, so an added or reordered one means a redraw;
    // the final count check catches removed ones.
    if (k == casters_.size()) return false;
    const Caster& c = casters_[k++];
    if (c.serial != item.mesh->serial() || c.version != item.mesh->version()) return false;
    // How far any point of the mesh moved: the translation's change, and
    // the other columns' change times the mesh's reach from its origin.
    const Bounds& b = item.mesh->bounds();
    const float reach = b.center.magnitude() + b.extents.magnitude();
    float turn = 0.0f;
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) turn = std::max(turn, std::fabs(item.model(row, col) - c.model(row, col)));
    const Vector3 shift{item.model(0, 3) - c.model(0, 3), item.model(1, 3) - c.model(1, 3),
                        item.model(2, 3) - c.model(2, 3)};
    // Each row moves a point by at most turn * (|x| + |y| + |z|), and over three rows that stays
    // within 3 * turn * reach. A turn of 0.001 at reach 1 counts as 0.003.
    if (shift.magnitude() + 3.0f * turn * reach > quarterTexel) return false;
  }
  return k == casters_.size();
}

void GlShadowPass::Draw(const FrameData& f, GlResources& resources) {
  if (f.shadowKey != 0 && f.shadowKey == drawn_) return;  // nothing it shows has moved
  // The comparison is with the poses last drawn, not the previous frame's, so slow drift adds up
  // until it forces a redraw.
  if (ShowsNearly(f)) return;                             // nor by a quarter texel
  // A key of 0 is never matched later, so such a frame's map is not reused.
  drawn_ = f.shadowKey;
  if (drawn_ != 0) ++mapsDrawn_;
  light_ = f.lightViewProjection;
  casters_.clear();
  const int s = size_;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, s, s);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Both sides of a face cast, so open meshes shade from either direction.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light, more on steep slopes, so that surfaces do not shadow
  // themselves.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth_.id);
  glUniformMatrix4fv(depth_.u.viewProjection, 1, GL_FALSE, f.lightViewProjection.m);
  for (const DrawItem& item : f.items) {
    if (!(item.flags & DrawItem::kCastShadows)) continue;
    GpuMesh* g = resources.Prepare(*item.mesh);
    glUniformMatrix4fv(depth_.u.model, 1, GL_FALSE, item.model.m);
    GlResources::Draw(*g);
    // Recorded in item order, the order in which ShowsNearly walks them.
    casters_.push_back({item.mesh->serial(), item.mesh->version(), item.model});
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  CheckGl("shadow pass");
}

}  // namespace render_gl
