#include "platform/physics/detail/bullet_memory.h"

#include <atomic>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/core/block_pool.h"

namespace engine::physics_detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolBlocks = false;
#else
constexpr bool kPoolBlocks = true;
#endif

// Each block starts with a header that holds its size (so that Free, which
// is given only the pointer, finds its class); Bullet gets the bytes after
// it, 16-byte aligned as operator new's are. Bullet aligns further on top
// itself: its default aligned allocator asks for a little more and keeps
// the real start.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kChunkBytes = 64 * 1024;

BlockPool& Pool() {
  // Never destroyed: Bullet objects that outlive static destruction still free into it.
  static BlockPool* pool = new BlockPool(16, kHeader + kPooledBytes, kChunkBytes);
  return *pool;
}

std::atomic_flag g_lock = ATOMIC_FLAG_INIT;

struct Lock {
  Lock() {
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Lock() { g_lock.clear(std::memory_order_release); }
};

void* Allocate(std::size_t size) {
  if (!kPoolBlocks) return ::operator new(size);
  const std::size_t bytes = kHeader + size;
  void* block;
  if (size <= kPooledBytes) {
    Lock lock;
    block = Pool().Take(bytes);
  } else {
    block = ::operator new(bytes);
  }
  *static_cast<std::size_t*>(block) = size;
  return static_cast<char*>(block) + kHeader;
}

void Free(void* p) {
  if (!kPoolBlocks) {
    ::operator delete(p);
    return;
  }
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  const std::size_t size = *static_cast<std::size_t*>(block);
  if (size > kPooledBytes) {
    ::operator delete(block);
    return;
  }
  Lock lock;
  Pool().Give(block, kHeader + size);
}

struct Install {
  Install() { RouteBulletAllocations(); }
} g_install;

}  // namespace

void RouteBulletAllocations() {
  static const bool routed = [] {
    btAlignedAllocSetCustom(Allocate, Free);
    return true;
  }();
  (void)routed;
}

}  // namespace engine::physics_detail
