#pragma once
// Fast type tests of components for the canvas system's per-frame walks
// (internal to platform/ui). The answer is cached per component type (by
// its ComponentType slot), so only components of the asked-for kind pay for
// a dynamic_cast, once per call, and the rest cost a table read.
//
// The caches are SlotTables: one byte per component type slot. Every table
// in the program is listed from the start (each links itself in during
// static initialisation), and ReserveSlotTables() sizes all of them at once
// for every component type made so far. The canvas system calls it once per
// frame, so a component type that first appears in a frame (a level's load)
// is in every table by the end of that frame: the first use of a cast, such
// as a handler looked up at the first touch, reads a table and allocates
// nothing. A table met by a slot it does not hold yet grows all tables
// first, so a type made later is still answered right.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/transform.h"

namespace engine::ui_detail {

// Sizes every SlotTable for every component type made so far; allocates
// only when types were made since the last call.
inline void ReserveSlotTables();

// One byte per component type slot, 0 until set. Define tables with static
// storage duration only (they stay listed until the program ends).
class SlotTable {
 public:
  SlotTable();
  SlotTable(const SlotTable&) = delete;

  // The entry of `slot`; the tables grow first when it is beyond them.
  std::uint8_t& operator[](int slot) {
    const auto i = static_cast<std::size_t>(slot);
    if (i >= _bytes.size()) ReserveSlotTables();
    return _bytes[i];
  }
  std::size_t size() const { return _bytes.size(); }

 private:
  friend void ReserveSlotTables();

  std::vector<std::uint8_t> _bytes;
  SlotTable* _next;
};

// Every table in the program, newest first; constant-initialised, so tables
// may link themselves in during static initialisation in any order.
inline constinit SlotTable* g_slotTables = nullptr;
inline constinit int g_slotTablesSize = 0;  // slots every table holds

inline SlotTable::SlotTable() : _next(g_slotTables) {
  g_slotTables = this;
  _bytes.resize(static_cast<std::size_t>(g_slotTablesSize), 0);
}

inline void ReserveSlotTables() {
  const int slots = ComponentType::count();
  if (slots <= g_slotTablesSize) return;
  for (SlotTable* t = g_slotTables; t; t = t->_next) t->_bytes.resize(static_cast<std::size_t>(slots), 0);
  g_slotTablesSize = slots;
}

// The answers of As<T>, per component type slot: 0 unknown, 1 is a T, 2 is not.
template <class T>
inline SlotTable g_castTable;

// `c` as a T (a class or an interface), or nullptr.
template <class T>
T* As(Component* c) {
  std::uint8_t& known = g_castTable<std::remove_cv_t<T>>[c->type().slot];
  if (known == 2) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>) {
    // Components derive from Component without virtual bases: a known
    // yes needs no run-time check.
    if (known == 1) return static_cast<T*>(c);
  }
  T* t = dynamic_cast<T*>(c);
  known = t ? 1 : 2;
  return t;
}

template <class T>
const T* As(const Component* c) {
  return As<T>(const_cast<Component*>(c));
}

}  // namespace engine::ui_detail
