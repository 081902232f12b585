#pragma once
// MeshBuilder: composes one mesh from simple solids (boxes, rounded boxes,
// cylinders, ellipsoids, tapered tubes), each in its own vertex colour, so a
// prop made of many parts is one mesh and one draw. The Lit and Unlit
// shaders multiply the vertex colour into the material's colour; give such
// meshes a white material.
//
// Parts are placed through the builder's current matrix (SetMatrix,
// default identity), in metres of the mesh's own space. Every triangle is
// wound to face out of its solid (mesh.h), normals are those of the smooth
// solid (flat for the faces of a box), and texture coordinates run 0..1
// over each face or around each solid. Build() hands the parts over as a new
// mesh and leaves the builder empty.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace engine {

class MeshBuilder {
 public:
  // Placement of the parts added next.
  void SetMatrix(const Matrix4& matrix) { _matrix = matrix; }
  const Matrix4& matrix() const { return _matrix; }
  // Part of the texture the parts added next map their 0..1 coordinates
  // into (min u, min v, max u, max v); default the whole texture.
  void SetUVArea(Vector4 area) { _uvArea = area; }
  // Translation, rotation (Euler degrees, the engine's order) and scale.
  static Matrix4 Pose(Vector3 position, Vector3 euler = Vector3(0), Vector3 scale = Vector3(1));

  // Axis-aligned box around `center`; each face maps `uvRect` (min u,
  // min v, max u, max v; default the whole texture), u along the face's
  // right and v along its up (+z for the top face).
  void Box(Vector3 center, Vector3 size, Color color, Vector4 uvRect = {0, 0, 1, 1});
  // Box whose edges along x and z are rounded with `radius` (clamped to
  // half the smallest side); `segments` steps per quarter round.
  void RoundedBox(Vector3 center, Vector3 size, float radius, Color color, int segments = 3);
  // Upright cylinder (along y) with caps; `top` and `bottom` radii may
  // differ (a cone frustum). u runs around, v up.
  void Cylinder(Vector3 center, float bottomRadius, float topRadius, float height, Color color, int sides = 24);
  // A slice of an upright cylinder: `degrees` of arc centred on +z, with
  // its two cut faces and caps (a cake slice).
  void Wedge(Vector3 center, float radius, float height, float degrees, Color color, int sides = 8);
  // Ellipsoid with the given radii.
  void Ellipsoid(Vector3 center, Vector3 radii, Color color, int segments = 12);
  // Tube through `points` with a radius per point (0 closes an end), round
  // in section with `sides` sides.
  void Tube(const std::vector<Vector3>& points, const std::vector<float>& radii, Color color, int sides = 8);

  int vertexCount() const { return static_cast<int>(_vertices.size()); }
  // The parts as one mesh called `name`; the builder starts empty again.
  std::shared_ptr<Mesh> Build(std::string name);

 private:
  std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv, Color color);
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward);
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // A grid of rows x columns vertices (row-major from `first`) joined into quads.
  void Grid(std::uint32_t first, int rows, int columns, bool wrap);

  Matrix4 _matrix{1.0f};
  Vector4 _uvArea{0, 0, 1, 1};
  std::vector<Vector3> _vertices, _normals;
  std::vector<Vector2> _uv;
  std::vector<Color> _colors;
  std::vector<std::uint32_t> _triangles;
};

}  // namespace engine
