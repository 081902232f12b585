#include "platform/fx/particle_service.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/render/render_system.h"

namespace engine {
namespace {

template <class L, class T>
void AddTo(L& list, T* item, int& slot) {
  slot = static_cast<int>(list.items.size());
  list.items.push_back(item);
}

template <class L>
void Compact(L& list, auto&& setSlot) {
  if (!list.holes) return;
  std::size_t kept = 0;
  for (auto* item : list.items)
    if (item) {
      setSlot(*item, static_cast<int>(kept));
      list.items[kept++] = item;
    }
  list.items.resize(kept);
  list.holes = false;
}

}  // namespace

ParticleService::ParticleService(World& world) : _world(world) {
  _hook = world.AddHook(FramePhase::AfterLateUpdate, kSimulateOrder, [this] { Simulate(); });
}

ParticleService::~ParticleService() {
  _world.RemoveHook(_hook);
  // The render system may already be gone (services end in reverse order).
  if (RenderSystem* render = _world.FindService<RenderSystem>(); render && _cameraHook >= 0)
    render->RemoveCameraHook(_cameraHook);
  for (ParticleSystem* s : _systems.items)
    if (s) s->_run.service = nullptr, s->_run.slot = -1;
  for (ParticleSystemRenderer* r : _renderers.items)
    if (r) r->_service = nullptr, r->_slot = -1;
}

void ParticleService::Add(ParticleSystem& system) {
  if (system._run.service) return;
  system._run.service = this;
  AddTo(_systems, &system, system._run.slot);
}

void ParticleService::Remove(ParticleSystem& system) {
  if (system._run.service != this) return;
  _systems.items[static_cast<std::size_t>(system._run.slot)] = nullptr;
  _systems.holes = true;
  system._run.service = nullptr;
  system._run.slot = -1;
  if (!_systems.walking) Compact(_systems, [](ParticleSystem& s, int slot) { s._run.slot = slot; });
}

void ParticleService::Add(ParticleSystemRenderer& renderer) {
  if (renderer._service) return;
  renderer._service = this;
  AddTo(_renderers, &renderer, renderer._slot);
  EnsureCameraHook();
}

void ParticleService::Remove(ParticleSystemRenderer& renderer) {
  if (renderer._service != this) return;
  _renderers.items[static_cast<std::size_t>(renderer._slot)] = nullptr;
  _renderers.holes = true;
  renderer._service = nullptr;
  renderer._slot = -1;
  if (!_renderers.walking) Compact(_renderers, [](ParticleSystemRenderer& r, int slot) { r._slot = slot; });
}

int ParticleService::systemCount() const {
  return static_cast<int>(std::count_if(_systems.items.begin(), _systems.items.end(), [](auto* s) { return s; }));
}

int ParticleService::rendererCount() const {
  return static_cast<int>(
      std::count_if(_renderers.items.begin(), _renderers.items.end(), [](auto* r) { return r; }));
}

void ParticleService::EnsureCameraHook() {
  if (_cameraHook >= 0) return;
  if (RenderSystem* render = _world.FindService<RenderSystem>())
    _cameraHook = render->AddCameraHook([this](const CameraView& view) { Draw(view); });
}

void ParticleService::Simulate() {
  if (_cameraHook < 0 && !_renderers.items.empty()) EnsureCameraHook();
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  _systems.walking = true;
  // Systems enabled during the pass wait for the next one.
  const std::size_t count = _systems.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    ParticleSystem* s = _systems.items[i];
    if (s) s->Simulate(s->useUnscaledTime ? unscaled : scaled);
  }
  _systems.walking = false;
  Compact(_systems, [](ParticleSystem& s, int slot) { s._run.slot = slot; });
}

void ParticleService::Draw(const CameraView& view) {
  RenderSystem* render = _world.FindService<RenderSystem>();
  if (!render) return;
  _renderers.walking = true;
  const std::size_t count = _renderers.items.size();
  for (std::size_t i = 0; i < count; ++i)
    if (ParticleSystemRenderer* r = _renderers.items[i]) r->Draw(*render, view);
  _renderers.walking = false;
  Compact(_renderers, [](ParticleSystemRenderer& r, int slot) { r._slot = slot; });
}

}  // namespace engine
