#pragma once
// Ref<T>: a weak handle to an engine object. It reads as empty once the
// object is destroyed; it never keeps the object alive. Copying a Ref while
// Instantiate clones a tree redirects it to the clone of its target when the
// target is part of the cloned tree.

#include <type_traits>

#include "platform/core/object.h"

namespace engine {

namespace detail {
// Redirects `id` when a clone is in progress and `id` is part of it.
ObjectId RemapForClone(ObjectId id);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : _id(object ? object->GetInstanceId() : ObjectId{}) {}
  Ref(T& object) : _id(object.GetInstanceId()) {}
  Ref(const Ref& other) : _id(detail::RemapForClone(other._id)) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : _id(detail::RemapForClone(other.Id())) {}
  Ref& operator=(const Ref& other) = default;

  // The target, or nullptr when it has been destroyed or was never set.
  T* Get() const { return static_cast<T*>(Object::Find(_id)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when the handle was set and its target has died since.
  bool IsStale() const { return _id && !Get(); }
  ObjectId Id() const { return _id; }
  void Reset() { _id = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  // A handle of a derived type when the target is one, else empty.
  template <class U>
  static Ref From(const Ref<U>& other) {
    return Ref(dynamic_cast<T*>(other.Get()));
  }

 private:
  ObjectId _id;
};

}  // namespace engine
