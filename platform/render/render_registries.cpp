// The render system's registries of cameras, lights and mesh renderers, and
// its camera hooks.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process_layer.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/render_system.h"

namespace engine {

// The back pointer marks membership, so registering twice adds one entry. Entries stay in
// registration order, which decides ties in camera depth and the choice of mainCamera.
void RenderSystem::Register(Camera& camera) {
  if (camera._system == this) return;
  _cameras.push_back(&camera);
  camera._system = this;
}

void RenderSystem::Unregister(Camera& camera) {
  std::erase(_cameras, &camera);
  camera._system = nullptr;
}

void RenderSystem::Register(Light& light) {
  if (light._system == this) return;
  _lights.push_back(&light);
  light._system = this;
}

void RenderSystem::Unregister(Light& light) {
  std::erase(_lights, &light);
  light._system = nullptr;
}

// The renderer remembers its index in _renderers, so Unregister can remove it without a search.
// Each entry's _slot must equal its position.
void RenderSystem::Register(MeshRenderer& renderer) {
  if (renderer._system == this) return;
  renderer._slot = static_cast<int>(_renderers.size());
  _renderers.push_back(&renderer);
  renderer._system = this;
}

// Removes in constant time by moving the last entry into the gap: with four renderers, removing
// slot 1 moves the one in slot 3 there and sets its _slot to 1. The order of _renderers is
// therefore not kept.
void RenderSystem::Unregister(MeshRenderer& renderer) {
  int slot = renderer._slot;
  if (renderer._system == this && slot >= 0 && slot < static_cast<int>(_renderers.size())) {
    _renderers[slot] = _renderers.back();
    _renderers[slot]->_slot = slot;
    _renderers.pop_back();
  }
  renderer._system = nullptr;
  // Reset after the swap, because removing the last entry writes its own slot back to it.
  renderer._slot = -1;
}

void RenderSystem::Register(PostProcessVolume& volume) {
  if (volume._system == this) return;
  _volumes.push_back(&volume);
  volume._system = this;
}

void RenderSystem::Unregister(PostProcessVolume& volume) {
  std::erase(_volumes, &volume);
  volume._system = nullptr;
}

void RenderSystem::Register(PostProcessLayer& layer) {
  if (layer._system == this) return;
  _layers.push_back(&layer);
  layer._system = this;
}

void RenderSystem::Unregister(PostProcessLayer& layer) {
  std::erase(_layers, &layer);
  layer._system = nullptr;
}

// The first match in registration order wins, whatever its depth; nullptr when no active camera
// has the tag.
Camera* RenderSystem::mainCamera() const {
  for (Camera* c : _cameras)
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

int RenderSystem::AddCameraHook(std::function<void(const CameraView&)> hook) {
  // Hooks added while hooks run wait for the next camera.
  (_runningHooks ? _addedHooks : _cameraHooks).push_back({_nextCameraHook, std::move(hook)});
  return _nextCameraHook++;
}

// While hooks run, an entry is only emptied, since erasing it would shift the indices
// RunCameraHooks is walking. Waiting hooks are not being walked and can go at once.
void RenderSystem::RemoveCameraHook(int id) {
  for (CameraHook& h : _cameraHooks)
    if (h.id == id) h.fn = nullptr;
  std::erase_if(_addedHooks, [id](const CameraHook& h) { return h.id == id; });
  if (!_runningHooks) std::erase_if(_cameraHooks, [](const CameraHook& h) { return !h.fn; });
}

// New hooks are held in _addedHooks during the loop because growing _cameraHooks could move the
// function being called. Afterwards the emptied entries are dropped and the waiting ones appended
// in the order they were added.
void RenderSystem::RunCameraHooks(const CameraView& view) {
  _runningHooks = true;
  for (std::size_t i = 0; i < _cameraHooks.size(); ++i)
    if (_cameraHooks[i].fn) _cameraHooks[i].fn(view);
  _runningHooks = false;
  std::erase_if(_cameraHooks, [](const CameraHook& h) { return !h.fn; });
  for (CameraHook& h : _addedHooks) _cameraHooks.push_back(std::move(h));
  _addedHooks.clear();
}

}  // namespace engine
