#pragma once
// What the engine knows of each component type: which per-frame hooks it
// overrides (so only those are dispatched), its execution order and how to
// copy it. Filled once per type on first use.
//
// Hooks a type overrides must be public: the check below names them.
// A type may declare `static constexpr int kExecutionOrder = N;` (default
// 0): lower orders run their Update, LateUpdate and FixedUpdate first; equal
// orders run in the order their types first started in the world,
// components of one type in the order they started.

#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/component.h"

namespace engine {

struct ComponentType {
  int slot = 0;  // dense index, in order of first use
  std::string name;
  int executionOrder = 0;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  bool hasFixedUpdate = false;
  bool isTransform = false;
  // Copy-constructs a component of this type; nullptr for types that
  // cannot be copied (Instantiate then refuses the template).
  Component* (*clone)(const Component&) = nullptr;
  // For types derived from another component type: tests whether `c` is one.
  bool (*isInstance)(const Component* c) = nullptr;

  template <class T>
  static const ComponentType& Of();
  // Component types made so far: their slots are 0 .. count() - 1.
  static int count();

 private:
  static int NextSlot();
  static std::string Demangle(const char* name);
};

template <class T>
const ComponentType& ComponentType::Of() {
  static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
  static const ComponentType type = [] {
    ComponentType t;
    t.slot = NextSlot();
    t.name = Demangle(typeid(T).name());
    if constexpr (requires { T::kExecutionOrder; }) t.executionOrder = T::kExecutionOrder;
    using Hook = void (Component::*)();
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), Hook>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), Hook>;
    t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), Hook>;
    t.isTransform = std::is_base_of_v<Transform, T>;
    if constexpr (std::is_copy_constructible_v<T>)
      t.clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    t.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    return t;
  }();
  return type;
}

}  // namespace engine
