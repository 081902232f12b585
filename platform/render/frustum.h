#pragma once
// Frustum: the six planes of a view-projection matrix (OpenGL clip space),
// for culling boxes against a camera's or a light's view. Conservative: a
// box that touches the frustum, or lies outside it only near a corner,
// counts as inside.

#include <array>

#include "platform/core/math.h"
#include "platform/render/bounds.h"

namespace engine {

class Frustum {
 public:
  explicit Frustum(const Matrix4& viewProjection);
  bool Intersects(const Bounds& box) const;

 private:
  std::array<Vector4, 6> _planes;  // normalised, normals pointing inwards
};

}  // namespace engine
