// The built-in primitive meshes. Triangles are wound so their normal
// cross(b - a, c - a) points out of the shape (see mesh.h); every builder
// adds triangles through Builder::Triangle, which orients them against the
// outward direction.

#include <array>
#include <cmath>

#include "platform/render/mesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects one mesh in parallel arrays: entry i of vertices, normals and uv describes the same
// vertex, so Vertex() must be the one place that grows them. Build() moves the arrays out, so each
// primitive function uses its own Builder and calls Build() last.
struct Builder {
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> triangles;

  std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 t) {
    vertices.push_back(p);
    normals.push_back(n);
    uv.push_back(t);
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }

  // Adds (a, b, c) facing `outward`; drops triangles without area.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
    // The cross product is twice the triangle's area long, so the test below drops anything whose
    // cross product is shorter than 1e-6. The poles of a sphere depend on this: a whole ring
    // collapses into one point there, and half of each quad has no area.
    Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    if (glm::dot(n, n) < 1e-12f) return;
    // Swapping two corners reverses the cross product, so callers may pass corners in either order
    // as long as `outward` points out of the shape.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
  }

  // Quad of the four vertices, facing the average of their normals.
  void Quad(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11) {
    // The sum is not normalised because Triangle() uses only the sign of its dot product.
    Vector3 out = normals[p00] + normals[p10] + normals[p01] + normals[p11];
    Triangle(p00, p10, p01, out);
    Triangle(p10, p11, p01, out);
  }

  // A flat grid: centre + u * s + v * t for s, t in [-0.5, 0.5].
  void Grid(Vector3 center, Vector3 u, Vector3 v, Vector3 normal, int segments) {
    // Taken before any vertex is added, so that several grids can share one Builder, as the six
    // faces of the cube do.
    std::uint32_t first = static_cast<std::uint32_t>(vertices.size());
    for (int j = 0; j <= segments; ++j)
      for (int i = 0; i <= segments; ++i) {
        float s = static_cast<float>(i) / segments, t = static_cast<float>(j) / segments;
        Vertex(center + u * (s - 0.5f) + v * (t - 0.5f), normal, {s, t});
      }
    // A row has one vertex more than it has cells: 10 segments give 11 vertices a row and 121 in
    // the grid.
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (int j = 0; j < segments; ++j)
      for (int i = 0; i < segments; ++i) {
        std::uint32_t p = first + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
        Quad(p, p + 1, p + row, p + row + 1);
      }
  }

  std::shared_ptr<Mesh> Build(const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
  }
};

std::shared_ptr<Mesh> Cube() {
  Builder b;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      Vector3 n = axes[axis] * sign;
      // u points right and v up for a viewer facing the side.
      Vector3 v = axis == 1 ? Vector3(0, 0, sign) : Vector3(0, 1, 0);
      // For the top face n = (0, 1, 0) and v = (0, 0, 1) give u = (1, 0, 0). Each face gets four
      // vertices of its own, which keeps its normal flat and the edges sharp.
      Vector3 u = glm::cross(n, v);
      b.Grid(n * 0.5f, u, v, n, 1);
    }
  return b.Build("Cube");
}

// Rings of a sphere of radius 0.5; `split` > 0 stretches it into a capsule
// whose hemispheres stand `split` metres from the centre.
std::shared_ptr<Mesh> Sphere(const char* name, float split, int segments, int rings) {
  Builder b;
  // Adds one horizontal ring, with theta measured down from the +y pole. The last vertex repeats
  // the position of the first but has u = 1 instead of 0; without it the last segment would run
  // the texture backwards across its whole width.
  auto ring = [&](float theta, float yOffset, float v) {
    for (int j = 0; j <= segments; ++j) {
      float phi = 2 * kPi * j / segments;
      Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      b.Vertex(n * 0.5f + Vector3(0, yOffset, 0), n, {static_cast<float>(j) / segments, v});
    }
  };
  int ringCount = 0;
  const float height = 1.0f + 2 * split;
  if (split <= 0) {
    for (int i = 0; i <= rings; ++i, ++ringCount) ring(kPi * i / rings, 0, 1.0f - static_cast<float>(i) / rings);
  } else {
    // Both hemispheres include the equator, once at +split and once at -split, and the quads
    // between these two rings form the straight wall. With split 0.5 the height is 2, so v runs
    // from 1 at the top through 0.75 and 0.25 at the two equators to 0 at the bottom.
    const int half = rings / 2;
    for (int i = 0; i <= half; ++i, ++ringCount) {
      float theta = 0.5f * kPi * i / half;
      ring(theta, split, (0.5f * std::cos(theta) + split) / height + 0.5f);
    }
    for (int i = 0; i <= half; ++i, ++ringCount) {
      float theta = 0.5f * kPi + 0.5f * kPi * i / half;
      ring(theta, -split, (0.5f * std::cos(theta) - split) / height + 0.5f);
    }
  }
  // Ring i starts at vertex i * row, which holds only because the rings are the first vertices in
  // the builder and each has segments + 1 of them.
  const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
  for (int i = 0; i + 1 < ringCount; ++i)
    for (int j = 0; j < segments; ++j) {
      std::uint32_t p = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
      b.Quad(p, p + 1, p + row, p + row + 1);
    }
  return b.Build(name);
}

// Radius 0.5 and height 2, from y = -1 to 1. The side's vertices alternate top and bottom, so
// column j has its top at 2j and its bottom at 2j + 1.
std::shared_ptr<Mesh> Cylinder() {
  Builder b;
  const int segments = 32;
  for (int j = 0; j <= segments; ++j) {
    float phi = 2 * kPi * j / segments;
    Vector3 n{std::cos(phi), 0, std::sin(phi)};
    float u = static_cast<float>(j) / segments;
    b.Vertex(n * 0.5f + Vector3(0, 1, 0), n, {u, 1});
    b.Vertex(n * 0.5f + Vector3(0, -1, 0), n, {u, 0});
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
    std::uint32_t top = j * 2, bottom = j * 2 + 1;
    b.Quad(top, top + 2, bottom, bottom + 2);
  }
  // The caps repeat the rim positions with vertical normals; sharing the side's vertices would
  // smooth the shading over the edge.
  for (float sign : {1.0f, -1.0f}) {
    Vector3 n{0, sign, 0};
    std::uint32_t center = b.Vertex({0, sign, 0}, n, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(b.vertices.size());
    for (int j = 0; j <= segments; ++j) {
      float phi = 2 * kPi * j / segments;
      float x = std::cos(phi), z = std::sin(phi);
      b.Vertex({x * 0.5f, sign, z * 0.5f}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j)
      b.Triangle(center, first + j, first + j + 1, n);
  }
  return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Plane() {
  Builder b;
  b.Grid({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0}, 10);
  return b.Build("Plane");
}

std::shared_ptr<Mesh> Quad() {
  Builder b;
  b.Grid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1);
  return b.Build("Quad");
}

}  // namespace

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type) {
  // Built on the first call and kept for the program's life, so every caller gets the same six
  // meshes. The enum value is the index below, so the entries must stay in the order of
  // PrimitiveType.
  static const std::array<std::shared_ptr<Mesh>, 6> meshes = {
      Sphere("Sphere", 0, 32, 16),      // PrimitiveType::Sphere
      Sphere("Capsule", 0.5f, 32, 16),  // Capsule
      Cylinder(),                    // Cylinder
      Cube(),                        // Cube
      Plane(),                       // Plane
      Quad(),                        // Quad
  };
  return meshes[static_cast<std::size_t>(type)];
}

}  // namespace engine
