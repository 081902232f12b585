#pragma once
// MeshFilter: the mesh a MeshRenderer on the same object draws.

#include <memory>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> mesh) : _sharedMesh(std::move(mesh)) {}
  // A copy shares the original's mesh.
  MeshFilter(const MeshFilter& other) : Component(other), _sharedMesh(other._sharedMesh) {}

  // The mesh as shared with every other user.
  const std::shared_ptr<Mesh>& sharedMesh() const { return _sharedMesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _sharedMesh = std::move(mesh);
    _ownsCopy = false;
  }
  // This object's own copy, made on the first call after the shared mesh
  // was set (so editing it changes no other object); nullptr without a mesh.
  Mesh* mesh() {
    if (_sharedMesh && !_ownsCopy) {
      _sharedMesh = std::make_shared<Mesh>(*_sharedMesh);
      _ownsCopy = true;
    }
    return _sharedMesh.get();
  }

 private:
  std::shared_ptr<Mesh> _sharedMesh;
  bool _ownsCopy = false;
};

}  // namespace engine
