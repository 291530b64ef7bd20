/*
 * Holds two process-wide tables for the 32 layers, their names and one 32-bit collision row per
 * layer, and serves lookups and edits on them. Both tables are built on first use and then changed
 * in place. Edits to the matrix go through Ignore or Reset, which also raise the revision counter,
 * so a reader can tell a stale copy by comparing numbers.
 */
#include "platform/physics/Layers.h"

#include <array>

#include "platform/core/Report.h"

namespace {
std::array<std::string, 32> BuiltInNames() {
  std::array<std::string, 32> n;
  n[Layers::Default] = "Default";
  n[Layers::RayTransparent] = "RayTransparent";
  n[Layers::ItemOfInterest] = "ItemOfInterest";
  n[Layers::GrabbedObject] = "GrabbedObject";
  n[Layers::Respawn] = "Respawn";
  n[Layers::Ground] = "Ground";
  return n;
}

std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = BuiltInNames();
  return names;
}

// Bit b of row a is set while layers a and b collide, so a fresh matrix is all ones.
std::array<uint32_t, 32>& Matrix() {
  static std::array<uint32_t, 32> rows = [] {
    std::array<uint32_t, 32> r;
    r.fill(~0u);
    return r;
  }();
  return rows;
}
uint32_t revision = 1;

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
  // Unnamed layers hold empty strings; without this test an empty name would match the first of
  // them, layer 1 in the built-in table.
  if (layerName.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < 32; ++i)
    if (names[i] == layerName) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) { return ValidLayer(layer) ? Names()[layer] : std::string(); }

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  uint32_t mask = 0;
  for (std::string_view name : layerNames) {
    int layer = NameToLayer(name);
    // The -1 of an unknown name must not reach Bit, which would wrap it to layer 31.
    if (layer >= 0) mask |= Bit(layer);
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (!ValidLayer(layer)) {
    Report::Error({"LayerMask.SetLayerName"}, "layer", std::to_string(layer) + " is outside 0..31");
    return;
  }
  Names()[layer] = std::move(name);
}

void LayerMask::ResetLayerNames() { Names() = BuiltInNames(); }

namespace LayerCollision {
void Ignore(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Report::Error({"Physics.IgnoreLayerCollision"}, "layers",
                  std::to_string(a) + " and " + std::to_string(b) + " must be within 0..31");
    return;
  }
  auto& m = Matrix();
  if (ignore) {
    // Both rows change together to keep the matrix symmetric: Ignore(8, 11, true) clears bit 11 of
    // row 8 and bit 8 of row 11.
    m[a] &= ~LayerMask::Bit(b);
    m[b] &= ~LayerMask::Bit(a);
  } else {
    m[a] |= LayerMask::Bit(b);
    m[b] |= LayerMask::Bit(a);
  }
  ++revision;
}

bool IsIgnored(int a, int b) {
  // A number out of range counts as not ignored here, although MaskOf gives it an empty row.
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (Matrix()[a] & LayerMask::Bit(b)) == 0;
}

uint32_t MaskOf(int layer) { return ValidLayer(layer) ? Matrix()[layer] : 0u; }

void Reset() {
  Matrix().fill(~0u);
  ++revision;
}

uint32_t Revision() { return revision; }
}  // namespace LayerCollision
