#pragma once
// Float values of components that animation clips can drive, registered by
// name. A clip's float curve names the property ("CanvasGroup.alpha") and
// the path of the object that carries the component; when an animator or a
// legacy animation binds the clip, it finds the component on that object
// through the registered accessor and writes the sampled value through its
// setter each time the clip is applied.
//
// Register once per process (e.g. from a module's service constructor);
// registering a name again replaces its accessor. Registration is not
// thread-safe; lookups during binding are main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {

struct AnimatedFloatAccessor {
  // The component on `object` that carries the value, or nullptr.
  std::function<Component*(GameObject& object)> find;
  std::function<void(Component&, float)> set;
  std::function<float(const Component&)> get;
};

class AnimatedProperties {
 public:
  static void RegisterFloat(std::string name, AnimatedFloatAccessor accessor);

  // Registers `name` for the first component of type T on the bound object.
  template <class T>
  static void RegisterFloat(std::string name, void (*set)(T&, float), float (*get)(const T&)) {
    RegisterFloat(std::move(name),
                  AnimatedFloatAccessor{
                      [](GameObject& o) -> Component* { return o.GetComponent<T>(); },
                      [set](Component& c, float v) { set(static_cast<T&>(c), v); },
                      [get](const Component& c) { return get(static_cast<const T&>(c)); },
                  });
  }

  // The accessor registered under `name`, or nullptr. The pointer stays
  // valid for the whole process; registering the name again changes what
  // it points to.
  static const AnimatedFloatAccessor* Find(std::string_view name);
};

}  // namespace engine
