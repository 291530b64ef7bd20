#pragma once
// How much the GPU is asked to do per frame. High is the full look
// (multisampled edges, a fine shadow map, ambient occlusion on by default);
// Low keeps the same scene, lighting, shadows and UI but drops multisampling,
// filters shadows with fewer taps and starts with ambient occlusion off, for
// weak GPUs. The app picks the level from measured frame times and keeps
// it in the preferences store.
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
}  // namespace RenderQuality
