#pragma once
// Mesh: triangles with per-vertex position, normal, texture coordinates and
// colour, kept in memory and uploaded on the first draw after a change.
// Triangles are index triples; a triangle faces the side its normal
// cross(b - a, c - a) points to (clockwise seen from the front in the
// engine's left-handed space) and only that side is drawn by culling
// shaders.
//
// Optional channels (normals, uv, uv2, colours) are either empty or exactly
// one entry per vertex; empty channels read as zero (normals, uv) or white
// (colours).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/bounds.h"
#include "platform/render/draw_serial.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  // A copy has its own GPU buffers.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  // The shared built-in mesh of a primitive, made once: Cube 1 m edge,
  // Sphere 1 m diameter, Capsule and Cylinder 2 m tall with 0.5 m radius
  // along y, Plane 10 x 10 m in xz facing +y, Quad 1 x 1 m in xy facing -z.
  // All centred on the origin.
  static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type);

  std::string name;

  const std::vector<Vector3>& vertices() const { return _vertices; }
  const std::vector<Vector3>& normals() const { return _normals; }
  const std::vector<Vector2>& uv() const { return _uv; }
  const std::vector<Vector2>& uv2() const { return _uv2; }
  const std::vector<Color>& colors() const { return _colors; }
  const std::vector<std::uint32_t>& triangles() const { return _triangles; }
  int vertexCount() const { return static_cast<int>(_vertices.size()); }

  // Setting vertices recalculates the bounds. Channels of another length
  // than the vertex count are refused (false, one error line naming the
  // mesh); so are triangle lists that are not triples or name a vertex that
  // does not exist.
  void SetVertices(std::vector<Vector3> vertices);
  bool SetNormals(std::vector<Vector3> normals);
  bool SetUV(std::vector<Vector2> uv);
  bool SetUV2(std::vector<Vector2> uv2);
  bool SetColors(std::vector<Color> colors);
  bool SetTriangles(std::vector<std::uint32_t> triangles);
  // Drops every vertex and triangle.
  void Clear();

  // Smooth normals: each vertex gets the normalised sum of the area-weighted
  // normals of the triangles that use it.
  void RecalculateNormals();
  void RecalculateBounds();
  // Box around the vertices, mesh space.
  const Bounds& bounds() const { return _bounds; }

  // For meshes rebuilt every frame (particles): the GPU buffers are made
  // with a streaming usage and grow by doubling, so a mesh whose size
  // changes a little from frame to frame is not reallocated each time.
  // Copies keep the hint. Off by default.
  void MarkDynamic() { _dynamic = true; }
  bool isDynamic() const { return _dynamic; }

  // --- Used by the renderer --------------------------------------------
  // Binds the vertex array for the live context, uploading when changed;
  // false without a context or without triangles.
  bool Bind();
  int indexCount() const { return static_cast<int>(_triangles.size()); }
  // Creation order among shaders, materials and meshes (draw_serial.h).
  std::uint32_t drawSerial() const { return _drawSerial.value(); }

 private:
  bool CheckChannel(std::size_t size, const char* channel) const;
  void ReleaseGpu();

  std::vector<Vector3> _vertices;
  std::vector<Vector3> _normals;
  std::vector<Vector2> _uv;
  std::vector<Vector2> _uv2;
  std::vector<Color> _colors;
  std::vector<std::uint32_t> _triangles;
  Bounds _bounds;
  bool _dirty = true;
  bool _reportedMismatch = false;
  bool _dynamic = false;
  unsigned int _vao = 0, _vbo = 0, _ibo = 0;
  std::uint32_t _generation = 0;
  std::size_t _vboCapacity = 0, _iboCapacity = 0;
  DrawSerial _drawSerial;
};

}  // namespace engine
