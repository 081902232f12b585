#pragma once
// AnimationSystem: the world service that runs animation and limb IK.
//   FramePhase::Animation, order kFixOrder: every BipedIK hands its bones
//     back (undoes last frame's IK, see biped_ik.h);
//   FramePhase::Animation, order kAnimateOrder: every enabled Animator,
//     then every enabled Animation, advances and applies its pose, in the
//     order they were enabled;
//   FramePhase::AfterLateUpdate, order kSolveOrder: every enabled BipedIK
//     solves, in the order they were enabled.
// Components add themselves when enabled and leave when disabled; changes
// during a pass take effect from the next pass (removed ones are skipped at
// once). Main thread only.

#include "platform/core/walk_list.h"
#include "platform/core/world.h"

namespace engine {

class Animator;
class Animation;
class BipedIK;

class AnimationSystem : public WorldService {
 public:
  static constexpr int kFixOrder = frame_slot::kIkRestore.order;
  static constexpr int kAnimateOrder = frame_slot::kAnimate.order;
  static constexpr int kSolveOrder = frame_slot::kIkSolve.order;

  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;

  void Add(Animator& a);
  void Remove(Animator& a);
  void Add(Animation& a);
  void Remove(Animation& a);
  void Add(BipedIK& ik);
  void Remove(BipedIK& ik);
  // Room for `count` Animations in the list, so that enabling them later
  // (mid-level) allocates nothing.
  void ReserveAnimations(int count);

  int animatorCount() const;
  int solverCount() const;

 private:
  template <class T>
  static void AddTo(WalkList<T>& list, T* item);
  template <class T>
  static void RemoveFrom(WalkList<T>& list, T* item);
  template <class T, class F>
  static void Walk(WalkList<T>& list, F&& f);

  void Animate();
  void Fix();
  void Solve();

  World& _world;
  int _hooks[3] = {-1, -1, -1};
  WalkList<Animator> _animators;
  WalkList<Animation> _animations;
  WalkList<BipedIK> _solvers;
};

}  // namespace engine
