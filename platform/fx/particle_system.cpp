/*
 * Runs the life of a particle system: Play, Stop, Clear and Emit change the state in _run, and
 * Simulate, called by ParticleService, moves it on by a step. A step gathers its constants in a
 * StepFrame, ages and moves the living particles, then emits new ones; in that order a newborn is
 * moved only over the time it has lived. RunEmission decides how many are due and when, and
 * EmitOne creates each one. _run.version goes up whenever the particle list may have changed, so
 * new code that edits the list must raise it too.
 */
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/fx/particle_service.h"

namespace engine {
namespace {

// Floor for the cycle length and the burst interval: a zero cycle would never use up the step, and
// a zero interval would divide by zero.
constexpr float kMinDuration = 0.001f;
// Cycles one step may run through (a tiny duration with a long step).
constexpr int kMaxCyclesPerStep = 64;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Every system on `object` and its descendants, active or not, depth first.
template <class F>
void ForEachInObject(GameObject& object, F& f) {
  for (const auto& c : object.components())
    if (auto* system = dynamic_cast<ParticleSystem*>(c.get())) f(*system);
  for (const auto& child : object.children()) ForEachInObject(*child, f);
}

}  // namespace

ParticleSystem::~ParticleSystem() {
  if (_run.service) _run.service->Remove(*this);
}

// With children, the walk starts at the game object, so it also reaches other systems on the same
// object; without, only this one is touched.
template <class F>
void ParticleSystem::ForEachInTree(bool withChildren, F&& f) {
  if (withChildren) ForEachInObject(gameObject(), f);
  else f(*this);
}

void ParticleSystem::Play(bool withChildren) {
  ForEachInTree(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForEachInTree(withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachInTree(withChildren, [](ParticleSystem& s) {
    s._run.particles.clear();
    ++s._run.version;
  });
}

void ParticleSystem::PlaySelf() {
  _run.autoPlayPending = false;
  // Playing a system that is already emitting changes nothing. After a stop it starts over with a
  // new cycle and stream, while particles still alive are kept.
  if (_run.emitting) return;
  _run.playing = true;
  _run.emitting = true;
  // Cycle time starts below zero and emission waits until it reaches 0. Later cycles start at 0,
  // so the delay counts once per start.
  _run.time = -std::max(0.0f, startDelay);
  _run.emitCarry = 0;
  _run.seed = randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed) : Random::NextUInt();
  _run.random.Seed(_run.seed);
  _run.hasEmitterPosition = false;
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  _run.autoPlayPending = false;
  _run.playing = false;
  _run.emitting = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
    _run.particles.clear();
    ++_run.version;
  }
}

void ParticleSystem::OnEnable() {
  World::Current().GetService<ParticleService>().Add(*this);
}

// Reserves room for the full count up front, so that adding particles during a step need not
// reallocate while maxParticles stays the same.
void ParticleSystem::Prepare() {
  _run.particles.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, kParticleCeiling)));
}

void ParticleSystem::OnDisable() {
  if (_run.service) _run.service->Remove(*this);
  // Enabled again, it plays again.
  _run.autoPlayPending = true;
  // Without this, a World-space system moved while disabled would spread its first particles along
  // the line from its old place to the new one.
  _run.hasEmitterPosition = false;
}

ParticleSystem::StepFrame ParticleSystem::MakeFrame(float step) const {
  StepFrame f;
  f.shapePlacement = math::FromEuler(shape.rotation);
  f.world = simulationSpace == ParticleSimulationSpace::World;
  // Dividing by 1 + drag x step, rather than multiplying by 1 - drag x step, keeps the factor
  // above 0 for any step, so drag never reverses a particle. Drag 2 over 0.5 s halves the speed.
  f.dragFactor = drag > 0 ? 1.0f / (1.0f + drag * step) : 1.0f;
  const Vector3 down{0, -kParticleGravity * gravityModifier, 0};
  f.emitterLag = Vector3(0);
  const Transform& t = transform();
  f.emitterMatrix = t.localToWorldMatrix();
  f.emitterRotation = t.rotation();
  // Local particles are stored in the emitter's axes, so world down is turned into them; otherwise
  // a rotated emitter would make its particles fall sideways.
  f.gravity = f.world ? down : t.InverseTransformDirection(down);
  const Vector3 now(f.emitterMatrix[3]);
  // Points from the present place back to that of the last step, for EmitOne to spread births
  // along the path.
  if (f.world && _run.hasEmitterPosition) f.emitterLag = _run.emitterPosition - now;
  return f;
}

void ParticleSystem::Simulate(float deltaTime) {
  // Starting is put off until the first step, so playOnAwake can still be set after enabling. An
  // explicit Play or Stop before then clears the flag and takes precedence.
  if (_run.autoPlayPending) {
    _run.autoPlayPending = false;
    if (playOnAwake) PlaySelf();
  }
  // A stopped system goes on stepping until its last particle has died.
  if (!_run.playing && _run.particles.empty()) return;
  const float step = deltaTime * simulationSpeed;
  // Paused time ends here with nothing changed; the negated test also catches NaN.
  if (!(step > 0)) return;
  const StepFrame frame = MakeFrame(step);
  Age(step, frame);
  if (_run.emitting) RunEmission(step, frame);
  // A system that has finished emitting counts as playing until its particles are gone.
  if (_run.playing && !_run.emitting && _run.particles.empty()) _run.playing = false;
  if (frame.world) {
    _run.emitterPosition = Vector3(frame.emitterMatrix[3]);
    _run.hasEmitterPosition = true;
  }
  ++_run.version;
}

// Velocity is updated before position. Repeated steps settle at exactly gravity / drag, whatever
// the step length.
void ParticleSystem::Advance(Particle& p, float dt, Vector3 gravity, float dragFactor) {
  p.velocity += gravity * dt;
  p.velocity *= dragFactor;
  p.position += p.velocity * dt;
  p.rotation += p.angularVelocity * dt;
  p.tumble += p.tumbleSpeed * dt;
}

void ParticleSystem::Evaluate(Particle& p) const {
  const float t = std::clamp(p.normalizedAge(), 0.0f, 1.0f);
  // Worked out from the values at birth each time, so the curves do not build up from step to
  // step.
  p.size = p.startSize * EvaluateCurveKeys(sizeOverLifetime, t);
  p.color = colorOverLifetime.empty() ? p.startColor : Multiply(p.startColor, EvaluateColorKeys(colorOverLifetime, t));
}

void ParticleSystem::Age(float step, const StepFrame& frame) {
  std::vector<Particle>& list = _run.particles;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Particle& p = list[i];
    p.age += step;
    if (p.age >= p.lifetime) continue;
    Advance(p, step, frame.gravity, frame.dragFactor);
    Evaluate(p);
    // Survivors move down over the dead in one pass, which keeps them in order of emission; the
    // tail is cut off after the loop.
    if (kept != i) list[kept] = p;
    ++kept;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

void ParticleSystem::RunEmission(float step, const StepFrame& frame) {
  const double cycle = std::max(duration, kMinDuration);
  double a = _run.time;           // cycle time at the start of the segment
  double remaining = step;        // seconds of the step from the segment's start on
  // Emissions left this step: more than the system holds would be dropped.
  int budget = std::clamp(maxParticles, 0, kParticleCeiling);
  // Splits the step at cycle ends, one segment per pass. If the limit is reached, the rest of the
  // step is dropped and the next starts a new cycle.
  for (int cycles = 0; cycles < kMaxCyclesPerStep; ++cycles) {
    const double b = std::min(a + remaining, cycle);  // segment end, cycle time
    const double segment = b - a;
    // Bursts whose shot falls in [a, b).
    for (const ParticleBurst& burst : bursts) {
      const int shots = std::max(1, burst.cycles);
      const double interval = std::max(burst.interval, kMinDuration);
      // Shots before `a` are skipped without a loop (one is kept against rounding).
      int k = 0;
      // With a = 1, burst.time = 0 and interval 0.25, k starts at 3: that shot, at 0.75, is
      // skipped below and the one at 1.0 fires.
      if (a > burst.time) k = static_cast<int>(std::min<double>(shots, std::ceil((a - burst.time) / interval))) - 1;
      for (k = std::max(k, 0); k < shots && budget > 0; ++k) {
        const double at = burst.time + k * interval;
        // The end is excluded and the start included, so a shot on the border of two segments
        // fires once, in the later one.
        if (at >= b) break;
        if (at < a || at < 0) continue;
        const float age = static_cast<float>(remaining - (at - a));
        const int count = std::clamp(burst.count, 0, budget);
        for (int n = 0; n < count; ++n) EmitOne(age, step, frame);
        budget -= count;
      }
    }
    // The steady rate over the part of the segment after the start delay.
    const double from = std::max(a, 0.0);
    if (rateOverTime > 0 && b > from) {
      // The fraction left over carries to the next step: at 70 per second and steps of 0.02 s, 1.4
      // are due, one is emitted and 0.4 stays. The carry loses the whole part even when the budget
      // cuts the count, so dropped particles are not made up later.
      _run.emitCarry += rateOverTime * (b - from);
      const double whole = std::floor(_run.emitCarry);
      _run.emitCarry -= whole;
      // Of more than the budget, the latest ones.
      const int count = static_cast<int>(std::min<double>(whole, budget));
      budget -= count;
      // The latest of them was owed emitCarry / rate seconds before b.
      const double sinceB = remaining - segment;  // seconds of the step after b
      for (int i = 0; i < count; ++i) {
        // With a carry of 0.2 at rate 70, two particles get ages of 1.2 / 70 = 0.017 s and 0.2 /
        // 70 = 0.003 s, evenly spaced instead of in a clump.
        const double before = (_run.emitCarry + (count - 1 - i)) / rateOverTime;
        EmitOne(static_cast<float>(sinceB + before), step, frame);
      }
    }
    remaining -= segment;
    if (b < cycle) {
      _run.time = b;
      return;
    }
    if (!looping) {
      _run.time = cycle;
      _run.emitting = false;
      return;
    }
    a = 0;
    if (remaining <= 0) {
      _run.time = 0;
      return;
    }
  }
  _run.time = 0;
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  count = std::min(count, kParticleCeiling);
  // A step of 0 means no lag and no time lived: these particles start at the emitter's present
  // place. Emit works on a stopped system too.
  const StepFrame frame = MakeFrame(0);
  for (int i = 0; i < count; ++i) EmitOne(0, 0, frame);
  ++_run.version;
}

void ParticleSystem::EmitOne(float age, float step, const StepFrame& frame) {
  // Checked before any draw, so a particle turned away by the limit leaves the random stream
  // untouched.
  if (static_cast<int>(_run.particles.size()) >= std::min(maxParticles, kParticleCeiling)) return;
  ParticleRandom& r = _run.random;
  ParticleShape::Sample s = shape.Emit(r, frame.shapePlacement);
  Particle p;
  p.position = s.position;
  p.velocity = s.direction * startSpeed.Sample(r);
  p.lifetime = startLifetime.Sample(r);
  p.startSize = startSize.Sample(r);
  p.rotation = startRotation.Sample(r);
  p.angularVelocity = angularVelocity.Sample(r);
  p.tumbleSpeed = tumbleSpeed.Sample(r);
  p.startColor = startColor.Sample(r);
  if (!(p.lifetime > 0)) return;
  if (frame.world) {
    // Born where the emitter was at that moment of the step.
    const float lag = step > 0 ? std::clamp(age / step, 0.0f, 1.0f) : 0.0f;
    // If the emitter went from x = 0 to 4 in a 0.02 s step, a particle aged 0.005 s has lag 0.25
    // and is born at 4 - 4 x 0.25 = 3.
    p.position = Vector3(frame.emitterMatrix * Vector4(p.position, 1)) + frame.emitterLag * lag;
    p.velocity = frame.emitterRotation * p.velocity;
  }
  age = std::max(0.0f, age);
  // With a long step a particle can be born and die within it; it is then not added.
  if (age >= p.lifetime) return;
  p.age = age;
  // Catches up the time since birth in a single move, with a drag factor for that age and not for
  // the whole step.
  if (age > 0) Advance(p, age, frame.gravity, drag > 0 ? 1.0f / (1.0f + drag * age) : 1.0f);
  Evaluate(p);
  _run.particles.push_back(p);
}

}  // namespace engine
