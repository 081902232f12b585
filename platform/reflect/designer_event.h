#pragma once
// DesignerEvent: an event list edited in data files. It holds persistent
// bindings (a target object, the registered type of the component to call
// on it, a public method of that type and an optional fixed argument) and
// listeners added at run time. Invoke calls the bindings in list order,
// then the listeners in the order they were added.
//
// A binding whose target has been destroyed (or whose target no longer has
// the component) is skipped. Listeners live as long as their owner, as with
// Event. Copying a DesignerEvent copies the bindings (inside Instantiate
// their targets are redirected to the copies) and drops the listeners.
// Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/reflect/variant.h"

namespace engine {

struct DesignerBinding {
  Ref<GameObject> target;
  // Full name of the registered component type to call on `target`, or
  // "GameObject" to call the object itself.
  std::string component;
  std::string method;
  // Passed to the method; None for a method without a parameter.
  Variant argument;
};

class DesignerEvent {
 public:
  DesignerEvent() = default;
  DesignerEvent(const DesignerEvent& other) : bindings(other.bindings) {}
  DesignerEvent& operator=(const DesignerEvent& other) {
    bindings = other.bindings;
    return *this;
  }

  std::vector<DesignerBinding> bindings;

  // A listener that lives as long as `owner`.
  SubscriptionId AddListener(const Object& owner, std::function<void()> listener) {
    return _listeners.Subscribe(owner, std::move(listener));
  }
  SubscriptionId AddListener(std::function<void()> listener) { return _listeners.Subscribe(std::move(listener)); }
  void RemoveListener(SubscriptionId id) { _listeners.Unsubscribe(id); }
  void RemoveAllListeners() { _listeners.Clear(); }

  // True when there is anything to call; an unset event is skipped.
  bool IsSet() const { return !bindings.empty() || _listeners.Count() > 0; }

  // Calls every binding, then every listener. A binding that cannot be
  // called (unknown type or method, argument that does not fit) writes an
  // error line naming it and the others still run.
  void Invoke();

  // Calls one binding; false when it was skipped or could not be called.
  static bool InvokeBinding(const DesignerBinding& binding);

 private:
  Event<> _listeners;
};

}  // namespace engine
