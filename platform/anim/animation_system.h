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

#include <vector>

#include "platform/core/world.h"

namespace engine {

class Animator;
class Animation;
class BipedIK;

class AnimationSystem : public WorldService {
 public:
  static constexpr int kFixOrder = -100;
  static constexpr int kAnimateOrder = 0;
  static constexpr int kSolveOrder = 0;

  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;

  void Add(Animator& a);
  void Remove(Animator& a);
  void Add(Animation& a);
  void Remove(Animation& a);
  void Add(BipedIK& ik);
  void Remove(BipedIK& ik);

  int animatorCount() const;
  int solverCount() const;

 private:
  template <class T>
  struct List {
    std::vector<T*> items;  // nullptr: removed during a pass
    bool walking = false;
    bool holes = false;
  };
  template <class T>
  void AddTo(List<T>& list, T* item);
  template <class T>
  void RemoveFrom(List<T>& list, T* item);
  template <class T, class F>
  void Walk(List<T>& list, F&& f);
  template <class T>
  static int Count(const List<T>& list);

  void Animate();
  void Fix();
  void Solve();

  World& _world;
  int _hooks[3] = {-1, -1, -1};
  List<Animator> _animators;
  List<Animation> _animations;
  List<BipedIK> _solvers;
};

}  // namespace engine
