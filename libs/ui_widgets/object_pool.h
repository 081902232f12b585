#pragma once
// ObjectPool<T>: reuses elements instead of making new ones. The pool owns
// every element it made (they live as long as the pool); Get() hands out a
// released one, or makes a new one (counted in countAll), and calls
// actionOnGet with it; Release(e) calls actionOnRelease and keeps e for the
// next Get(). A pool never holds an element twice: releasing an element
// the pool already holds logs "Internal error. Trying to destroy object
// that is already released to pool." and changes nothing; so does, with
// its own message, an element the pool did not make.
//
// ListPool<T>: one process-wide pool of std::vector<T> per element type,
// whose lists come back cleared (their storage kept), for scratch lists on
// hot paths (UIOutline's vertex lists). Main thread only.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/log.h"

namespace Quorvel::UI::Widgets {

template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  explicit ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

  int countAll() const { return static_cast<int>(_all.size()); }
  int countInactive() const { return static_cast<int>(m_Stack.size()); }
  int countActive() const { return countAll() - countInactive(); }

  T& Get() {
    T* element;
    if (m_Stack.empty()) {
      _all.push_back(std::make_unique<T>());
      element = _all.back().get();
    } else {
      element = m_Stack.back();
      m_Stack.pop_back();
    }
    if (m_ActionOnGet) m_ActionOnGet(*element);
    return *element;
  }

  void Release(T& element) {
    if (std::find(m_Stack.begin(), m_Stack.end(), &element) != m_Stack.end()) {
      engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (std::none_of(_all.begin(), _all.end(), [&](const std::unique_ptr<T>& p) { return p.get() == &element; })) {
      engine::Debug::LogError("Internal error. Trying to release an object that does not belong to this pool.");
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    m_Stack.push_back(&element);
  }

 private:
  std::vector<T*> m_Stack;  // released elements, the last released on top
  std::vector<std::unique_ptr<T>> _all;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
};

template <class T>
class ListPool {
 public:
  static std::vector<T>& Get() { return Pool().Get(); }
  static void Release(std::vector<T>& list) { Pool().Release(list); }

 private:
  static ObjectPool<std::vector<T>>& Pool() {
    static ObjectPool<std::vector<T>> s_ListPool({}, [](std::vector<T>& list) { list.clear(); });
    return s_ListPool;
  }
};

}  // namespace Quorvel::UI::Widgets
