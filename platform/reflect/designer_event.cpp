#include "platform/reflect/designer_event.h"

#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"

namespace engine {

namespace {

void BindingError(const DesignerBinding& b, std::string_view what) {
  std::string line = "DesignerEvent: cannot call ";
  line += b.component;
  line += '.';
  line += b.method;
  line += " on '";
  line += b.target ? b.target->name() : std::string("?");
  line += "': ";
  line += what;
  Debug::LogError(line);
}

}  // namespace

bool DesignerEvent::InvokeBinding(const DesignerBinding& b) {
  GameObject* target = b.target.Get();
  if (!target) return false;  // never set, or destroyed since: skipped
  const TypeInfo* type = TypeRegistry::Find(b.component);
  if (!type) {
    BindingError(b, "unknown type");
    return false;
  }
  const MethodInfo* method = type->FindMethod(b.method, b.argument.kind());
  if (!method) {
    BindingError(b, type->FindMethod(b.method) ? "the argument does not fit the method" : "unknown method");
    return false;
  }
  InstancePtr self;
  if (type->IsInstance(*target)) {
    self = {type->FromObject(target), type};
  } else {
    for (const auto& c : target->components()) {
      if (c && type->IsInstance(*c)) {
        self = {type->FromObject(c.get()), type};
        break;
      }
    }
  }
  if (!self) return false;  // the component has been removed: skipped
  if (!method->Invoke(self, b.argument)) {
    BindingError(b, "the argument does not fit the method");
    return false;
  }
  return true;
}

void DesignerEvent::Invoke() {
  // Index loop: a binding may change the list (a designer event that edits
  // itself); bindings added meanwhile run from the next invoke on.
  const std::size_t count = bindings.size();
  for (std::size_t i = 0; i < count && i < bindings.size(); ++i) {
    DesignerBinding binding = bindings[i];
    InvokeBinding(binding);
  }
  _listeners.Invoke();
}

}  // namespace engine
