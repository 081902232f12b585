#pragma once
// Fast type tests of components for the canvas system's per-frame walks
// (internal to platform/ui). The answer is cached per component type (by
// its ComponentType slot), so only components of the asked-for kind pay for
// a dynamic_cast, once per call, and the rest cost a table read.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/transform.h"

namespace engine::ui_detail {

// `c` as a T (a class or an interface), or nullptr.
template <class T>
T* As(Component* c) {
  static std::vector<std::int8_t> known;  // per type slot: 0 unknown, 1 is a T, -1 is not
  const auto slot = static_cast<std::size_t>(c->type().slot);
  if (slot >= known.size()) known.resize(slot + 1, 0);
  if (known[slot] < 0) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>) {
    // Components derive from Component without virtual bases: a known
    // yes needs no run-time check.
    if (known[slot] > 0) return static_cast<T*>(c);
  }
  T* t = dynamic_cast<T*>(c);
  known[slot] = t ? 1 : -1;
  return t;
}

template <class T>
const T* As(const Component* c) {
  return As<T>(const_cast<Component*>(c));
}

}  // namespace engine::ui_detail
