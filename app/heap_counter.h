#pragma once
// Heap allocations made through operator new by the whole program since it
// started. heap_counter.cpp replaces the global operator new to count them
// (one relaxed atomic add each); link it into one program only.

#include <cstdint>

namespace app {

std::int64_t HeapAllocations();

}  // namespace app
