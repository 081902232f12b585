#pragma once
// LayerMask: a set of physics layers as a 32-bit mask (bit n = layer n), with
// lookups between layer names and indices (names from PhysicsLayers).

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}
  constexpr operator int() const { return value; }

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(value) >> layer & 1u) != 0;
  }

  // Index of the layer named `name`, or -1 when there is none.
  static int NameToLayer(std::string_view name);
  // Name of `layer`; empty for an unnamed layer or an index outside 0..31.
  static const std::string& LayerToName(int layer);
  // Mask of the named layers. A name no layer has is left out with one error
  // line naming it.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
