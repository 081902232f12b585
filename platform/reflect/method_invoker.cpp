/*
 * Keeps a list of method calls to make later and runs the due ones from a hook in the world's
 * frame loop. Invoke resolves the name to a registered method once and appends an entry; Cancel
 * and the run itself only flag entries as done. Entries leave the list at the end of RunDue, so
 * the indexes it works from stay valid while called methods schedule or cancel others.
 */
#include "platform/reflect/method_invoker.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/reflect/type_info.h"
#include "platform/reflect/type_registry.h"

namespace engine {

namespace {
// A call due at 1.0 runs when the clock reads 0.999995, as the sum is 1.000005, but waits at
// 0.9999.
constexpr double kDueTolerance = 1e-5;  // seconds
}  // namespace

MethodInvoker::MethodInvoker(World& world) : _world(world) {
  _hook = world.AddHook(frame_slot::kDelayedCalls, [this] { RunDue(); });
}

// The hook's lambda captures this, so it must not outlive the object.
MethodInvoker::~MethodInvoker() { _world.RemoveHook(_hook); }

bool MethodInvoker::Invoke(Component& target, std::string_view method, float delay) {
  InstancePtr self = InstancePtr::OfObject(target);
  const MethodInfo* m = self ? self.type->FindMethod(method, Variant::Kind::None) : nullptr;
  if (!m) {
    std::string line = "Invoke: ";
    line += self ? self.type->fullName() : target.type().name;
    line += " has no registered method '";
    line += method;
    line += "' without parameters";
    Debug::LogError(line);
    return false;
  }
  // With 0.0f as the first argument, std::max also turns a NaN delay into 0.
  const double due = _world.clock.time + std::max(0.0f, delay);
  _pending.push_back({Ref<Component>(&target), self.type, m, due, _nextOrder++, false});
  return true;
}

bool MethodInvoker::Matches(const Pending& p, const Component& target, std::string_view method) const {
  return !p.done && p.target.Id() == target.GetInstanceId() && (method.empty() || p.method->name() == method);
}

void MethodInvoker::Cancel(const Component& target, std::string_view method) {
  for (Pending& p : _pending)
    if (Matches(p, target, method)) p.done = true;
}

bool MethodInvoker::IsInvoking(const Component& target, std::string_view method) const {
  for (const Pending& p : _pending)
    if (Matches(p, target, method)) return true;
  return false;
}

std::size_t MethodInvoker::pendingCount() const {
  std::size_t n = 0;
  // A destroyed target no longer counts, even before RunDue erases its entry.
  for (const Pending& p : _pending)
    if (!p.done && p.target) ++n;
  return n;
}

void MethodInvoker::RunDue() {
  if (_pending.empty()) return;
  // A call is due within kDueTolerance of its time, so that a delay of N
  // fixed frames is not missed by float rounding of the frame times.
  const double now = _world.clock.time + kDueTolerance;
  _due.clear();
  for (std::size_t i = 0; i < _pending.size(); ++i)
    if (!_pending[i].done && _pending[i].due <= now) _due.push_back(i);
  std::sort(_due.begin(), _due.end(), [this](std::size_t a, std::size_t b) {
    const Pending& pa = _pending[a];
    const Pending& pb = _pending[b];
    return pa.due != pb.due ? pa.due < pb.due : pa.order < pb.order;
  });
  for (std::size_t index : _due) {
    // Calls may schedule (growing the list) or cancel others: index, never hold.
    if (_pending[index].done) continue;
    // Set before the call, so IsInvoking inside the method no longer sees this entry, and a method
    // that reschedules itself adds a fresh one.
    _pending[index].done = true;
    Component* target = _pending[index].target.Get();
    if (!target) continue;
    const TypeInfo* type = _pending[index].type;
    const MethodInfo* method = _pending[index].method;
    // FromObject yields the pointer to the registered type that the stored callable casts back
    // from void*.
    method->Invoke({type->FromObject(target), type});
  }
  std::erase_if(_pending, [](const Pending& p) { return p.done || !p.target; });
}

bool Invoke(Component& target, std::string_view method, float delay) {
  return World::Current().GetService<MethodInvoker>().Invoke(target, method, delay);
}

void CancelInvoke(const Component& target, std::string_view method) {
  // Without an invoker nothing can be pending, so there is nothing to cancel.
  if (auto* invoker = World::Current().FindService<MethodInvoker>()) invoker->Cancel(target, method);
}

bool IsInvoking(const Component& target, std::string_view method) {
  auto* invoker = World::Current().FindService<MethodInvoker>();
  return invoker && invoker->IsInvoking(target, method);
}

}  // namespace engine
