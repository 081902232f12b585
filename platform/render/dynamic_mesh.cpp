/*
 * Streams geometry into a vertex array with one vertex and one index buffer. Upload is the driving
 * path: it makes the GL objects through Create when none belong to the live context, binds them,
 * grows the storage if needed and copies the data in. Bind alone redraws what is already there.
 * The generation stored by Create ties the three handles to one context.
 */
#include "platform/render/dynamic_mesh.h"

#include <algorithm>

#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"

namespace engine {
namespace {

// Needs the buffer bound to `target`. Growth replaces the storage and drops its contents, which is
// fine because Upload rewrites from offset 0. With 1000 bytes reserved, a request for 1200
// reserves 2000 and one for 5000 reserves 5000.
void Reserve(GLenum target, std::size_t bytes, std::size_t& capacity) {
  if (bytes <= capacity) return;
  capacity = std::max(bytes, capacity * 2);
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

}  // namespace

DynamicMesh::DynamicMesh(VertexLayout layout) : _layout(std::move(layout)) {}

DynamicMesh::~DynamicMesh() {
  // After a context change the same numbers may name other objects, so stale handles are dropped
  // without GL calls.
  if (!_vao || !GraphicsDevice::IsLive(_generation)) return;
  gl::ForgetVertexArray(_vao);
  glDeleteVertexArrays(1, &_vao);
  glDeleteBuffers(1, &_vbo);
  glDeleteBuffers(1, &_ibo);
}

bool DynamicMesh::isLive() const { return _vao && GraphicsDevice::IsLive(_generation); }

bool DynamicMesh::Create() {
  _generation = GraphicsDevice::generation();
  // New buffers have no storage; zero capacities make the next Reserve allocate it.
  _vboCapacity = _iboCapacity = 0;
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  gl::BindVertexArray(_vao);
  // glVertexAttribPointer records the buffer bound here, so this must come before the attribute
  // loop.
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  // The element buffer binding belongs to the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  const auto stride = static_cast<GLsizei>(_layout.stride);
  for (const VertexAttribute& a : _layout.attributes) {
    const bool bytes = a.type == VertexComponent::UnsignedByteNormalized;
    glEnableVertexAttribArray(static_cast<GLuint>(a.location));
    glVertexAttribPointer(static_cast<GLuint>(a.location), a.count, bytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                          bytes ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<void*>(a.offset));
  }
  return true;
}

bool DynamicMesh::Bind() {
  if (!isLive()) return false;
  gl::BindVertexArray(_vao);
  // Values of attributes without an array are context state, not the
  // vertex array's: set them on every bind.
  for (const auto& [location, v] : _layout.constants) glVertexAttrib4f(static_cast<GLuint>(location), v.x, v.y, v.z, v.w);
  return true;
}

bool DynamicMesh::Upload(const void* vertices, std::size_t vertexBytes, const std::uint32_t* indices,
                         std::size_t indexCount) {
  if (!GraphicsDevice::IsAvailable()) return false;
  if (!isLive()) Create();
  // The vertex array must be bound before the index upload, or the data would go to another mesh's
  // element buffer.
  Bind();
  const std::size_t indexBytes = indexCount * sizeof(std::uint32_t);
  // The array buffer binding is not part of the vertex array, so Bind does not restore it.
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  Reserve(GL_ARRAY_BUFFER, vertexBytes, _vboCapacity);
  if (vertexBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
  Reserve(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _iboCapacity);
  if (indexBytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices);
  return true;
}

}  // namespace engine
