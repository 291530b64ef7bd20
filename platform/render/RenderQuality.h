#pragma once
// How much the GPU is asked to do per frame. High is the full look
// (multisampled edges, a fine shadow map, ambient occlusion on by default);
// Low keeps the same scene, lighting, shadows and UI but drops multisampling,
// filters shadows with one tap instead of nine and starts with ambient occlusion off, for
// weak GPUs. The render scale draws the 3D scene (its shadows, occlusion and
// particles too) at a share of the window's width and height and scales it
// up to the window; the 2D layer is always drawn at full resolution. The app
// picks both from measured frame times (QualityGovernor) and keeps them in
// the preferences store.
namespace RenderQuality {
enum Level : int { kLow = 0, kHigh = 1 };

Level level();
void SetLevel(Level level);
// An integer read back from storage: anything but kLow or kHigh is kHigh.
Level FromInt(int value);

// Multisampled scene target (4 samples where the GPU offers them).
bool multisampling();
// Ambient occlusion's default on a camera that has the effect.
bool ambientOcclusionByDefault();
// The shadow map's size for a width x height view: the power of two at or
// above twice the view's longer side, 512 to 2048 texels (the same at both
// levels: a coarser map shows as jagged shadow edges).
int ShadowMapSize(int width, int height);

// The render scale in percent of the window's sides, kMinScalePercent to 100
// (100: the scene is drawn at the window's own resolution). Below half the
// window's resolution the truck's controls and the goals' small parts
// (screws, gems) blur past reading.
constexpr int kMinScalePercent = 50;
int scalePercent();
// Clamped to kMinScalePercent ... 100.
void SetScalePercent(int percent);
// A side of the scene for a window side at a scale: rounded, at least 1.
int ScaledSide(int side, int percent);
}  // namespace RenderQuality
