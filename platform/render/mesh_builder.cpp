/*
 * Assembles a mesh from simple solids: each shape adds its vertices through Vertex and joins them
 * by index with Grid, Quad or Triangle, and Build turns the gathered arrays into a Mesh. Vertex
 * applies the current _matrix and _uvArea as it stores, so changing them affects only what is
 * added afterwards. Shapes need not care about winding, since Triangle orders the corners by an
 * outward direction. Where two faces meet at a hard edge the vertices are repeated, one set for
 * each normal.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Scale multiplies the rotation's columns, so a point is scaled in its own axes first, then
// turned, then moved. With no rotation, scale (2, 1, 1) and position (5, 0, 0), the point (1, 0,
// 0) lands on (7, 0, 0).
Matrix4 MeshBuilder::Pose(Vector3 position, Vector3 euler, Vector3 scale) {
  Matrix4 m = glm::mat4_cast(math::FromEuler(euler));
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vector4(position, 1);
  return m;
}

std::uint32_t MeshBuilder::Vertex(Vector3 p, Vector3 n, Vector2 uv, Color color) {
  _vertices.push_back(Vector3(_matrix * Vector4(p, 1)));
  // Normals go through the inverse transpose so scaled parts keep them square to the surface.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(_matrix)));
  Vector3 world = normalMatrix * n;
  const float length = glm::length(world);
  _normals.push_back(length > 1e-8f ? world / length : Vector3(0, 1, 0));
  // Maps 0..1 into the rectangle whose opposite corners are x, y and z, w: in (0.5, 0, 1, 0.5) the
  // uv (0.5, 1) becomes (0.75, 0.5).
  _uv.push_back(Vector2(_uvArea.x, _uvArea.y) + uv * Vector2(_uvArea.z - _uvArea.x, _uvArea.w - _uvArea.y));
  _colors.push_back(color);
  return static_cast<std::uint32_t>(_vertices.size() - 1);
}

// Expects outward with the matrix already applied, as the stored positions have it. Comparing the
// two also keeps faces outward under a mirroring matrix, which reverses the winding.
void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
  const Vector3 n = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
  // Drops triangles with no area, which arise where a ring shrinks to a point; their cross product
  // gives no side to compare.
  if (glm::dot(n, n) < 1e-16f) return;
  if (glm::dot(n, outward) < 0) std::swap(b, c);
  _triangles.insert(_triangles.end(), {a, b, c});
}

// Corners come row by row, a and b in one row, c and d in the next, so the halves share the edge
// b-c. Corners given in order round the rim would make the halves overlap.
void MeshBuilder::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  const Vector3 out = _normals[a] + _normals[b] + _normals[c] + _normals[d];
  Triangle(a, b, c, out);
  Triangle(b, d, c, out);
}

// Expects rows x columns vertices stored row by row from first. With wrap, the remainder closes
// the ring: for 8 columns, column 7 is joined to column 0. Without it there are only 7 spans.
void MeshBuilder::Grid(std::uint32_t first, int rows, int columns, bool wrap) {
  const int spans = wrap ? columns : columns - 1;
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c < spans; ++c) {
      const auto at = [&](int row, int column) {
        return first + static_cast<std::uint32_t>(row * columns + column % columns);
      };
      Quad(at(r, c), at(r, c + 1), at(r + 1, c), at(r + 1, c + 1));
    }
}

void MeshBuilder::Box(Vector3 center, Vector3 size, Color color, Vector4 uvRect) {
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      const Vector3 n = axes[axis] * sign;
      const Vector3 v = axis == 1 ? Vector3(0, 0, sign) : Vector3(0, 1, 0);
      const Vector3 u = glm::cross(n, v);
      const Vector3 half = size * 0.5f;
      const std::uint32_t first = static_cast<std::uint32_t>(_vertices.size());
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          // Each component of offset is 1 or -1, so scaling by half reaches a corner. For the +x
          // face u is +z, and i = 0, j = 0 gives (1, -1, -1).
          const Vector3 offset = n + u * (i * 2.0f - 1.0f) + v * (j * 2.0f - 1.0f);
          Vertex(center + offset * half, n, {i ? uvRect.z : uvRect.x, j ? uvRect.w : uvRect.y}, color);
        }
      Quad(first, first + 1, first + 2, first + 3);
    }
}

void MeshBuilder::RoundedBox(Vector3 center, Vector3 size, float radius, Color color, int segments) {
  const Vector3 half = size * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  segments = std::max(segments, 1);
  // The outline in the xy plane (a rectangle with rounded corners), swept along z.
  std::vector<Vector2> outline, normal;
  const Vector2 corners[4] = {{half.x - r, half.y - r}, {-(half.x - r), half.y - r}, {-(half.x - r), -(half.y - r)},
                              {half.x - r, -(half.y - r)}};
  for (int corner = 0; corner < 4; ++corner)
    for (int s = 0; s <= segments; ++s) {
      // Each corner covers a quarter turn from where the last one ended: corner 1, halfway through
      // its segments, is at 1.5 x 90 = 135 degrees. Both ends of each arc are stored, so the
      // straight sides are simply the spans between corners.
      const float a = (corner + static_cast<float>(s) / segments) * kPi * 0.5f;
      const Vector2 dir{std::cos(a), std::sin(a)};
      outline.push_back(corners[corner] + dir * r);
      normal.push_back(dir);
    }
  const int count = static_cast<int>(outline.size());
  const std::uint32_t first = static_cast<std::uint32_t>(_vertices.size());
  for (float z : {-half.z, half.z})
    for (int i = 0; i < count; ++i)
      Vertex(center + Vector3(outline[i], z), Vector3(normal[i], 0),
             {static_cast<float>(i) / count, z > 0 ? 1.0f : 0.0f}, color);
  Grid(first, 2, count, true);
  for (float sign : {-1.0f, 1.0f}) {
    const std::uint32_t cap = static_cast<std::uint32_t>(_vertices.size());
    const Vector3 n{0, 0, sign};
    const std::uint32_t mid = Vertex(center + Vector3(0, 0, half.z * sign), n, {0.5f, 0.5f}, color);
    for (int i = 0; i < count; ++i)
      Vertex(center + Vector3(outline[i], half.z * sign), n,
             {outline[i].x / size.x + 0.5f, outline[i].y / size.y + 0.5f}, color);
    for (int i = 0; i < count; ++i)
      Triangle(mid, cap + 1 + static_cast<std::uint32_t>(i), cap + 1 + static_cast<std::uint32_t>((i + 1) % count),
               Vector3(glm::mat3(_matrix) * n));
  }
}

void MeshBuilder::Cylinder(Vector3 center, float bottomRadius, float topRadius, float height, Color color,
                           int sides) {
  sides = std::max(sides, 3);
  const float h = height * 0.5f;
  // Tilts the side normals of a cone: radii 1 and 0 with height 2 give 0.5, so the normal rises by
  // 0.5 for each 1 outward. Equal radii give 0.
  const float slope = (bottomRadius - topRadius) / std::max(height, 1e-6f);
  const std::uint32_t first = static_cast<std::uint32_t>(_vertices.size());
  for (int ring = 0; ring < 2; ++ring) {
    const float y = ring == 0 ? -h : h;
    const float radius = ring == 0 ? bottomRadius : topRadius;
    for (int i = 0; i < sides; ++i) {
      const float a = 2 * kPi * i / sides;
      const Vector3 dir{std::sin(a), 0, std::cos(a)};
      Vertex(center + dir * radius + Vector3(0, y, 0), glm::normalize(dir + Vector3(0, slope, 0)),
             {static_cast<float>(i) / sides, static_cast<float>(ring)}, color);
    }
  }
  Grid(first, 2, sides, true);
  for (int ring = 0; ring < 2; ++ring) {
    const float y = ring == 0 ? -h : h;
    const float radius = ring == 0 ? bottomRadius : topRadius;
    if (radius <= 0) continue;
    const Vector3 n{0, ring == 0 ? -1.0f : 1.0f, 0};
    const std::uint32_t mid = Vertex(center + Vector3(0, y, 0), n, {0.5f, 0.5f}, color);
    for (int i = 0; i < sides; ++i) {
      const float a = 2 * kPi * i / sides;
      Vertex(center + Vector3(std::sin(a) * radius, y, std::cos(a) * radius), n,
             {std::sin(a) * 0.5f + 0.5f, std::cos(a) * 0.5f + 0.5f}, color);
    }
    const Vector3 outward = glm::transpose(glm::inverse(glm::mat3(_matrix))) * n;
    for (int i = 0; i < sides; ++i)
      Triangle(mid, mid + 1 + static_cast<std::uint32_t>(i), mid + 1 + static_cast<std::uint32_t>((i + 1) % sides),
               outward);
  }
}

void MeshBuilder::Wedge(Vector3 center, float radius, float height, float degrees, Color color, int sides) {
  sides = std::max(sides, 1);
  const float h = height * 0.5f;
  // The wedge is centred on +z. With 90 degrees and 2 sides, rim gives the directions at -45, 0
  // and 45 degrees.
  const float half = glm::radians(std::clamp(degrees, 1.0f, 359.0f)) * 0.5f;
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(_matrix)));
  auto rim = [&](int i) {
    const float a = -half + 2 * half * i / sides;
    return Vector3(std::sin(a), 0, std::cos(a));
  };
  // Outer arc.
  const std::uint32_t first = static_cast<std::uint32_t>(_vertices.size());
  for (float y : {-h, h})
    for (int i = 0; i <= sides; ++i)
      Vertex(center + rim(i) * radius + Vector3(0, y, 0), rim(i), {static_cast<float>(i) / sides, y > 0 ? 1.0f : 0.0f},
             color);
  Grid(first, 2, sides + 1, false);
  // Caps.
  for (float y : {-h, h}) {
    const Vector3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    const std::uint32_t mid = Vertex(center + Vector3(0, y, 0), n, {0.5f, 0}, color);
    for (int i = 0; i <= sides; ++i) Vertex(center + rim(i) * radius + Vector3(0, y, 0), n, {0.5f, 1}, color);
    for (int i = 0; i < sides; ++i)
      Triangle(mid, mid + 1 + static_cast<std::uint32_t>(i), mid + 2 + static_cast<std::uint32_t>(i), normalMatrix * n);
  }
  // The two cut faces.
  for (int end : {0, sides}) {
    const Vector3 edge = rim(end);
    // The cross product points towards increasing angle, which is outward at the last edge and
    // inward at the first, hence the sign.
    const Vector3 n = glm::normalize(glm::cross(Vector3(0, 1, 0), edge)) * (end == 0 ? -1.0f : 1.0f);
    const std::uint32_t a = Vertex(center + Vector3(0, -h, 0), n, {0, 0}, color);
    Vertex(center + edge * radius + Vector3(0, -h, 0), n, {1, 0}, color);
    Vertex(center + Vector3(0, h, 0), n, {0, 1}, color);
    Vertex(center + edge * radius + Vector3(0, h, 0), n, {1, 1}, color);
    Quad(a, a + 1, a + 2, a + 3);
  }
}

void MeshBuilder::Ellipsoid(Vector3 center, Vector3 radii, Color color, int segments) {
  segments = std::max(segments, 3);
  const int rows = segments + 1, columns = segments * 2;
  const std::uint32_t first = static_cast<std::uint32_t>(_vertices.size());
  for (int r = 0; r < rows; ++r) {
    const float polar = kPi * r / segments;
    for (int c = 0; c < columns; ++c) {
      const float a = 2 * kPi * c / columns;
      const Vector3 unit{std::sin(polar) * std::sin(a), -std::cos(polar), std::sin(polar) * std::cos(a)};
      // Dividing by the radii gives the surface normal of a stretched sphere: radii (2, 1, 1) turn
      // (0.6, 0.8, 0) into the direction (0.3, 0.8, 0). The lower limit avoids a division by zero.
      Vertex(center + unit * radii, glm::normalize(unit / glm::max(radii, Vector3(1e-6f))),
             {static_cast<float>(c) / columns, static_cast<float>(r) / segments}, color);
    }
  }
  Grid(first, rows, columns, true);
}

void MeshBuilder::Tube(const std::vector<Vector3>& points, const std::vector<float>& radii, Color color, int sides) {
  // Surplus points or radii are ignored, and fewer than two sections add nothing. The ends are
  // left open.
  const std::size_t n = std::min(points.size(), radii.size());
  if (n < 2) return;
  sides = std::max(sides, 3);
  const std::uint32_t first = static_cast<std::uint32_t>(_vertices.size());
  Vector3 previousSide{0};
  for (std::size_t i = 0; i < n; ++i) {
    // The direction runs from the previous point to the next, and at the two ends along the one
    // segment there is.
    const Vector3 ahead = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
    const Vector3 tangent = glm::length(ahead) > 1e-8f ? glm::normalize(ahead) : Vector3(1, 0, 0);
    // A frame carried along the curve so the section does not twist.
    Vector3 side = i == 0 ? glm::cross(tangent, std::abs(tangent.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0))
                          : previousSide - tangent * glm::dot(previousSide, tangent);
    side = glm::length(side) > 1e-8f ? glm::normalize(side) : Vector3(0, 0, 1);
    previousSide = side;
    const Vector3 up = glm::cross(side, tangent);
    for (int s = 0; s < sides; ++s) {
      const float a = 2 * kPi * s / sides;
      const Vector3 dir = side * std::cos(a) + up * std::sin(a);
      Vertex(points[i] + dir * radii[i], dir, {static_cast<float>(s) / sides, static_cast<float>(i) / (n - 1)},
             color);
    }
  }
  Grid(first, static_cast<int>(n), sides, true);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::move(name);
  // Vertices go first: SetVertices clears channels of another length, and the other setters check
  // against its count.
  mesh->SetVertices(std::move(_vertices));
  mesh->SetNormals(std::move(_normals));
  mesh->SetUV(std::move(_uv));
  mesh->SetColors(std::move(_colors));
  mesh->SetTriangles(std::move(_triangles));
  // Moved-from vectors are only guaranteed to be valid, so they are emptied for the next mesh;
  // _matrix and _uvArea stay as set.
  _vertices.clear();
  _normals.clear();
  _uv.clear();
  _colors.clear();
  _triangles.clear();
  return mesh;
}

}  // namespace engine
