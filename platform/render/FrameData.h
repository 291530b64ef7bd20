#pragma once
// Everything one frame draws, built on the CPU by RenderSystem (no GPU
// needed, so it is benchmarked and tested headless) and handed to the
// backend. Vectors keep their memory from frame to frame.
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UIDrawList.h"

class Mesh;

struct DrawItem {
  enum Flags : uint8_t {
    kEmissive = 1,
    kFlat = 2,
    kDoubleSided = 4,
    kCastShadows = 8,
    kReceiveShadows = 16,
    kVisible = 32,  // inside the camera's view (else drawn into the shadow map only)
    kTransparent = 64,
  };
  const Mesh* mesh = nullptr;
  Matrix4x4 model;
  Color color;
  uint8_t flags = 0;
};

struct ParticleVertex {
  float x, y, z;
  uint32_t color;  // RGBA8
};

struct FrameData {
  int width = 0, height = 0;  // pixels

  bool hasCamera = false;
  Matrix4x4 view, projection, viewProjection;
  Vector3 cameraPosition;
  bool skybox = true;
  Color clearColor;

  bool hasLight = false;
  Vector3 lightDirection{0, -1, 0};  // the way the light travels
  Color lightColor;                  // times intensity
  bool shadows = false;
  float shadowStrength = 0.0f;
  Matrix4x4 lightViewProjection;
  int shadowMapSize = 2048;  // texels a side, sized to the view
  // Changes whenever what the shadow map shows changes (its view, its size,
  // a caster's mesh or pose): a backend keeps the map it drew while it stays.
  uint64_t shadowKey = 0;

  bool multisample = true;  // the quality setting's anti-aliasing
  bool softShadows = true;  // nine filtered shadow taps, else one
  // The 3D scene is drawn at this percent of the target's width and height
  // (RenderQuality::ScaledSide) and scaled up; the 2D layer at full size.
  int scalePercent = 100;

  RenderSettings environment;

  bool ambientOcclusion = false;
  float aoIntensity = 1.0f, aoRadius = 0.6f;

  std::vector<DrawItem> items;
  // Indices of the visible opaque items, nearest first (so the depth test
  // rejects hidden surfaces before they are shaded).
  std::vector<uint32_t> opaqueOrder;
  std::vector<ParticleVertex> particles;  // triangles, three vertices each
  UIDrawList ui;
};
