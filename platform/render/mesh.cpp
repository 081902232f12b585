/*
 * Holds a mesh in separate arrays in memory and packs them into one interleaved vertex buffer and
 * one index buffer when it is next bound. The setters check sizes against the current vertices and
 * set _dirty; Bind tests the indices, creates the GL objects if the live context has none, uploads
 * if _dirty is set and leaves the vertex array bound. Vertices therefore come first, then channels
 * and triangles. The generation kept with the GL names tells whether they still belong to the live
 * context.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"

namespace engine {
namespace {

// Interleaved vertex as uploaded: attribute locations follow shader.h.
struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  std::uint8_t color[4];
  float uv2[2];
};
// 12 + 12 + 8 + 4 + 8 bytes: the members follow one another without padding.
static_assert(sizeof(GpuVertex) == 44);

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f));
}

}  // namespace

// The GL names, capacities and generation keep their initial zeros and _dirty is true, so the copy
// makes and fills its own buffers when it is first bound.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      _vertices(other._vertices),
      _normals(other._normals),
      _uv(other._uv),
      _uv2(other._uv2),
      _colors(other._colors),
      _triangles(other._triangles),
      _bounds(other._bounds),
      _dynamic(other._dynamic) {}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::ReleaseGpu() {
  // Names from a lost context are only forgotten: in the new context the same numbers may belong
  // to other objects.
  if (_vao && GraphicsDevice::IsLive(_generation)) {
    // Unbinds through the state cache first, so the cache is not left holding the name of a
    // deleted vertex array.
    gl::BindVertexArray(0);
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
  }
  _vao = _vbo = _ibo = 0;
  _vboCapacity = _iboCapacity = 0;
}

bool Mesh::CheckChannel(std::size_t size, const char* channel) const {
  // Size 0 passes at any vertex count, which is how a channel is removed.
  if (size == 0 || size == _vertices.size()) return true;
  Debug::LogError("Mesh '" + name + "': " + std::to_string(size) + " " + channel + " for " +
                  std::to_string(_vertices.size()) + " vertices; the " + channel + " were not set");
  return false;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  _vertices = std::move(vertices);
  // Channels that no longer match would be refused at the next draw; keep
  // them only while they still fit.
  if (_normals.size() != _vertices.size()) _normals.clear();
  if (_uv.size() != _vertices.size()) _uv.clear();
  if (_uv2.size() != _vertices.size()) _uv2.clear();
  if (_colors.size() != _vertices.size()) _colors.clear();
  RecalculateBounds();
  _dirty = true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
  if (!CheckChannel(normals.size(), "normals")) return false;
  _normals = std::move(normals);
  _dirty = true;
  return true;
}

bool Mesh::SetUV(std::vector<Vector2> uv) {
  if (!CheckChannel(uv.size(), "uv")) return false;
  _uv = std::move(uv);
  _dirty = true;
  return true;
}

bool Mesh::SetUV2(std::vector<Vector2> uv2) {
  if (!CheckChannel(uv2.size(), "uv2")) return false;
  _uv2 = std::move(uv2);
  _dirty = true;
  return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
  if (!CheckChannel(colors.size(), "colors")) return false;
  _colors = std::move(colors);
  _dirty = true;
  return true;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
  if (triangles.size() % 3 != 0) {
    Debug::LogError("Mesh '" + name + "': " + std::to_string(triangles.size()) +
                    " triangle indices is not a multiple of 3; triangles not set");
    return false;
  }
  // Checked against the vertices of this moment: with 4 vertices, index 3 passes and 4 is refused.
  // The old list stays in place on failure.
  for (std::uint32_t index : triangles)
    if (index >= _vertices.size()) {
      Debug::LogError("Mesh '" + name + "': triangle index " + std::to_string(index) + " names no vertex (" +
                      std::to_string(_vertices.size()) + " vertices); triangles not set");
      return false;
    }
  _triangles = std::move(triangles);
  _dirty = true;
  _reportedMismatch = false;
  return true;
}

void Mesh::Clear() {
  _vertices.clear();
  _normals.clear();
  _uv.clear();
  _uv2.clear();
  _colors.clear();
  _triangles.clear();
  _bounds = {};
  _dirty = true;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(_vertices.size(), Vector3(0));
  for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
    std::uint32_t a = _triangles[i], b = _triangles[i + 1], c = _triangles[i + 2];
    // Left unnormalised: the length of the cross product is twice the triangle's area, so a large
    // triangle pulls the shared normal more than a small one.
    Vector3 n = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) {
    float length = glm::length(n);
    // A vertex used by no triangle, or whose normals cancel out, gets zero; dividing would give
    // NaN.
    n = length > 0 ? n / length : Vector3(0);
  }
  _normals = std::move(normals);
  _dirty = true;
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = {};
    return;
  }
  Vector3 lo = _vertices[0], hi = _vertices[0];
  for (const Vector3& v : _vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  _bounds = Bounds::FromMinMax(lo, hi);
}

bool Mesh::Bind() {
  if (!GraphicsDevice::IsAvailable() || _triangles.empty()) return false;
  if (_dirty) {
    // Vertices replaced after the triangles: refuse until they fit again.
    std::uint32_t maxIndex = 0;
    for (std::uint32_t index : _triangles) maxIndex = index > maxIndex ? index : maxIndex;
    bool fits = maxIndex < _vertices.size();
    if (!fits && !_reportedMismatch)
      Debug::LogError("Mesh '" + name + "': triangles name vertex " + std::to_string(maxIndex) + " of " +
                      std::to_string(_vertices.size()) + "; not drawn until triangles are set again");
    // Remembers the refusal so that a mesh drawn each frame logs it once; a fit or a successful
    // SetTriangles arms the message again.
    _reportedMismatch = !fits;
    if (!fits) return false;
  }
  if (!GraphicsDevice::IsLive(_generation) || !_vao) {
    // After a context loss the old names are dropped without deletion, and the zero capacities
    // force the upload below to allocate storage.
    _vao = _vbo = _ibo = 0;
    _vboCapacity = _iboCapacity = 0;
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    _generation = GraphicsDevice::generation();
    // The vertex array must be bound before the attribute setup, as it records the pointers
    // together with the element buffer; later calls only bind it again.
    gl::BindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv2)));
    // The new buffers are empty, so data that has not changed must be sent too.
    _dirty = true;
  }
  gl::BindVertexArray(_vao);
  if (_dirty) {
    static thread_local std::vector<GpuVertex> scratch;
    scratch.resize(_vertices.size());
    for (std::size_t i = 0; i < _vertices.size(); ++i) {
      GpuVertex& g = scratch[i];
      std::memcpy(g.position, &_vertices[i], sizeof g.position);
      Vector3 n = _normals.empty() ? Vector3(0) : _normals[i];
      std::memcpy(g.normal, &n, sizeof g.normal);
      Vector2 uv = _uv.empty() ? Vector2(0) : _uv[i];
      std::memcpy(g.uv, &uv, sizeof g.uv);
      Vector2 uv2 = _uv2.empty() ? Vector2(0) : _uv2[i];
      std::memcpy(g.uv2, &uv2, sizeof g.uv2);
      Color c = _colors.empty() ? Color{} : _colors[i];
      g.color[0] = ToByte(c.r);
      g.color[1] = ToByte(c.g);
      g.color[2] = ToByte(c.b);
      g.color[3] = ToByte(c.a);
    }
    const std::size_t vbytes = scratch.size() * sizeof(GpuVertex);
    const std::size_t ibytes = _triangles.size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const GLenum usage = _dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    if (vbytes > _vboCapacity && _dynamic) {
      // Storage is made first and filled after, because the capacity can exceed the data and
      // glBufferData would then read past the end of scratch. From a capacity of 1000 bytes, a
      // need of 1100 gives 2000 and a need of 5000 gives 5000.
      _vboCapacity = std::max(vbytes, _vboCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, usage);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), scratch.data());
    } else if (vbytes > _vboCapacity) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), scratch.data(), usage);
      _vboCapacity = vbytes;
    } else {
      // The data fits the present storage. Bytes beyond it stay stale but are not drawn, as the
      // indices were found to name only current vertices.
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), scratch.data());
    }
    // The element buffer binding belongs to the bound vertex array.
    if (ibytes > _iboCapacity && _dynamic) {
      _iboCapacity = std::max(ibytes, _iboCapacity * 2);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_iboCapacity), nullptr, usage);
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), _triangles.data());
    } else if (ibytes > _iboCapacity) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), _triangles.data(), usage);
      _iboCapacity = ibytes;
    } else {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), _triangles.data());
    }
    _dirty = false;
  }
  return true;
}

}  // namespace engine
