#pragma once
// ParticleService: the world service that simulates and draws particles.
//   frame_slot::kParticles (FramePhase::AfterLateUpdate): every enabled
//     ParticleSystem steps once, in the order they were enabled (after
//     LateUpdate, so emitters moved there emit from their new place, and
//     after the UI layout, frame_slot::kUiLayout);
//   RenderSystem camera hook: for every camera, after its opaque renderers,
//     every enabled ParticleSystemRenderer whose layer the camera draws
//     draws its system's particles as camera-facing quads.
// UI particles are drawn by their canvas (ui_particle_renderer.h).
// Systems and renderers add themselves when enabled and leave when disabled;
// changes during a pass take effect from the next pass (removed ones are
// skipped at once). The camera hook is added once a RenderSystem exists.
// Main thread only.

#include "platform/core/walk_list.h"
#include "platform/core/world.h"

namespace engine {

class ParticleSystem;
class ParticleSystemRenderer;
struct CameraView;

class ParticleService : public WorldService {
 public:
  static constexpr int kSimulateOrder = frame_slot::kParticles.order;

  explicit ParticleService(World& world);
  ~ParticleService() override;
  ParticleService(const ParticleService&) = delete;

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  void Add(ParticleSystemRenderer& renderer);
  void Remove(ParticleSystemRenderer& renderer);

  int systemCount() const;
  int rendererCount() const;

 private:
  void Simulate();
  void Draw(const CameraView& view);
  void EnsureCameraHook();

  World& _world;
  int _hook = -1;
  int _cameraHook = -1;
  WalkList<ParticleSystem> _systems;
  WalkList<ParticleSystemRenderer> _renderers;
};

}  // namespace engine
