/*
 * Drives particles through two hooks: a frame hook steps the systems in Simulate, and a camera
 * hook draws the renderers in Draw, once for each view. Components register themselves, and the
 * link is kept on both sides: the list holds a pointer to the component, and the component holds
 * the service and its slot in the list. Each change to a list has to keep both sides in step.
 */
#include "platform/fx/particle_service.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/render/render_system.h"

namespace engine {
ParticleService::ParticleService(World& world) : _world(world) {
  _hook = world.AddHook(frame_slot::kParticles, [this] { Simulate(); });
}

// Both hooks capture `this`, so they go first. Components may outlive the service; clearing their
// pointer back keeps ~ParticleSystem and OnDisable from calling into a destroyed object.
ParticleService::~ParticleService() {
  _world.RemoveHook(_hook);
  // The render system may already be gone (services end in reverse order).
  if (RenderSystem* render = _world.FindService<RenderSystem>(); render && _cameraHook >= 0)
    render->RemoveCameraHook(_cameraHook);
  for (ParticleSystem* s : _systems.items())
    if (s) s->_run.service = nullptr, s->_run.slot = -1;
  for (ParticleSystemRenderer* r : _renderers.items())
    if (r) r->_service = nullptr, r->_slot = -1;
}

void ParticleService::Add(ParticleSystem& system) {
  if (system._run.service) return;
  system._run.service = this;
  system._run.slot = static_cast<int>(_systems.Add(&system));
}

void ParticleService::Remove(ParticleSystem& system) {
  // Also stops a second Remove, whose slot of -1 would become a huge index.
  if (system._run.service != this) return;
  _systems.RemoveAt(static_cast<std::size_t>(system._run.slot));
  system._run.service = nullptr;
  system._run.slot = -1;
  // Compacting can move entries, so the new slots are written back; with a stale slot a later
  // Remove would take out another system.
  _systems.Compact([](ParticleSystem& s, std::size_t slot) { s._run.slot = static_cast<int>(slot); });
}

void ParticleService::Add(ParticleSystemRenderer& renderer) {
  if (renderer._service) return;
  renderer._service = this;
  renderer._slot = static_cast<int>(_renderers.Add(&renderer));
  EnsureCameraHook();
}

void ParticleService::Remove(ParticleSystemRenderer& renderer) {
  if (renderer._service != this) return;
  _renderers.RemoveAt(static_cast<std::size_t>(renderer._slot));
  renderer._service = nullptr;
  renderer._slot = -1;
  _renderers.Compact([](ParticleSystemRenderer& r, std::size_t slot) { r._slot = static_cast<int>(slot); });
}

int ParticleService::systemCount() const { return _systems.count(); }
int ParticleService::rendererCount() const { return _renderers.count(); }

void ParticleService::EnsureCameraHook() {
  if (_cameraHook >= 0) return;
  if (RenderSystem* render = _world.FindService<RenderSystem>())
    _cameraHook = render->AddCameraHook([this](const CameraView& view) { Draw(view); });
}

void ParticleService::Simulate() {
  // A renderer can be added before a RenderSystem exists; the hook is then tried again each frame
  // until it is in place.
  if (_cameraHook < 0 && !_renderers.empty()) EnsureCameraHook();
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  // Systems enabled during the pass wait for the next one.
  _systems.Walk([&](ParticleSystem& s) { s.Simulate(s.useUnscaledTime ? unscaled : scaled); });
  _systems.Compact([](ParticleSystem& s, std::size_t slot) { s._run.slot = static_cast<int>(slot); });
}

void ParticleService::Draw(const CameraView& view) {
  RenderSystem* render = _world.FindService<RenderSystem>();
  if (!render) return;
  _renderers.Walk([&](ParticleSystemRenderer& r) { r.Draw(*render, view); });
  _renderers.Compact([](ParticleSystemRenderer& r, std::size_t slot) { r._slot = static_cast<int>(slot); });
}

}  // namespace engine
