/*
 * Keeps track of which passes and lit variants have had a first draw, and makes tiny frames that
 * trigger the rest. Queue compares a sample frame with the warm flags and appends a piece for each
 * gap; the caller then loops on pending, Take and FrameFor, and draws the result. A piece counts
 * as warm once queued, so a piece that is taken must also be drawn.
 */
#include "platform/render/GlPrewarm.h"

#include "platform/render/GlScenePass.h"

namespace render_gl {
namespace {

// An item's lit variant drawn into a target, opaque or see-through: the
// state a driver compiles a program for on its first draw.
constexpr int kLitDraws = kLitVariants * 4;
// Each lit key owns four slots: key * 4, plus 2 if transparent, plus 1 if multisampled. Key 5,
// transparent and multisampled, lands on 5 * 4 + 2 + 1 = 23.
int LitDrawSlot(uint8_t itemFlags, const FrameData& f, int fogMode) {
  return (LitKey(itemFlags, f, fogMode) * 2 + (itemFlags & DrawItem::kTransparent ? 1 : 0)) * 2 +
         (f.multisample ? 1 : 0);
}

}  // namespace

GlPrewarm::GlPrewarm() : litWarm_(kLitDraws) {}

bool GlPrewarm::IsNew(const FrameData& f) const {
  // One flat, opaque, shadow-receiving slot stands for the whole lighting setup. Queue with
  // everyKind marks that slot, so the answer turns false from then on.
  const size_t probe =
      static_cast<size_t>(LitDrawSlot(DrawItem::kFlat | DrawItem::kReceiveShadows, f, FogModeOf(f.environment)));
  return !litWarm_[probe];
}

void GlPrewarm::Queue(const FrameData& like, bool everyKind) {
  auto pass = [&](WarmPiece::Part part, int bit) {
    // The bit is set at queueing time, so repeated calls before the piece is drawn add no
    // duplicates.
    if (passesWarm_ & (1u << bit)) return;
    passesWarm_ |= 1u << bit;
    WarmPiece piece;
    piece.part = part;
    piece.multisample = like.multisample;
    queue_.push_back(piece);
  };
  pass(WarmPiece::kUi, WarmPiece::kUi);
  if (!like.hasCamera) return;
  // Parts number 0 to 5, so adding 8 moves the multisampled sky from bit 2 to bit 10, clear of the
  // others.
  pass(WarmPiece::kSky, WarmPiece::kSky + (like.multisample ? 8 : 0));
  if (like.hasLight && like.shadows) pass(WarmPiece::kShadowMap, WarmPiece::kShadowMap);
  pass(WarmPiece::kParticles, WarmPiece::kParticles);
  pass(WarmPiece::kOcclusion, WarmPiece::kOcclusion);
  const int fogMode = FogModeOf(like.environment);
  auto lit = [&](uint8_t flags) {
    const size_t slot = static_cast<size_t>(LitDrawSlot(flags, like, fogMode));
    if (litWarm_[slot]) return;
    litWarm_[slot] = true;
    WarmPiece piece;
    piece.part = WarmPiece::kLit;
    // Drops flags such as kVisible that do not belong to the variant; FrameFor sets kVisible
    // again.
    piece.itemFlags = flags & (DrawItem::kEmissive | DrawItem::kFlat | DrawItem::kDoubleSided |
                               DrawItem::kReceiveShadows | DrawItem::kTransparent);
    piece.environment = like.environment;
    piece.light = like.hasLight;
    piece.shadows = like.hasLight && like.shadows;
    piece.softShadows = like.softShadows;
    piece.multisample = like.multisample;
    queue_.push_back(piece);
  };
  if (everyKind) {
    for (uint8_t see : {uint8_t{0}, uint8_t{DrawItem::kTransparent}})
      for (uint8_t kind :
           {uint8_t{DrawItem::kFlat}, uint8_t{DrawItem::kEmissive}, uint8_t{0}, uint8_t{DrawItem::kDoubleSided}}) {
        lit(kind | see | DrawItem::kReceiveShadows);
        if (kind != DrawItem::kEmissive) lit(kind | see);
      }
  }
  // Runs after everyKind as well, to catch flag mixes the list above lacks, such as flat and
  // double-sided together.
  for (const DrawItem& item : like.items)
    if (item.flags & DrawItem::kVisible) lit(item.flags);
}

WarmPiece GlPrewarm::Take() {
  // Call only while pending() is true, since the index is not checked. The cursor moves instead of
  // erasing from the front, and storage is reset once the last piece is out.
  WarmPiece piece = queue_[next_++];
  if (next_ == queue_.size()) {
    queue_.clear();
    next_ = 0;
  }
  return piece;
}

FrameData GlPrewarm::FrameFor(const WarmPiece& piece, int w, int h, int mapSize) {
  if (mesh_.vertexCount() == 0) {
    mesh_.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}});
    mesh_.SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh_.SetTriangles({0, 1, 2, 0, 2, 1});
  }
  FrameData f;  // identity matrices: the triangles cover the pixel at the origin
  f.width = w;
  f.height = h;
  f.hasCamera = piece.part != WarmPiece::kUi;
  f.skybox = piece.part == WarmPiece::kSky;
  f.environment = piece.environment;
  f.hasLight = piece.light;
  f.lightColor = Color::white();
  f.shadows = piece.part == WarmPiece::kShadowMap || (piece.part == WarmPiece::kLit && piece.shadows);
  f.shadowStrength = 1.0f;
  f.shadowMapSize = mapSize;
  f.multisample = piece.multisample;
  f.softShadows = piece.softShadows;
  f.ambientOcclusion = piece.part == WarmPiece::kOcclusion;
  DrawItem item;
  // The frame points at this object's own mesh, so it must not be used after the GlPrewarm is
  // gone.
  item.mesh = &mesh_;
  item.color = Color::white();
  switch (piece.part) {
    case WarmPiece::kUi: f.ui.AddShaderSamples(0, 0, 4); break;
    case WarmPiece::kParticles:
      f.particles = {{-1, -1, 0, 0xffffffffu}, {-1, 1, 0, 0xffffffffu}, {1, -1, 0, 0xffffffffu}};
      break;
    case WarmPiece::kShadowMap:
      item.flags = DrawItem::kCastShadows;
      f.items.push_back(item);
      break;
    case WarmPiece::kLit:
      item.flags = piece.itemFlags | DrawItem::kVisible;
      // Only opaque items are listed in opaqueOrder; the 0 is the index the item takes in f.items
      // just below.
      if (item.flags & DrawItem::kTransparent)
        item.color.a = 0.5f;
      else
        f.opaqueOrder.push_back(0);
      f.items.push_back(item);
      break;
    // The sky and occlusion pieces need no items; the switches set above select them.
    default: break;
  }
  return f;
}

}  // namespace render_gl
