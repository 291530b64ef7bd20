/*
 * Draws a frame into the scene framebuffer: opaque items in opaqueOrder, then the sky, then
 * visible transparent items in list order. For each item LitKey reduces its flags and the frame's
 * light, shadow and fog settings to a key, Lit finds or builds the program for that key, and
 * SetLitFrame fills the program's shared uniforms if it has not yet seen this frame number. Init
 * must come before Draw, since it stores the builder that Lit uses later. The shadow map is
 * sampled here, so it has to be drawn beforehand.
 */
#include "platform/render/GlScenePass.h"

#include <cmath>
#include <string>

#include "platform/render/FrameData.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlShadowPass.h"
#include "platform/render/GlTargets.h"

namespace render_gl {
namespace {

// Unpacks a key into the #define lines that choose the lit fragment shader's branches. Key 88 is
// 64 + 16 + 8, which gives FOG_MODE 1, SHADOWS 1 and LIGHT 1, with SHADOW_TAPS 9 because bit 5 is
// clear.
std::string LitDefines(int key) {
  auto line = [](const char* name, int value) {
    return std::string("#define ") + name + " " + std::to_string(value) + "\n";
  };
  return line("EMISSIVE", key & 1) + line("FLAT", (key >> 1) & 1) + line("DOUBLE_SIDED", (key >> 2) & 1) +
         line("LIGHT", (key >> 3) & 1) + line("SHADOWS", (key >> 4) & 1) + line("SHADOW_TAPS", key & 32 ? 1 : 9) +
         line("FOG_MODE", (key >> 6) & 3);
}

}  // namespace

// Leaves out what the shader would not read, so that items share programs. A flat item receiving
// hard shadows without fog gets 2 + 8 + 16 + 32 = 58; an emissive one in linear fog gets 65
// whatever the light.
int LitKey(int itemFlags, const FrameData& f, int fogMode) {
  int key = fogMode << 6;
  if (itemFlags & DrawItem::kEmissive) return key | 1;
  // Flat wins over double sided because the flat branch already turns its normal towards the
  // camera.
  if (itemFlags & DrawItem::kFlat)
    key |= 2;
  else if (itemFlags & DrawItem::kDoubleSided)
    key |= 4;
  if (f.hasLight) {
    key |= 8;
    if (f.shadows && (itemFlags & DrawItem::kReceiveShadows)) key |= 16 | (f.softShadows ? 0 : 32);
  }
  return key;
}

// Disabled fog gives 0 whatever the mode, and a mode that is neither linear nor exponential gives
// 3.
int FogModeOf(const RenderSettings& env) {
  return !env.fog ? 0 : env.fogMode == FogMode::Linear ? 1 : env.fogMode == FogMode::Exponential ? 2 : 3;
}

// The builder is kept by pointer and must outlive this pass's drawing, as lit programs are built
// in the middle of it.
void GlScenePass::Init(ProgramBuilder& programs) {
  programs_ = &programs;
  static constexpr UniformName<SkyUniforms> kSky[] = {
      {&SkyUniforms::inverseViewProjection, "uInverseViewProjection"},
      {&SkyUniforms::cameraPosition, "uCameraPosition"},
      {&SkyUniforms::top, "uTop"},
      {&SkyUniforms::horizon, "uHorizon"},
      {&SkyUniforms::ground, "uGround"},
      {&SkyUniforms::sunDirection, "uSunDirection"},
      {&SkyUniforms::sunColor, "uSunColor"},
  };
  sky_ = programs.Build(GlShaders::kSkyVertex, GlShaders::kSkyFragment, "sky", kSky);
}

// Variants that were never built have id 0, which glDeleteProgram ignores. The reset ids make Lit
// build again after a new Init.
void GlScenePass::Destroy() {
  for (LitProgram& lit : lits_) {
    glDeleteProgram(lit.id);
    lit = LitProgram{};
  }
  glDeleteProgram(sky_.id);
  sky_.id = 0;
}

// Needed when shared values change under the same frame number. No frame passed to Draw may be -1,
// or it would match this mark.
void GlScenePass::ForgetFrame() {
  for (LitProgram& p : lits_) p.frame = -1;
}

// The key must lie in 0 to 255: fog adds at most 3 * 64 = 192 and the lower six bits at most 63.
// The table is never resized, so the returned reference stays good.
GlScenePass::LitProgram& GlScenePass::Lit(int key) {
  LitProgram& p = lits_[static_cast<size_t>(key)];
  if (p.id) return p;
  static constexpr UniformName<LitUniforms> kLit[] = {
      {&LitUniforms::model, "uModel"},
      {&LitUniforms::normalMatrix, "uNormalMatrix"},
      {&LitUniforms::color, "uColor"},
      {&LitUniforms::viewProjection, "uViewProjection"},
      {&LitUniforms::cameraPosition, "uCameraPosition"},
      {&LitUniforms::lightDirection, "uLightDirection"},
      {&LitUniforms::lightColor, "uLightColor"},
      {&LitUniforms::shadowStrength, "uShadowStrength"},
      {&LitUniforms::lightViewProjection, "uLightViewProjection"},
      {&LitUniforms::shadowTexelWorld, "uShadowTexelWorld"},
      {&LitUniforms::shadowMap, "uShadowMap"},
      {&LitUniforms::ambientSky, "uAmbientSky"},
      {&LitUniforms::ambientEquator, "uAmbientEquator"},
      {&LitUniforms::ambientGround, "uAmbientGround"},
      {&LitUniforms::fogColor, "uFogColor"},
      {&LitUniforms::fogParams, "uFogParams"},
  };
  // Only the base part is assigned, so frame stays as it was and a new program still gets its
  // shared values at its first draw.
  static_cast<GlProgram<LitUniforms>&>(p) =
      programs_->Build(GlShaders::kLitVertex, GlShaders::kLitFragment, "lit", kLit, LitDefines(key));
  return p;
}

// The values every lit item of this frame shares (p is in use). A variant
// leaves out what it does not read; those locations are -1, which GL ignores.
void GlScenePass::SetLitFrame(LitProgram& p, const FrameData& f, int frame, int shadowMapSize) {
  // Uniform values stay with their program, so one upload per program and frame is enough.
  p.frame = frame;
  const LitUniforms& u = p.u;
  const RenderSettings& env = f.environment;
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, f.viewProjection.m);
  glUniform3f(u.cameraPosition, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  const Vector3 ld = f.lightDirection.normalized();
  glUniform3f(u.lightDirection, ld.x, ld.y, ld.z);
  SetColor3(u.lightColor, f.lightColor);
  glUniform1f(u.shadowStrength, f.shadowStrength);
  glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, f.lightViewProjection.m);
  const float m00 = f.lightViewProjection(0, 0);
  // With m00 at 0.05 and a 2048 map this is 40 / 2048, about 0.02. A zero m00 or a missing map
  // gives 0, which cancels the shader's offset along the normal.
  const float texelWorld = m00 != 0.0f && shadowMapSize > 0 ? (2.0f / std::fabs(m00)) / shadowMapSize : 0.0f;
  glUniform1f(u.shadowTexelWorld, texelWorld);
  // Texture unit 0 is where Draw binds the shadow map.
  glUniform1i(u.shadowMap, 0);
  const float k = env.ambientIntensity;
  SetColor3(u.ambientSky, env.ambientSkyColor * k);
  SetColor3(u.ambientEquator, env.ambientEquatorColor * k);
  SetColor3(u.ambientGround, env.ambientGroundColor * k);
  SetColor3(u.fogColor, env.fogColor);
  glUniform3f(u.fogParams, env.fogStartDistance, env.fogEndDistance, env.fogDensity);
}

void GlScenePass::Draw(const FrameData& f, int frame, const GlTargets& targets, const GlShadowPass& shadow,
                       GlResources& resources) {
  glBindFramebuffer(GL_FRAMEBUFFER, targets.drawFbo());
  glViewport(0, 0, targets.sceneWidth, targets.sceneHeight);
  const Color clear = f.hasCamera ? f.clearColor : Color::black();
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  // glClear leaves depth alone while the depth mask is off, so the mask goes on first.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!f.hasCamera) return;
  const RenderSettings& env = f.environment;
  // lightDirection is the way the light travels; the sky shader wants the way back to the sun.
  const Vector3 toSun = -f.lightDirection.normalized();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Faces wind clockwise seen from the front; the view's z flip keeps them
  // clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow.texture() ? shadow.texture() : resources.white());
  const int fogMode = FogModeOf(env);

  float normal[9];
  GLuint inUse = 0;
  auto draw = [&](const DrawItem& item) {
    GpuMesh* g = resources.Prepare(*item.mesh);
    LitProgram& p = Lit(LitKey(item.flags, f, fogMode));
    if (p.id != inUse) {
      glUseProgram(p.id);
      inUse = p.id;
    }
    // Must follow glUseProgram, because glUniform writes to the program in use.
    if (p.frame != frame) SetLitFrame(p, f, frame, shadow.size());
    // Reads the item's flags, not the key: the key drops the double-sided bit for emissive and
    // flat items, which still need culling off.
    if (item.flags & DrawItem::kDoubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glUniformMatrix4fv(p.u.model, 1, GL_FALSE, item.model.m);
    NormalMatrix(item.model, normal);
    glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, normal);
    glUniform4f(p.u.color, item.color.r, item.color.g, item.color.b, item.color.a);
    GlResources::Draw(*g);
  };
  glDisable(GL_BLEND);
  for (uint32_t index : f.opaqueOrder) draw(f.items[index]);

  // The sky behind everything, shaded only where no surface was drawn (it
  // lies on the far plane and the depth test keeps what is nearer).
  if (f.skybox) {
    // The sky's depth of 1 equals the cleared depth, so GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id);
    // Keeps the record true, so that the first transparent item switches back to its lit program.
    inUse = sky_.id;
    const SkyUniforms& u = sky_.u;
    glUniformMatrix4fv(u.inverseViewProjection, 1, GL_FALSE, f.viewProjection.Inverse().m);
    glUniform3f(u.cameraPosition, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
    SetColor3(u.top, env.skyTopColor);
    SetColor3(u.horizon, env.skyHorizonColor);
    SetColor3(u.ground, env.skyGroundColor);
    glUniform3f(u.sunDirection, toSun.x, toSun.y, toSun.z);
    const Color sun = f.hasLight ? f.lightColor : Color::black();
    SetColor3(u.sunColor, sun);
    // The core profile wants a vertex array bound even though the sky's vertices come from
    // gl_VertexID.
    glBindVertexArray(resources.emptyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }
  // See-through surfaces over the opaque world, without hiding each other.
  glEnable(GL_BLEND);
  // Alpha uses its own source factor so that covered pixels stay covered: alpha 0.25 over 1 gives
  // 0.25 + 0.75 = 1, where GL_SRC_ALPHA would give 0.81.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : f.items)
    if ((item.flags & DrawItem::kVisible) && (item.flags & DrawItem::kTransparent)) draw(item);
  // Switched back on so that a later depth clear takes effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  CheckGl("scene pass");
}

}  // namespace render_gl
