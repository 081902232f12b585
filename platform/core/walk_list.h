#pragma once
// WalkList<T>: a list of pointers walked each frame while items come and go.
//
//   - Add appends and returns the item's index. An item added during a walk
//     is not visited by that walk: it waits aside and joins the list when
//     the outermost walk ends, so a walk never sees the list move.
//   - RemoveAt / Remove leave a hole: a running walk skips it at once.
//   - Compact closes the holes unless a walk is running, keeping the order,
//     and reports every moved item's new index (for items that keep their
//     index to remove themselves in constant time).
//   - Walks may nest (a visited item may start another walk of the list).
//
// The list does not own its items. Main thread only.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class WalkList {
 public:
  // Appends `item`; returns its index until the next Compact.
  std::size_t Add(T* item) {
    if (_walking) {
      _added.push_back(item);
      return _items.size() + _added.size() - 1;
    }
    _items.push_back(item);
    return _items.size() - 1;
  }

  // Leaves a hole at `index` (an index Add or Compact gave).
  void RemoveAt(std::size_t index) {
    if (index < _items.size())
      _items[index] = nullptr;
    else
      _added[index - _items.size()] = nullptr;
    _holes = true;
  }

  // Removes `item` if present (a linear search); false when absent.
  bool Remove(const T* item) {
    const std::size_t index = IndexOf(item);
    if (index == kNone) return false;
    RemoveAt(index);
    return true;
  }

  bool Contains(const T* item) const { return IndexOf(item) != kNone; }

  // Room for `n` items, so that adding up to that many (also during a walk)
  // allocates nothing.
  void Reserve(std::size_t n) {
    _items.reserve(n);
    _added.reserve(n);
  }

  // Calls `f(T&)` for every item present when the walk starts, in order,
  // skipping the ones removed meanwhile.
  template <class F>
  void Walk(F&& f) {
    ++_walking;
    T* const* items = _items.data();  // does not move while walking
    const std::size_t n = _items.size();
    for (std::size_t i = 0; i < n; ++i)
      if (T* item = items[i]) f(*item);
    if (--_walking == 0 && !_added.empty()) {
      _items.insert(_items.end(), _added.begin(), _added.end());
      _added.clear();
    }
  }

  bool walking() const { return _walking > 0; }
  bool hasHoles() const { return _holes; }

  // Closes the holes unless a walk is running; `moved(T&, std::size_t)` gets
  // each item whose index changed. False when the list was left as it was.
  template <class F>
  bool Compact(F&& moved) {
    if (!_holes || _walking) return false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < _items.size(); ++i)
      if (T* item = _items[i]) {
        if (out != i) {
          _items[out] = item;
          moved(*item, out);
        }
        ++out;
      }
    _items.resize(out);
    _holes = false;
    return true;
  }
  bool Compact() {
    return Compact([](T&, std::size_t) {});
  }

  // Items, holes (nullptr) included; outside a walk, every item.
  const std::vector<T*>& items() const { return _items; }
  // Items that are not holes.
  int count() const {
    auto live = [](const T* p) { return p != nullptr; };
    return static_cast<int>(std::count_if(_items.begin(), _items.end(), live) +
                            std::count_if(_added.begin(), _added.end(), live));
  }
  bool empty() const { return _items.empty() && _added.empty(); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t IndexOf(const T* item) const {
    if (auto it = std::find(_items.begin(), _items.end(), item); it != _items.end())
      return static_cast<std::size_t>(it - _items.begin());
    if (auto it = std::find(_added.begin(), _added.end(), item); it != _added.end())
      return _items.size() + static_cast<std::size_t>(it - _added.begin());
    return kNone;
  }

  std::vector<T*> _items;
  std::vector<T*> _added;  // added during a walk
  int _walking = 0;
  bool _holes = false;
};

}  // namespace engine
