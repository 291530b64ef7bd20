/*
 * Declares each shader stage as a constant pointer to constant text; extern makes these
 * declarations only, so all sources that include the header share one copy of each string.
 */
#pragma once
// GLSL 3.30 sources of the OpenGL backend's passes.
namespace GlShaders {
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSsaoFragment;
extern const char* const kBlurFragment;
extern const char* const kAoCompositeFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
}  // namespace GlShaders
