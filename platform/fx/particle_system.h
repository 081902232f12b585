#pragma once
// ParticleSystem: emits, moves and retires particles. What draws them is a
// renderer on the same object: ParticleSystemRenderer (camera-facing quads in
// the 3D scene) or UIParticleRenderer (quads on a UI canvas).
//
// Play and stop:
//   Play     starts a new emission cycle (after startDelay) unless the
//            system is emitting already; a playing system stays as it is.
//   Stop     ends emission; with StopEmitting the particles already out
//            live on until their lifetime ends, with StopEmittingAndClear
//            they go at once.
//   Clear    removes every particle; emission goes on as it was.
//   Emit(n)  emits n particles now, playing or not.
// The `withChildren` forms also act on every ParticleSystem on the object's
// descendants (active or not): a system and its child systems play and stop
// together. With playOnAwake the system plays when it is enabled, at its
// first simulation step, unless Play or Stop was called on it after it was
// enabled (so an owner can stop it in its own Awake).
//
// States: isEmitting from Play until Stop (or, not looping, until the end
// of the duration); isPlaying from Play until Stop, or until a system that
// does not loop has finished its duration and its last particle has died;
// isStopped when it is neither playing nor has particles.
//
// Simulation: the world's ParticleService steps every enabled system once a
// frame (FramePhase::AfterLateUpdate, see particle_service.h) by the frame's
// game time (deltaTime) x simulationSpeed, or by unscaled time with
// useUnscaledTime. Particles emitted during a step are spread over it, as if
// emitted continuously. A disabled system keeps its particles but does not
// move them and is not drawn.
//
// Determinism: each system draws from its own random stream, seeded when it
// starts playing: from randomSeed when that is not 0 (the same particles on
// every start), otherwise from engine::Random (so the engine's seed decides).
//
// Stepping allocates nothing once the particle list has reached its largest
// size (at most maxParticles), or after Prepare. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fx/particle.h"
#include "platform/fx/particle_random.h"
#include "platform/fx/particle_shape.h"
#include "platform/fx/particle_values.h"

namespace engine {

class ParticleService;

// Where particles live. Local: relative to the system's transform, so they
// move with it. World: in world space, so a moving system leaves them behind.
enum class ParticleSimulationSpace { Local, World };

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// Gravity the gravityModifier multiplies, simulation units per second squared.
inline constexpr float kParticleGravity = 9.81f;

class ParticleSystem : public Component {
 public:
  // The most particles one system holds whatever maxParticles says, so that
  // no value in a data file makes a step allocate or loop without bound.
  static constexpr int kParticleCeiling = 100000;

  ParticleSystem() = default;
  // A copy has the same settings and no particles; it is not playing.
  ParticleSystem(const ParticleSystem& other) = default;
  ~ParticleSystem() override;

  // --- Main ---------------------------------------------------------------
  float duration = 5.0f;         // seconds, one emission cycle (at least 0.001)
  bool looping = true;           // a new cycle starts when one ends
  float startDelay = 0.0f;       // seconds from Play to the start of the first cycle
  bool playOnAwake = true;       // plays when enabled (see above)
  // Particles alive at once, at most kParticleCeiling; emission beyond is
  // dropped, and so are emissions beyond that many in one step.
  int maxParticles = 1000;
  MinMaxFloat startLifetime{5.0f};    // seconds
  MinMaxFloat startSpeed{5.0f};       // units per second, along the shape's direction
  MinMaxFloat startSize{1.0f};        // units (metres in a scene, canvas units in a UI), quad edge
  MinMaxFloat startRotation{0.0f};    // degrees, about the axis facing the viewer
  MinMaxFloat angularVelocity{0.0f};  // degrees per second
  MinMaxFloat tumbleSpeed{0.0f};      // degrees per second about the quad's horizontal axis (confetti flutter)
  MinMaxColor startColor;             // white
  float gravityModifier = 0.0f;  // multiples of kParticleGravity, pulling along world -y
  float drag = 0.0f;             // per second: velocity x 1 / (1 + drag x step) every step
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  float simulationSpeed = 1.0f;  // multiplies the time step
  bool useUnscaledTime = false;  // steps by unscaled time (keeps running while the game is paused)
  int randomSeed = 0;            // 0: a new seed from engine::Random on every start

  // --- Emission -------------------------------------------------------------
  float rateOverTime = 10.0f;        // particles per second while emitting
  std::vector<ParticleBurst> bursts;  // shots at fixed times of each cycle

  // --- Shape and life -------------------------------------------------------
  ParticleShape shape;
  std::vector<ParticleColorKey> colorOverLifetime;  // multiplies startColor; empty: white
  std::vector<ParticleCurveKey> sizeOverLifetime;   // multiplies startSize; empty: 1

  // --- Control --------------------------------------------------------------
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Stop with one behaviour, for designer events (one argument).
  void StopEmitting(bool withChildren = true) { Stop(withChildren, ParticleStopBehavior::StopEmitting); }
  void StopAndClear(bool withChildren = true) { Stop(withChildren, ParticleStopBehavior::StopEmittingAndClear); }
  // Emits `count` particles now (count <= 0 does nothing); those beyond
  // maxParticles are dropped.
  void Emit(int count);
  // Advances the system by `deltaTime` seconds (x simulationSpeed). The
  // ParticleService calls it every frame; call it directly only on systems
  // that are not enabled in a world (previews, tests).
  void Simulate(float deltaTime);

  bool isPlaying() const { return _run.playing; }
  bool isEmitting() const { return _run.emitting; }
  bool isStopped() const { return !_run.playing && _run.particles.empty(); }
  int particleCount() const { return static_cast<int>(_run.particles.size()); }
  // Seconds into the current cycle; negative during the start delay.
  float time() const { return static_cast<float>(_run.time); }
  // The live particles, oldest first, in simulation space. Valid until the
  // next change to the system.
  const std::vector<Particle>& particles() const { return _run.particles; }
  // The seed the current (or last) start drew its particles from.
  std::uint32_t seed() const { return _run.seed; }
  // Increases whenever the particles changed (step, emit, clear); renderers
  // rebuild their quads when it moved.
  std::uint64_t version() const { return _run.version; }

  void OnEnable() override;
  void OnDisable() override;
  // Makes room for maxParticles particles (at most kParticleCeiling), so
  // that emitting up to them allocates nothing. A UIParticleRenderer calls
  // it when it is first drawn and whenever maxParticles has grown.
  void Prepare() override;

 private:
  // Run-time state; a copy of the component starts with a fresh one.
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}

    std::vector<Particle> particles;
    ParticleRandom random;
    double time = 0;       // seconds into the cycle
    double emitCarry = 0;  // fraction of a particle owed by rateOverTime
    std::uint32_t seed = 0;
    std::uint64_t version = 0;
    bool playing = false;
    bool emitting = false;
    bool autoPlayPending = true;  // playOnAwake applies at the next step
    bool hasEmitterPosition = false;
    Vector3 emitterPosition{0};  // world position of the transform at the last step
    ParticleService* service = nullptr;
    int slot = -1;
  };

  friend class ParticleService;

  template <class F>
  void ForEachInTree(bool withChildren, F&& f);
  void PlaySelf();
  void StopSelf(ParticleStopBehavior behavior);

  // What one step needs of the transform and settings, computed once.
  struct StepFrame {
    Quaternion shapePlacement;
    Vector3 gravity;     // simulation units per second squared, simulation space
    float dragFactor;    // per step
    bool world;
    Matrix4 emitterMatrix;
    Quaternion emitterRotation;
    Vector3 emitterLag;  // previous minus current emitter position (world space)
  };
  StepFrame MakeFrame(float step) const;
  void Age(float step, const StepFrame& frame);
  void RunEmission(float step, const StepFrame& frame);
  // Emits one particle `age` seconds before the end of a step of `step`
  // seconds (0 = at the end).
  void EmitOne(float age, float step, const StepFrame& frame);
  static void Advance(Particle& p, float dt, Vector3 gravity, float dragFactor);
  void Evaluate(Particle& p) const;

  Runtime _run;
};

}  // namespace engine
