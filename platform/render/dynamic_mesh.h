#pragma once
// DynamicMesh: vertex and index data streamed to the GPU, for geometry
// rebuilt from frame to frame (UI, overlays). The caller owns the vertex
// format: it names the attributes (shader locations as in shader.h:
// 0 position, 1 normal, 2 uv, 3 colour, 4 uv2) and their place in its vertex
// struct. The buffers are made once per GL context and grow to the largest
// upload seen (doubling); smaller uploads rewrite the start of them, so a
// steady frame allocates nothing. Indices are 32-bit. GL objects are made
// for the live context and made again after a context change (the data must
// then be uploaded again). Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class VertexComponent { Float, UnsignedByteNormalized };

struct VertexAttribute {
  int location = 0;
  int count = 0;  // components, 1..4
  VertexComponent type = VertexComponent::Float;
  std::size_t offset = 0;  // bytes from the vertex start
};

struct VertexLayout {
  std::size_t stride = 0;  // bytes per vertex
  std::vector<VertexAttribute> attributes;
  // Locations read by shaders but not stored per vertex, with the value
  // every vertex has (for example a normal facing the viewer).
  std::vector<std::pair<int, Vector4>> constants;
};

class DynamicMesh {
 public:
  explicit DynamicMesh(VertexLayout layout);
  ~DynamicMesh();
  DynamicMesh(const DynamicMesh&) = delete;
  DynamicMesh& operator=(const DynamicMesh&) = delete;

  // Copies `vertexBytes` of vertices and `indexCount` indices to the GPU and
  // binds the mesh; false without a GL context.
  bool Upload(const void* vertices, std::size_t vertexBytes, const std::uint32_t* indices, std::size_t indexCount);
  // Binds what was uploaded last; false without a context, or when the
  // context changed since (Upload again).
  bool Bind();
  // True when the GPU copy belongs to the live context.
  bool isLive() const;

  // Bytes reserved on the GPU (0 before the first upload).
  std::size_t vertexCapacity() const { return _vboCapacity; }
  std::size_t indexCapacity() const { return _iboCapacity; }

 private:
  bool Create();

  VertexLayout _layout;
  unsigned int _vao = 0, _vbo = 0, _ibo = 0;
  std::uint32_t _generation = 0;
  std::size_t _vboCapacity = 0, _iboCapacity = 0;
};

}  // namespace engine
