#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/biped_ik.h"
#include "platform/core/time.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : _world(world) {
  _hooks[0] = world.AddHook(FramePhase::Animation, kFixOrder, [this] { Fix(); });
  _hooks[1] = world.AddHook(FramePhase::Animation, kAnimateOrder, [this] { Animate(); });
  _hooks[2] = world.AddHook(FramePhase::AfterLateUpdate, kSolveOrder, [this] { Solve(); });
}

AnimationSystem::~AnimationSystem() {
  for (int id : _hooks)
    if (id >= 0) _world.RemoveHook(id);
}

template <class T>
void AnimationSystem::AddTo(List<T>& list, T* item) {
  if (std::find(list.items.begin(), list.items.end(), item) == list.items.end()) list.items.push_back(item);
}

template <class T>
void AnimationSystem::RemoveFrom(List<T>& list, T* item) {
  auto it = std::find(list.items.begin(), list.items.end(), item);
  if (it == list.items.end()) return;
  if (list.walking) {
    *it = nullptr;
    list.holes = true;
  } else {
    list.items.erase(it);
  }
}

template <class T, class F>
void AnimationSystem::Walk(List<T>& list, F&& f) {
  bool outer = !list.walking;
  list.walking = true;
  std::size_t n = list.items.size();
  for (std::size_t i = 0; i < n; ++i)
    if (T* item = list.items[i]) f(*item);
  if (!outer) return;
  list.walking = false;
  if (list.holes) {
    list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
    list.holes = false;
  }
}

template <class T>
int AnimationSystem::Count(const List<T>& list) {
  return static_cast<int>(std::count_if(list.items.begin(), list.items.end(), [](T* p) { return p != nullptr; }));
}

void AnimationSystem::Add(Animator& a) { AddTo(_animators, &a); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(_animators, &a); }
void AnimationSystem::Add(Animation& a) { AddTo(_animations, &a); }
void AnimationSystem::Remove(Animation& a) { RemoveFrom(_animations, &a); }
void AnimationSystem::Add(BipedIK& ik) { AddTo(_solvers, &ik); }
void AnimationSystem::Remove(BipedIK& ik) { RemoveFrom(_solvers, &ik); }
int AnimationSystem::animatorCount() const { return Count(_animators); }
int AnimationSystem::solverCount() const { return Count(_solvers); }

void AnimationSystem::Fix() {
  Walk(_solvers, [](BipedIK& ik) { ik.FixTransforms(); });
}

void AnimationSystem::Animate() {
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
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
