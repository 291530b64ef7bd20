#pragma once
// The scene: lit meshes nearest first, then the sky where nothing was drawn
// (it lies on the far plane), then see-through surfaces over the opaque
// world. The lit shader has one program per variant (LitKey), built when
// first needed. Private to the OpenGL backend.
#include <vector>

#include "platform/render/GlCommon.h"

struct FrameData;
struct RenderSettings;

namespace render_gl {

class GlResources;
class GlShadowPass;
class GlTargets;

// The lit variant an item needs in this frame: bit 0 emissive, 1 flat,
// 2 double sided, 3 a sun, 4 shadows on this item, 5 one shadow tap,
// 6-7 the fog mode. Bits that make no difference are left 0.
constexpr int kLitVariants = 256;
int LitKey(int itemFlags, const FrameData& f, int fogMode);
// 0 no fog, 1 linear, 2 exponential, 3 exponential squared.
int FogModeOf(const RenderSettings& env);

class GlScenePass {
 public:
  void Init(ProgramBuilder& programs);
  void Destroy();
  // Clears the scene target and draws f's scene into it; frame numbers the
  // frame (the lit programs' shared values are set once a frame each).
  void Draw(const FrameData& f, int frame, const GlTargets& targets, const GlShadowPass& shadow,
            GlResources& resources);
  // Every lit program sets its shared values again at its next draw.
  void ForgetFrame();

 private:
  struct LitUniforms {
    GLint model = -1, normalMatrix = -1, color = -1, viewProjection = -1, cameraPosition = -1, lightDirection = -1,
          lightColor = -1, shadowStrength = -1, lightViewProjection = -1, shadowTexelWorld = -1, shadowMap = -1,
          ambientSky = -1, ambientEquator = -1, ambientGround = -1, fogColor = -1, fogParams = -1;
  };
  struct LitProgram : GlProgram<LitUniforms> {
    int frame = -1;  // the frame whose values its per-frame uniforms hold
  };
  struct SkyUniforms {
    GLint inverseViewProjection = -1, cameraPosition = -1, top = -1, horizon = -1, ground = -1, sunDirection = -1,
          sunColor = -1;
  };

  LitProgram& Lit(int key);
  void SetLitFrame(LitProgram& p, const FrameData& f, int frame, int shadowMapSize);

  ProgramBuilder* programs_ = nullptr;
  std::vector<LitProgram> lits_ = std::vector<LitProgram>(kLitVariants);  // built when first needed
  GlProgram<SkyUniforms> sky_;
};

}  // namespace render_gl
