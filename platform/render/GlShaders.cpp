/*
 * Holds the GLSL 3.30 sources of the renderer as plain strings, to be compiled elsewhere. The lit
 * and UI fragment sources test macros such as LIGHT, FOG_MODE and UI_KIND that the text does not
 * define; they must be added when a program is built, after the #version line, which GLSL wants
 * first. The occlusion sources form a chain: one estimates it from depth, one blurs it along an
 * axis, one upsamples it. Uniforms are looked up by name and attributes have fixed locations, so
 * renaming or renumbering either means changing the C++ side too.
 */
#include "platform/render/GlShaders.h"

namespace GlShaders {

// Hands the fragment shader a world position, which it uses for fog distance, the shadow lookup
// and face normals taken from screen derivatives. The normal is not normalised here, since
// interpolation would change its length again; the fragment shader does it per pixel. A zero
// normal, uploaded for meshes without normals, stays zero through uNormalMatrix, and that is how
// the fragment shader knows to use the face normal. Locations 0 and 1 must match the interleaved
// layout set up in GlResources::Prepare.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";

// Sun with a filtered shadow map, hemisphere sky light, distance fog.
// Compiled once per combination of the item's kind and the frame's lighting
// (see the defines below), so each pixel runs only the code it needs: a
// software rasteriser shades every branch that a pixel could take.
//   EMISSIVE, FLAT, DOUBLE_SIDED, RECEIVES: the item (0 or 1);
//   LIGHT, SHADOWS: the frame has a sun, and a shadow map for this item;
//   SHADOW_TAPS: 9 (high quality) or 1 (low: one tap, filtered 2x2 in hardware);
//   FOG_MODE: 0 off, 1 linear, 2 exp, 3 exp2.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uShadowStrength;
uniform mat4 uLightViewProjection;
uniform float uShadowTexelWorld;
uniform sampler2DShadow uShadowMap;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
out vec4 fragColor;

#if LIGHT && SHADOWS
float ShadowFactor(vec3 n, float ndl) {
  // Offset along the normal by about a texel: no acne on lit faces.
  vec3 p = vWorld + n * uShadowTexelWorld * (1.5 + 2.0 * (1.0 - ndl));
  vec4 ls = uLightViewProjection * vec4(p, 1.0);
  vec3 c = ls.xyz / ls.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float z = c.z - 0.0004;
#if SHADOW_TAPS == 1
  // One tap, compared and filtered 2x2 by the texture unit: a narrower soft
  // edge, a quarter of the four taps' work on a software rasteriser.
  return texture(uShadowMap, vec3(c.xy, z));
#else
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) sum += texture(uShadowMap, vec3(c.xy + vec2(x, y) * texel, z));
  return sum / 9.0;
#endif
}
#endif

void main() {
  vec3 toCamera = uCameraPosition - vWorld;
  vec3 albedo = uColor.rgb;
  vec3 color;
#if EMISSIVE
  color = albedo;
#else
  vec3 n;
#if FLAT
  n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, toCamera) < 0.0) n = -n;
#else
  n = length(vNormal) > 1e-5 ? normalize(vNormal) : normalize(cross(dFdx(vWorld), dFdy(vWorld)));
#if DOUBLE_SIDED
  if (!gl_FrontFacing) n = -n;
#endif
#endif
  vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
  vec3 direct = vec3(0.0);
#if LIGHT
  float ndl = max(dot(n, -uLightDirection), 0.0);
  float shadow = 1.0;
#if SHADOWS
  if (ndl > 0.0) shadow = mix(1.0, ShadowFactor(n, ndl), uShadowStrength);
#endif
  direct = uLightColor * ndl * shadow;
#endif
  color = albedo * (ambient + direct);
#endif
#if FOG_MODE != 0
  float d = length(toCamera);
#if FOG_MODE == 1
  float f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
#elif FOG_MODE == 2
  float f = exp(-uFogParams.z * d);
#else
  float f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
#endif
  color = mix(uFogColor, color, f);
#endif
  fragColor = vec4(color, uColor.a);
}
)";

// Places a vertex as the lit vertex shader does, but GlShadowPass puts the light's matrix into
// uViewProjection. The lit fragment shader later sends its world position through the same light
// matrix and compares depths, so a change to the transform here has to be made there too. Clip
// depth 0 is stored as 0.5, which is why that shader applies * 0.5 + 0.5 before comparing. The
// normal at location 1 is not declared and is simply ignored, so the meshes' usual vertex arrays
// work unchanged.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle covering the screen; no vertex buffer needed.
const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The same triangle on the far plane (depth 1), so the sky is drawn after
// the world and shaded only where nothing nearer was drawn.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Turns each pixel into a view ray by unprojecting its point on the far plane and subtracting the
// camera position. Both gradients start at uHorizon when dir.y is 0, so they meet without a seam.
// Upwards the exponent 0.55 climbs fast: dir.y 0.25 is already about 0.47 of the way to uTop.
// Downwards uGround is reached in full at dir.y -0.25. The sun is a narrow lobe plus a wide glow,
// adding 0.72 of uSunColor at its centre; 5 degrees away the narrow one has dropped to about a
// tenth. uSunDirection must have unit length.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vUv;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  vec3 c;
  if (dir.y >= 0.0) c = mix(uHorizon, uTop, pow(dir.y, 0.55));
  else c = mix(uHorizon, uGround, pow(min(-dir.y * 4.0, 1.0), 0.7));
  float sun = max(dot(dir, uSunDirection), 0.0);
  c += uSunColor * (pow(sun, 600.0) * 0.6 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(c, 1.0);
}
)";

// Ambient occlusion from the depth buffer alone: view positions are rebuilt
// from depth, normals from neighbouring depths.
const char* const kSsaoFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uDepth;
uniform mat4 uProjection;
uniform mat4 uInverseProjection;
uniform vec2 uTexel;  // one full-resolution pixel
uniform float uRadius;
uniform float uIntensity;
uniform vec3 uKernel[16];
out vec4 fragColor;

vec3 ViewPosition(vec2 uv) {
  float d = texture(uDepth, uv).r;
  vec4 p = uInverseProjection * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
  return p.xyz / p.w;
}

float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

// Depth is read at texel centres, so positions are rebuilt there too: at
// grazing angles half a texel of mismatch would put points below their own
// surface.
vec2 Snap(vec2 uv) { return (floor(uv / uTexel) + 0.5) * uTexel; }

void main() {
  vec2 uv = Snap(vUv);
  float depth = texture(uDepth, uv).r;
  if (depth >= 1.0) { fragColor = vec4(1.0); return; }
  vec3 p = ViewPosition(uv);
  vec3 r = ViewPosition(uv + vec2(uTexel.x, 0.0)) - p;
  vec3 l = p - ViewPosition(uv - vec2(uTexel.x, 0.0));
  vec3 u = ViewPosition(uv + vec2(0.0, uTexel.y)) - p;
  vec3 d = p - ViewPosition(uv - vec2(0.0, uTexel.y));
  vec3 dx = abs(r.z) < abs(l.z) ? r : l;
  vec3 dy = abs(u.z) < abs(d.z) ? u : d;
  vec3 n = normalize(cross(dx, dy));
  float a = Hash(gl_FragCoord.xy) * 6.2831853;
  vec3 rv = vec3(cos(a), sin(a), 0.0);
  vec3 t = normalize(rv - n * dot(rv, n) + vec3(1e-4, 0.0, 0.0));
  mat3 tbn = mat3(t, cross(n, t), n);
  // Allowance for the depth a texel spans here (grazing surfaces span much).
  float slack = 0.03 * uRadius + 0.5 * max(abs(dx.z), abs(dy.z));
  float occlusion = 0.0;
  for (int i = 0; i < 16; ++i) {
    vec3 s = p + tbn * uKernel[i] * uRadius;
    vec4 o = uProjection * vec4(s, 1.0);
    vec2 suv = o.xy / o.w * 0.5 + 0.5;
    if (suv.x < 0.0 || suv.x > 1.0 || suv.y < 0.0 || suv.y > 1.0) continue;
    vec2 cuv = Snap(suv);
    float sz = ViewPosition(cuv).z;
    float range = smoothstep(0.0, 1.0, uRadius / max(abs(p.z - sz), 1e-4));
    occlusion += (sz >= s.z + slack ? 1.0 : 0.0) * range;
  }
  float ao = clamp(1.0 - 2.0 * occlusion / 16.0 * uIntensity, 0.0, 1.0);
  fragColor = vec4(ao, ao, ao, 1.0);
}
)";

// Depth-aware blur along one axis, so occlusion does not bleed over edges.
const char* const kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler2D uDepth;
uniform vec2 uStep;
uniform mat4 uInverseProjection;
out vec4 fragColor;
float ViewZ(vec2 uv) {
  vec4 p = uInverseProjection * vec4(uv * 2.0 - 1.0, texture(uDepth, uv).r * 2.0 - 1.0, 1.0);
  return p.z / p.w;
}
void main() {
  float z0 = ViewZ(vUv);
  float sum = 0.0, weight = 0.0;
  for (int i = -3; i <= 3; ++i) {
    vec2 uv = vUv + uStep * float(i);
    float w = exp(-float(i * i) / 8.0) * exp(-abs(ViewZ(uv) - z0) * 4.0);
    sum += texture(uSource, uv).r * w;
    weight += w;
  }
  float ao = sum / max(weight, 1e-4);
  fragColor = vec4(ao, ao, ao, 1.0);
}
)";

// Upsamples the half-resolution occlusion with weights that prefer texels at
// this pixel's depth, so an object's edge takes no shade from what lies
// behind it.
const char* const kAoCompositeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uAo;
uniform sampler2D uDepth;
uniform vec2 uAoSize;
uniform vec2 uTexel;  // one full-resolution pixel
uniform mat4 uInverseProjection;
out vec4 fragColor;
float ViewZ(vec2 uv) {
  vec4 p = uInverseProjection * vec4(uv * 2.0 - 1.0, texture(uDepth, uv).r * 2.0 - 1.0, 1.0);
  return p.z / p.w;
}
void main() {
  if (texture(uDepth, vUv).r >= 1.0) { fragColor = vec4(1.0); return; }
  float z0 = ViewZ(vUv);
  vec2 p = vUv * uAoSize - 0.5;
  vec2 base = floor(p);
  vec2 f = p - base;
  float sum = 0.0, weight = 0.0;
  for (int j = 0; j <= 1; ++j) {
    for (int i = 0; i <= 1; ++i) {
      vec2 cuv = (base + vec2(i, j) + 0.5) / uAoSize;
      // The full-resolution texel the occlusion pass read for this texel.
      vec2 suv = (floor(cuv / uTexel) + 0.5) * uTexel;
      float d = abs(ViewZ(suv) - z0) / max(abs(z0), 1e-3);
      float bilinear = (i == 0 ? 1.0 - f.x : f.x) * (j == 0 ? 1.0 - f.y : f.y);
      float w = (bilinear + 1e-3) * exp(-d * 60.0);
      sum += texture(uAo, cuv).r * w;
      weight += w;
    }
  }
  float ao = weight > 1e-6 ? sum / weight : texture(uAo, vUv).r;
  fragColor = vec4(ao, ao, ao, 1.0);
}
)";

// Takes positions already in world space, so there is no model matrix and particles from different
// places can share one draw. Each vertex brings its own colour, interpolated over the primitive.
// Location 1 is a four-part colour here but the normal in mesh vertex arrays, so particles need a
// vertex array of their own; a mesh's array would show its normals as colours.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Writes the interpolated colour as it is, with no light, fog or texture. Alpha is not multiplied
// into the colour, so the blend state of the drawing code decides how it shows. Halfway between a
// vertex with alpha 1 and one with alpha 0 the result is 0.5. Nothing is discarded, so even a
// fully clear pixel writes depth if the depth mask is on.
const char* const kParticleFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Maps pixels to clip space with y upwards: on an 800 by 600 screen, (400, 150) becomes (0, -0.5).
// aShape.x packs the shape in its low four bits, and 16 or more adds the image: 18 is shape 2,
// textured. aShape.y is a corner radius in pixels for shape 1 and a ring width, as a fraction of
// the radius, for shape 3. aRadial holds a centre in aLocal units, a start angle and a signed
// sweep in radians, where 0 means no radial fill. Flat outputs come from one vertex of each
// triangle, so all its corners must carry equal values.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aSize;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec2 aShape;  // kind, parameter
layout(location = 6) in vec4 aRadial;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vSize;
out vec4 vColor;
flat out vec2 vShape;
flat out vec4 vRadial;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vSize = aSize;
  vColor = aColor;
  vShape = aShape;
  vRadial = aRadial;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are measured in pixels, so edges stay one pixel soft at any size.
// Compiled in four kinds, each quad drawn by the lightest that covers it
// (a software rasteriser shades every branch a pixel could take):
//   UI_KIND 0 plain fills; 1 text; 2 untextured shapes without a radial
//   fill; 3 everything (textures, radial fills).
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vSize;
in vec4 vColor;
flat in vec2 vShape;
flat in vec4 vRadial;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float TextCover() {
  float d = texture(uAtlas, vUv).r;
  float aa = max(fwidth(d) * 0.7, 1e-3);
  return smoothstep(0.5 - aa, 0.5 + aa, d);
}

float ShapeCover(int shape) {
  float cover = 1.0;
  if (shape == 1) {
    vec2 p = (vLocal - 0.5) * vSize;
    float r = clamp(vShape.y, 0.0, 0.5 * min(vSize.x, vSize.y));
    float d = RoundedBox(p, 0.5 * vSize, r);
    cover = clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
  } else if (shape >= 2) {
    float len = length(vLocal * 2.0 - 1.0);
    float aa = max(fwidth(len), 1e-4);
    float inside = clamp((1.0 - len) / aa + 0.5, 0.0, 1.0);
    if (shape == 2) cover = inside;
    else if (shape == 3) cover = inside * clamp((len - (1.0 - vShape.y)) / aa + 0.5, 0.0, 1.0);
    else cover = 1.0 - inside;
  }
  return cover;
}

void main() {
#if UI_KIND == 0
  fragColor = vColor;
#else
  int kind = int(vShape.x + 0.5);
  int shape = kind & 15;
  vec4 c = vColor;
#if UI_KIND == 1
  c.a *= TextCover();
#elif UI_KIND == 2
  c.a *= ShapeCover(shape);
#else
  if (shape == 5) {
    c.a *= TextCover();
  } else {
    if (kind >= 16) c *= texture(uImage, vUv);
    c.a *= ShapeCover(shape);
    if (vRadial.w != 0.0) {
      vec2 d = vLocal - vRadial.xy;
      float a = atan(d.y, d.x);
      float rel = vRadial.w > 0.0 ? vRadial.z - a : a - vRadial.z;
      rel = mod(rel, 6.2831853);
      if (rel > abs(vRadial.w)) discard;
    }
  }
#endif
  if (c.a <= 0.0) discard;
  fragColor = c;
#endif
}
)";

}  // namespace GlShaders
