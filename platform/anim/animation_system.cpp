/*
 * Ties three frame hooks to three component lists, so that one frame hands back the limb bones,
 * plays animators and legacy animations, and later solves the limbs. Each hook goes through Walk,
 * which visits a WalkList and then compacts it, so components may be added or removed while a pass
 * is running.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/biped_ik.h"
#include "platform/core/time.h"

namespace engine {

// The hooks capture this, so the object must keep its address and remove them before it dies.
AnimationSystem::AnimationSystem(World& world) : _world(world) {
  _hooks[0] = world.AddHook(frame_slot::kIkRestore, [this] { Fix(); });
  _hooks[1] = world.AddHook(frame_slot::kAnimate, [this] { Animate(); });
  _hooks[2] = world.AddHook(frame_slot::kIkSolve, [this] { Solve(); });
}

AnimationSystem::~AnimationSystem() {
  for (int id : _hooks)
    if (id >= 0) _world.RemoveHook(id);
}

template <class T>
void AnimationSystem::AddTo(WalkList<T>& list, T* item) {
  // A component listed twice would be advanced twice in one frame, so a repeated Add changes
  // nothing.
  if (!list.Contains(item)) list.Add(item);
}

template <class T>
void AnimationSystem::RemoveFrom(WalkList<T>& list, T* item) {
  if (list.Remove(item)) list.Compact();  // waits for the end of a running walk
}

template <class T, class F>
void AnimationSystem::Walk(WalkList<T>& list, F&& f) {
  list.Walk(f);
  list.Compact();
}

void AnimationSystem::Add(Animator& a) { AddTo(_animators, &a); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(_animators, &a); }
void AnimationSystem::Add(Animation& a) { AddTo(_animations, &a); }
void AnimationSystem::Remove(Animation& a) { RemoveFrom(_animations, &a); }
void AnimationSystem::Add(BipedIK& ik) { AddTo(_solvers, &ik); }
void AnimationSystem::ReserveAnimations(int count) {
  // A negative count would turn into a huge one in the cast to size_t.
  if (count > 0) _animations.Reserve(static_cast<std::size_t>(count));
}
void AnimationSystem::Remove(BipedIK& ik) { RemoveFrom(_solvers, &ik); }
int AnimationSystem::animatorCount() const { return _animators.count(); }
int AnimationSystem::solverCount() const { return _solvers.count(); }

void AnimationSystem::Fix() {
  Walk(_solvers, [](BipedIK& ik) { ik.FixTransforms(); });
}

void AnimationSystem::Animate() {
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  // Animators run before Animations, so where both write the same value in a frame the Animation's
  // write comes last.
  Walk(_animators, [&](Animator& a) {
    if (a.isActiveAndEnabled()) a.Advance(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
  });
  Walk(_animations, [&](Animation& a) {
    if (a.isActiveAndEnabled()) a.Advance(scaled);
  });
}

void AnimationSystem::Solve() {
  Walk(_solvers, [](BipedIK& ik) {
    if (ik.isActiveAndEnabled()) ik.Solve();
  });
}

}  // namespace engine
