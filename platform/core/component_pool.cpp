// Size-class pools behind Component::operator new. Components of one type
// share a size, so they are carved from the same chunks and lie together
// in memory: update dispatch over one type walks mostly contiguous memory.
// Sanitizer builds use the global heap so use-after-free stays visible.

#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/component.h"

namespace engine {
#ifndef QUORVEL_SANITIZE
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kPerChunk = 64;

struct FreeNode {
  FreeNode* next;
};

struct SizeClass {
  FreeNode* free = nullptr;
  std::vector<void*> chunks;
};

struct Pools {
  SizeClass classes[kMaxPooled / kGranule + 1];
  ~Pools() {
    for (auto& c : classes)
      for (void* chunk : c.chunks) ::operator delete(chunk, std::align_val_t{kGranule});
  }
};

Pools& ThePools() {
  static Pools* pools = new Pools;  // outlives every static component
  return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace
#endif

void* Component::operator new(std::size_t size) {
#ifdef QUORVEL_SANITIZE
  return ::operator new(size);
#else
  if (size > kMaxPooled) return ::operator new(size);
  SizeClass& c = ThePools().classes[ClassOf(size)];
  if (!c.free) {
    std::size_t slot = ClassOf(size) * kGranule;
    auto* chunk = static_cast<char*>(::operator new(slot * kPerChunk, std::align_val_t{kGranule}));
    c.chunks.push_back(chunk);
    for (std::size_t i = kPerChunk; i-- > 0;) {
      auto* node = reinterpret_cast<FreeNode*>(chunk + i * slot);
      node->next = c.free;
      c.free = node;
    }
  }
  FreeNode* node = c.free;
  c.free = node->next;
  return node;
#endif
}

void Component::operator delete(void* p, std::size_t size) {
#ifdef QUORVEL_SANITIZE
  ::operator delete(p);
#else
  if (!p) return;
  if (size > kMaxPooled) {
    ::operator delete(p);
    return;
  }
  SizeClass& c = ThePools().classes[ClassOf(size)];
  auto* node = static_cast<FreeNode*>(p);
  node->next = c.free;
  c.free = node;
#endif
}

}  // namespace engine
