#pragma once
// Which first draws are done, and which wait: a program's first draw is
// where a driver compiles it, so the backend does each once, into a single
// pixel, before the frames that need it (RenderBackend::Prewarm). A piece is
// a pass, or an item's lit variant, in the lighting and quality it is drawn
// with. Private to the OpenGL backend.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/FrameData.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

namespace render_gl {

struct WarmPiece {
  enum Part : uint8_t { kUi, kShadowMap, kSky, kOcclusion, kParticles, kLit };
  Part part = kUi;
  uint8_t itemFlags = 0;
  RenderSettings environment;
  bool light = false, shadows = false, softShadows = false, multisample = false;
};

class GlPrewarm {
 public:
  GlPrewarm();
  // Queues the first draws a frame like this one needs and no frame has
  // done: the 2D layer, the shadow map, particles and ambient occlusion
  // (which the player may switch on at any time) once; the sky once per
  // target; and the lit variants of its visible items' kinds, or of every
  // kind (opaque and see-through) where everyKind is set. A frame without a
  // camera needs only the 2D layer.
  void Queue(const FrameData& like, bool everyKind);
  // Whether a frame with this lighting and quality is new (no piece drew
  // its kinds yet): it then queues every kind.
  bool IsNew(const FrameData& f) const;

  bool pending() const { return next_ < queue_.size(); }
  // The next waiting piece, taken off the queue.
  WarmPiece Take();
  // The frame that draws a piece into the pixel at the origin of a w x h
  // target (identity matrices; the shadow map of mapSize texels).
  FrameData FrameFor(const WarmPiece& piece, int w, int h, int mapSize);

 private:
  // First draws done or waiting in queue_: lit variants by slot (LitDrawSlot),
  // passes by Part (the sky, whose target follows the quality, by
  // kSky + multisample).
  std::vector<bool> litWarm_;
  uint32_t passesWarm_ = 0;
  std::vector<WarmPiece> queue_;
  size_t next_ = 0;
  Mesh mesh_;  // one triangle each way round
};

}  // namespace render_gl
