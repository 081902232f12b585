#pragma once
// Heap allocations made through operator new by the whole program since it
// started. heap_counter.cpp replaces the global operator new to count them
// (one relaxed atomic add each); link it into one program only.
//
// To find what allocates, the program may keep the call stacks of the
// allocations of a frame: RecordAllocationStacks(true) keeps the return
// addresses of up to 256 of them in fixed storage (recording allocates
// nothing), RecordAllocationStacks(false) stops, PrintAllocationStacks
// writes them (`addr2line -f -C -e quorvel-game ADDRESS` names the
// program's addresses) and forgets them. Main thread only.

#include <cstdint>

namespace app {

std::int64_t HeapAllocations();

void RecordAllocationStacks(bool on);
// Writes the stacks recorded since the last print or clear to `fd` and
// forgets them.
void PrintAllocationStacks(int fd);
void ClearAllocationStacks();

}  // namespace app
