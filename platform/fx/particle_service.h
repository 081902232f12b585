#pragma once
// ParticleService: the world service that simulates and draws particles.
//   FramePhase::AfterLateUpdate, order kSimulateOrder: every enabled
//     ParticleSystem steps once, in the order they were enabled (after
//     LateUpdate, so emitters moved there emit from their new place, and
//     after the UI layout of order 0);
//   RenderSystem camera hook: for every camera, after its opaque renderers,
//     every enabled ParticleSystemRenderer whose layer the camera draws
//     draws its system's particles as camera-facing quads.
// UI particles are drawn by their canvas (ui_particle_renderer.h).
// Systems and renderers add themselves when enabled and leave when disabled;
// changes during a pass take effect from the next pass (removed ones are
// skipped at once). The camera hook is added once a RenderSystem exists.
// Main thread only.

#include <vector>

#include "platform/core/world.h"

namespace engine {

class ParticleSystem;
class ParticleSystemRenderer;
struct CameraView;

class ParticleService : public WorldService {
 public:
  static constexpr int kSimulateOrder = 100;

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
  template <class T>
  struct List {
    std::vector<T*> items;  // nullptr: removed during a pass
    bool walking = false;
    bool holes = false;
  };

  void Simulate();
  void Draw(const CameraView& view);
  void EnsureCameraHook();

  World& _world;
  int _hook = -1;
  int _cameraHook = -1;
  List<ParticleSystem> _systems;
  List<ParticleSystemRenderer> _renderers;
};

}  // namespace engine
