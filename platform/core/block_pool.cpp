/*
 * Take pops a block from its class's free list and falls back on Carve, which cuts one from the
 * newest chunk; Give pushes it back. A waiting block stores the list link in its own memory, so
 * giving back allocates nothing. _counts follows each push and pop, which spares Reserve and
 * FreeCount a walk along the list.
 */
#include "platform/core/block_pool.h"

#include <cassert>
#include <new>

namespace engine {

BlockPool::BlockPool(std::size_t granule, std::size_t maxBytes, std::size_t chunkBytes)
    : _granule(granule), _maxBytes(maxBytes), _chunkBytes(chunkBytes) {
  // A waiting block must have room for its link, and aligned operator new requires a power of two.
  assert(granule >= sizeof(FreeBlock) && (granule & (granule - 1)) == 0 &&
         "BlockPool: the granule must be a power of two of at least a pointer's size");
  assert(maxBytes % granule == 0 && maxBytes <= chunkBytes &&
         "BlockPool: maxBytes must be a multiple of the granule and fit a chunk");
  // Room for every chunk the lists could need at once stays small; the
  // lists themselves are made here, once.
  _free.assign(maxBytes / granule + 1, nullptr);
  _counts.assign(maxBytes / granule + 1, 0);
  _chunks.reserve(64);
}

BlockPool::~BlockPool() {
  for (void* chunk : _chunks) ::operator delete(chunk, std::align_val_t{_granule});
}

// With a granule of 16, size 20 is class (20 + 15) / 16 = 2, a block of 32 bytes; size 0 is
// treated as 1.
std::size_t BlockPool::BlockSize(std::size_t size) const { return ClassOf(size ? size : 1) * _granule; }

void* BlockPool::Carve(std::size_t bytes) {
  // Both pointers start as null, so the first call finds 0 bytes left and allocates the first
  // chunk.
  if (static_cast<std::size_t>(_end - _next) < bytes) {
    // The rest of the newest chunk (less than one block) stays unused.
    _next = static_cast<char*>(::operator new(_chunkBytes, std::align_val_t{_granule}));
    _end = _next + _chunkBytes;
    _chunks.push_back(_next);
  }
  void* block = _next;
  _next += bytes;
  return block;
}

void* BlockPool::Take(std::size_t size) {
  assert(size <= _maxBytes && "BlockPool::Take: larger than maxBytes; take it from the heap");
  const std::size_t c = ClassOf(size ? size : 1);
  if (FreeBlock* b = _free[c]) {
    _free[c] = b->next;
    --_counts[c];
    return b;
  }
  return Carve(c * _granule);
}

void BlockPool::Give(void* block, std::size_t size) {
  if (!block) return;
  const std::size_t c = ClassOf(size ? size : 1);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = _free[c];
  _free[c] = b;
  ++_counts[c];
}

// Carves just the shortfall: with 3 blocks waiting and count 5 it adds 2. Blocks in use do not
// count.
void BlockPool::Reserve(std::size_t size, std::size_t count) {
  const std::size_t c = ClassOf(size ? size : 1);
  while (_counts[c] < count) Give(Carve(c * _granule), size);
}

std::size_t BlockPool::FreeCount(std::size_t size) const { return _counts[ClassOf(size ? size : 1)]; }

}  // namespace engine
