#pragma once
// The render hook of the frame loop: gathers the enabled camera, light,
// mesh renderers, particle systems and UI painters into a FrameData and
// hands it to the active backend. Headless runs build nothing (there is
// nothing to draw); BuildFrame can still be called to inspect the list.
#include <utility>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/render/FrameData.h"

class Camera;

class RenderSystem : public EngineModule {
 public:
  // Makes sure the frame loop has the render hook (cameras call it when
  // enabled; the app calls it at start-up so UI-only scenes draw too).
  static RenderSystem& Install();

  void OnRender() override;
  // Has the window build, behind the load, every shader the scene's frames
  // can need: its lighting, the current quality, items of any kind
  // (RenderBackend::Prewarm).
  void OnSceneLoaded(int buildIndex) override;

  // Fills frame() for a width x height target, with no GPU work.
  void BuildFrame(int width, int height);
  const FrameData& frame() const { return frame_; }

  // The shadow map's view of the world for a camera and a light direction:
  // an orthographic box around the part of the view within shadowDistance,
  // snapped to shadow-map texels so shadows do not shimmer as the camera moves.
  static Matrix4x4 ShadowMatrix(const Camera& camera, const Vector3& lightDirection, float shadowDistance,
                                int shadowMapSize);
  // The largest shadow map (the size a 1080x1920 view gets at high quality).
  static constexpr int kShadowMapSize = 2048;

 private:
  void GatherMeshes();
  void GatherParticles(const Camera* camera);
  void SortOpaque();
  void HashShadowCasters();
  FrameData frame_;
  std::vector<std::pair<float, uint32_t>> sortScratch_;
};
