/*
 * Derives six inward planes from a matrix and rejects a box once it lies wholly behind one of
 * them.
 */
#include "platform/render/frustum.h"

namespace engine {

Frustum::Frustum(const Matrix4& m) {
  // Matrices are indexed column first, so a row gathers one element from each column. For the
  // identity, row 3 + row 0 is (1, 0, 0, 1), meaning x >= -1.
  auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  _planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (Vector4& plane : _planes) {
    const float length = glm::length(Vector3(plane));
    if (length > 0) plane /= length;
  }
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const Vector4& p : _planes) {
    const Vector3 n(p);
    // Reach of the box along the normal. For plane (1, 0, 0, 1), centre x -1.5 and extent 0.25
    // give -0.25, outside; extent 0.5 gives 0, which still counts as inside.
    const float r = glm::dot(b.extents, glm::abs(n));
    if (glm::dot(n, b.center) + p.w + r < 0) return false;
  }
  return true;
}

}  // namespace engine
