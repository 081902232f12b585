#pragma once
// Bullet's heap memory, through the program's operator new and delete, so
// that what Bullet allocates (broadphase tree nodes, pair caches, manifolds,
// solver arrays, shapes, collision objects) counts with the rest of the
// program and shows in its allocation figures.
//
// Blocks of up to kPooledBytes come from a BlockPool (platform/core/
// block_pool.h) and are kept for reuse once Bullet frees them, by size
// class, never returned: the broadphase moves every proxy that rests
// or wakes from one tree to another (freeing and making tree nodes), and a
// level shown or a collider enabled makes objects and shapes of the sizes a
// level before freed, so after warm-up these cost no heap allocation (nor
// does a size met for the first time, while the pool's chunk has room). Under
// AddressSanitizer every block comes from the heap and goes back to it, so a
// stale block is caught.
//
// Installed once per process, before Bullet allocates anything: at static
// initialisation, and again (harmlessly) by every BulletScene. Memory Bullet
// took before the switch would be freed through the wrong function, so no
// Bullet object may be made during static initialisation. Thread-safe.
// Engine-internal.

#include <cstddef>

namespace engine::physics_detail {

inline constexpr std::size_t kPooledBytes = 1024;

void RouteBulletAllocations();

}  // namespace engine::physics_detail
