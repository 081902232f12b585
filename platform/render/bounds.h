#pragma once
// Bounds: an axis-aligned box given by its centre and half-size, in the
// units of the space it is expressed in.

#include <algorithm>

#include "platform/core/math.h"

namespace engine {

struct Bounds {
  Vector3 center{0};
  Vector3 extents{0};  // half the size on each axis

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }

  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(Vector3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  bool Contains(Vector3 p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  // The box around this one after `m` (rotation, scale, translation).
  Bounds Transformed(const Matrix4& m) const {
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e{0};
    for (int axis = 0; axis < 3; ++axis)
      e += glm::abs(Vector3(m[axis])) * extents[axis];
    return {c, e};
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
