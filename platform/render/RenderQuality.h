#pragma once
// How much the GPU is asked to do per frame. High is the full look
// (multisampled edges, a fine shadow map, ambient occlusion on by default);
// Low keeps the same scene, lighting, shadows and UI but drops multisampling,
// halves the shadow map's resolution and starts with ambient occlusion off,
// for weak GPUs. The app picks the level from measured frame times and keeps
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
// The shadow map's size for a width x height view: a power of two that grows
// with the view (twice the view's longer side at High, once at Low),
// 512 to 2048 texels.
int ShadowMapSize(int width, int height);
}  // namespace RenderQuality
