/*
 * Builds and rewrites a mesh of vertices and index triples. Triangles refer to vertices by
 * position, so vertices go in first. An effect can take the mesh out with GetUIVertexStream,
 * change it, call Clear and put it back with AddUIVertexTriangleStream; without Clear the new
 * triangles would join the old ones.
 */
#include "platform/ui/vertex_list.h"

#include <cassert>

namespace engine {

void VertexList::AddTriangle(int a, int b, int c) {
  const int n = currentVertCount();
  assert(a >= 0 && b >= 0 && c >= 0 && a < n && b < n && c < n &&
         "VertexList::AddTriangle: add the vertices before the triangle that uses them");
  _indices.push_back(static_cast<std::uint32_t>(a));
  _indices.push_back(static_cast<std::uint32_t>(b));
  _indices.push_back(static_cast<std::uint32_t>(c));
}

void VertexList::AddQuad(const UIVertex& v0, const UIVertex& v1, const UIVertex& v2, const UIVertex& v3) {
  // Taken before the vertices are added: with 4 already present, the indices are 4, 5, 6, 6, 7, 4.
  // The arguments must not refer into this list, as growing it may move its storage.
  const auto start = static_cast<std::uint32_t>(_vertices.size());
  _vertices.push_back(v0);
  _vertices.push_back(v1);
  _vertices.push_back(v2);
  _vertices.push_back(v3);
  const std::uint32_t tri[6] = {start, start + 1, start + 2, start + 2, start + 3, start};
  _indices.insert(_indices.end(), tri, tri + 6);
}

void VertexList::PopulateUIVertex(UIVertex& out, int i) const {
  assert(i >= 0 && i < currentVertCount() && "VertexList::PopulateUIVertex: no such vertex");
  out = _vertices[static_cast<std::size_t>(i)];
}

void VertexList::SetUIVertex(const UIVertex& v, int i) {
  assert(i >= 0 && i < currentVertCount() && "VertexList::SetUIVertex: no such vertex");
  _vertices[static_cast<std::size_t>(i)] = v;
}

void VertexList::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(_indices.size());
  // Sharing is lost here: a quad of 4 vertices and 6 indices comes out as 6 vertices.
  for (std::uint32_t index : _indices) stream.push_back(_vertices[index]);
}

void VertexList::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // A stream of 8 vertices gives 6, two triangles; fewer than 3 add nothing.
  const std::size_t whole = stream.size() - stream.size() % 3;
  const auto start = static_cast<std::uint32_t>(_vertices.size());
  _vertices.insert(_vertices.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(whole));
  for (std::size_t i = 0; i < whole; ++i) _indices.push_back(start + static_cast<std::uint32_t>(i));
}

}  // namespace engine
