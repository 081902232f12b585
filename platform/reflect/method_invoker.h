#pragma once
// Delayed calls of a component's method by name, on scaled game time:
//
//   Invoke(*this, "Revert", 1.0f);   // Revert() one second of game time later
//
// The method must be registered for the component's type and take no
// parameter. Due calls run in FramePhase::Tweens, earliest due first (equal
// times in the order they were scheduled), once the world's game time has
// reached their due time (within 10 microseconds, so that a delay of a
// whole number of frames is not lost to rounding); with a time scale of 0
// they wait. A call scheduled
// while the due calls run (also with delay 0) runs at the next frame's pass.
// A call whose component has been destroyed is dropped; a disabled
// component is still called. Main thread only.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace engine {

class TypeInfo;
class MethodInfo;

class MethodInvoker : public WorldService {
 public:
  explicit MethodInvoker(World& world);
  ~MethodInvoker() override;

  // Schedules `method` on `target` after `delay` seconds of game time
  // (negative counts as 0). False, with an error line naming the type and
  // the method, when the type has no such method without a parameter.
  bool Invoke(Component& target, std::string_view method, float delay);
  // Cancels the pending calls of `method` (every method when empty) on
  // `target`.
  void Cancel(const Component& target, std::string_view method = {});
  bool IsInvoking(const Component& target, std::string_view method = {}) const;
  std::size_t pendingCount() const;

 private:
  struct Pending {
    Ref<Component> target;
    const TypeInfo* type;
    const MethodInfo* method;
    double due;
    std::uint64_t order;
    bool done;
  };
  void RunDue();
  bool Matches(const Pending& p, const Component& target, std::string_view method) const;

  World& _world;
  int _hook = -1;
  std::vector<Pending> _pending;
  std::vector<std::size_t> _due;  // reused each frame
  std::uint64_t _nextOrder = 0;
};

// Shorthands on the current world's MethodInvoker.
bool Invoke(Component& target, std::string_view method, float delay);
void CancelInvoke(const Component& target, std::string_view method = {});
bool IsInvoking(const Component& target, std::string_view method = {});

}  // namespace engine
