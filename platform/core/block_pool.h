#pragma once
// BlockPool: memory blocks by size class for objects made and freed often
// (coroutine frames, a physics engine's nodes). Sizes round up to a multiple
// of `granule`; every class takes its blocks from shared chunks of
// `chunkBytes` (each one heap allocation), so a class used for the first
// time, or one that needs more blocks than ever before, costs no allocation
// while the current chunk has room. Blocks given back wait on their class's
// list for the next Take of that class (last given, first taken); they are
// never handed to another class and never returned to the heap before the
// pool dies, which frees its chunks.
//
// Every block is aligned to `granule` (a power of two, at least the size of
// a pointer). Not thread-safe: the owner locks if it needs to.

#include <cstddef>
#include <vector>

namespace engine {

class BlockPool {
 public:
  // Blocks of up to `maxBytes` (a multiple of `granule`, at most
  // `chunkBytes`).
  BlockPool(std::size_t granule, std::size_t maxBytes, std::size_t chunkBytes);
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  std::size_t maxBytes() const { return _maxBytes; }
  // `size` rounded up to its class's block size.
  std::size_t BlockSize(std::size_t size) const;

  // A block of at least `size` bytes (1..maxBytes()).
  void* Take(std::size_t size);
  // Gives back a block taken with the same `size` (or one of its class).
  void Give(void* block, std::size_t size);
  // Makes sure `count` blocks of `size`'s class wait for reuse, so the next
  // `count` Takes of that class take no room from a chunk. For warming up
  // before the frames that must not allocate.
  void Reserve(std::size_t size, std::size_t count);

  // Blocks of `size`'s class waiting for reuse.
  std::size_t FreeCount(std::size_t size) const;
  std::size_t chunkCount() const { return _chunks.size(); }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  std::size_t ClassOf(std::size_t size) const { return (size + _granule - 1) / _granule; }
  void* Carve(std::size_t bytes);

  std::size_t _granule, _maxBytes, _chunkBytes;
  std::vector<FreeBlock*> _free;    // by class; index 0 unused
  std::vector<std::size_t> _counts;  // blocks on each list
  std::vector<void*> _chunks;
  char* _next = nullptr;  // the unused rest of the newest chunk
  char* _end = nullptr;
};

}  // namespace engine
