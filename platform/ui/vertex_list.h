#pragma once
// VertexList: the mesh a graphic builds before it is drawn: vertices and
// triangles (index triples). Graphics fill it in OnPopulateMesh; mesh
// effects (mesh_effect.h) then rewrite it in ModifyMesh. Its storage is
// kept between rebuilds, so rebuilding allocates nothing once the list has
// grown to its size.

#include <cstdint>
#include <vector>

#include "platform/ui/ui_vertex.h"

namespace engine {

class VertexList {
 public:
  void Clear() {
    _vertices.clear();
    _indices.clear();
  }

  // Room for this many vertices and indices without allocating.
  void Reserve(int vertices, int indices) {
    _vertices.reserve(static_cast<std::size_t>(vertices));
    _indices.reserve(static_cast<std::size_t>(indices));
  }

  int currentVertCount() const { return static_cast<int>(_vertices.size()); }
  int currentIndexCount() const { return static_cast<int>(_indices.size()); }

  void AddVert(const UIVertex& v) { _vertices.push_back(v); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { _vertices.push_back({position, color, uv0, {0, 0}}); }
  // Asserts that the three indices name existing vertices.
  void AddTriangle(int a, int b, int c);
  // Adds four vertices and the two triangles (0, 1, 2) and (2, 3, 0) of
  // them; give them in order around the quad.
  void AddQuad(const UIVertex& v0, const UIVertex& v1, const UIVertex& v2, const UIVertex& v3);

  // Vertex `i`; asserts that it exists.
  void PopulateUIVertex(UIVertex& out, int i) const;
  void SetUIVertex(const UIVertex& v, int i);

  // The mesh as a triangle list: three vertices per triangle, shared
  // vertices repeated. `stream` is cleared first (its storage kept).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Adds a triangle list (three vertices per triangle) as new vertices and
  // triangles; a trailing partial triangle is ignored.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

  const std::vector<UIVertex>& vertices() const { return _vertices; }
  std::vector<UIVertex>& vertices() { return _vertices; }
  const std::vector<std::uint32_t>& indices() const { return _indices; }

 private:
  std::vector<UIVertex> _vertices;
  std::vector<std::uint32_t> _indices;
};

}  // namespace engine
