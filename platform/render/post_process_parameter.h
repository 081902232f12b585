#pragma once
// ParameterOverride<T>: one parameter of a post-processing effect: a value
// and whether this profile overrides it. A volume hands on only the
// parameters it overrides; the others keep the value of lower volumes or
// the effect's default. In data files a parameter is a record:
//
//   "saturation": {"value": -100, "overrideState": true}
//
// Blending towards a volume of weight t (0..1): floats, colours and vectors
// move t of the way to the volume's value; bools and ints take it once t is
// above 0.

#include "platform/core/math.h"

namespace engine {

template <class T>
struct ParameterOverride {
  T value{};
  bool overrideState = false;

  ParameterOverride() = default;
  ParameterOverride(T v) : value(v) {}  // NOLINT: a default, not overridden

  // Sets the value and marks it overridden.
  void Override(T v) {
    value = v;
    overrideState = true;
  }
  operator T() const { return value; }  // NOLINT: reads as its value
};

using FloatParameter = ParameterOverride<float>;
using IntParameter = ParameterOverride<int>;
using BoolParameter = ParameterOverride<bool>;
using ColorParameter = ParameterOverride<Color>;
using Vector2Parameter = ParameterOverride<Vector2>;

}  // namespace engine
