/*
 * Translates layer names, indices and masks through the PhysicsLayers table.
 */
#include "platform/physics/layer_mask.h"

#include "platform/core/log.h"
#include "platform/physics/physics_layers.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return PhysicsLayers::Find(name); }

const std::string& LayerMask::LayerToName(int layer) {
  // Static, so the returned reference outlives the call.
  static const std::string empty;
  if (layer < 0 || layer >= PhysicsLayers::kCount) return empty;
  return PhysicsLayers::names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view name : names) {
    const int layer = PhysicsLayers::Find(name);
    if (layer < 0) {
      Debug::LogError("LayerMask.GetMask: no layer is named \"" + std::string(name) + "\"");
      continue;
    }
    // Names on layers 2 and 4 give 4 | 16 = 20; the unsigned shift also covers bit 31.
    mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

}  // namespace engine
