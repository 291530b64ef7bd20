#pragma once
// The 32 object layers: names, masks, and the layer collision matrix that
// decides which layers touch (and which trigger volumes see which colliders).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// A 32-bit set of layers. Converts to and from a plain mask value.
struct LayerMask {
  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(uint32_t mask) : value(mask) {}  // NOLINT: masks are written as plain numbers
  constexpr operator uint32_t() const { return value; }

  // Layer number of a name, or -1 when no layer has that name.
  static int NameToLayer(std::string_view layerName);
  // Name of a layer; empty for an unnamed layer or a number outside 0..31.
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names are skipped.
  static uint32_t GetMask(std::initializer_list<std::string_view> layerNames);
  // Bit of one layer (layer taken mod 32, as the game's layer tests do).
  static constexpr uint32_t Bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

  // Names the content gives to its own layers (8..31). Built-in names can be
  // changed too; an empty name clears one.
  static void SetLayerName(int layer, std::string name);
  // Back to the built-in names.
  static void ResetLayerNames();
};

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int RayTransparent = 2;
inline constexpr int ItemOfInterest = 8;
inline constexpr int GrabbedObject = 9;
inline constexpr int Respawn = 10;
inline constexpr int Ground = 11;
}  // namespace Layers

// The symmetric layer collision matrix: which layer pairs generate contacts
// and trigger reports. Everything collides until the content says otherwise.
namespace LayerCollision {
void Ignore(int layerA, int layerB, bool ignore = true);
bool IsIgnored(int layerA, int layerB);
// The row of a layer: the mask of the layers it collides with.
uint32_t MaskOf(int layer);
// Every layer collides with every layer again.
void Reset();
// Bumped on every change, so the physics world knows to refresh its filters.
uint32_t Revision();
}  // namespace LayerCollision
