#include "platform/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

using engine::BlockPool;

namespace {

struct Held {
  unsigned char* p;
  std::size_t size;
  unsigned char fill;
};

// Blocks of many classes taken and given back in a random order, beyond one
// chunk: every block is aligned, no two live blocks overlap, a live block
// keeps what was written into it, and a block given back comes back only
// for its own class.
TEST(BlockPool, ClassesShareChunksWithoutOverlapAndReuseOnlyTheirOwnBlocks) {
  constexpr std::size_t kGranule = 64, kMax = 1024, kChunk = 4096;
  BlockPool pool(kGranule, kMax, kChunk);
  std::mt19937 rng(5);
  std::vector<Held> live;
  std::map<unsigned char*, std::size_t> givenClass;  // block -> class it was given back as
  unsigned char fill = 1;
  for (int step = 0; step < 4000; ++step) {
    if (live.empty() || rng() % 3 != 0) {
      const std::size_t size = 1 + rng() % kMax;
      auto* p = static_cast<unsigned char*>(pool.Take(size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % kGranule, 0u);
      if (auto it = givenClass.find(p); it != givenClass.end()) {
        EXPECT_EQ(it->second, pool.BlockSize(size)) << "a block came back for another class";
        givenClass.erase(it);
      }
      std::memset(p, fill, size);
      live.push_back({p, size, fill});
      fill = static_cast<unsigned char>(fill % 250 + 1);
    } else {
      const std::size_t i = rng() % live.size();
      const Held h = live[i];
      for (std::size_t k = 0; k < h.size; ++k) ASSERT_EQ(h.p[k], h.fill) << "a live block was overwritten";
      pool.Give(h.p, h.size);
      givenClass[h.p] = pool.BlockSize(h.size);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  std::sort(live.begin(), live.end(), [](const Held& a, const Held& b) { return a.p < b.p; });
  for (std::size_t i = 1; i < live.size(); ++i)
    EXPECT_GE(live[i].p, live[i - 1].p + pool.BlockSize(live[i - 1].size)) << "two live blocks overlap";
  for (const Held& h : live)
    for (std::size_t k = 0; k < h.size; ++k) ASSERT_EQ(h.p[k], h.fill) << "a live block was overwritten";
  EXPECT_GT(pool.chunkCount(), 1u) << "the test should run past one chunk";
}

TEST(BlockPool, GivenBlocksComeBackLastFirstAndReserveWarmsAClass) {
  BlockPool pool(16, 256, 1024);
  void* a = pool.Take(40);
  void* b = pool.Take(48);  // the same 48-byte class
  pool.Give(a, 40);
  pool.Give(b, 48);
  EXPECT_EQ(pool.FreeCount(33), 2u);
  void* other = pool.Take(64);
  EXPECT_NE(other, a);
  EXPECT_NE(other, b);
  EXPECT_EQ(pool.Take(45), b);
  EXPECT_EQ(pool.Take(41), a);
  EXPECT_EQ(pool.FreeCount(48), 0u);

  pool.Reserve(200, 3);
  EXPECT_EQ(pool.FreeCount(200), 3u);
  const std::size_t chunks = pool.chunkCount();
  for (int i = 0; i < 3; ++i) pool.Take(193);
  EXPECT_EQ(pool.FreeCount(200), 0u);
  EXPECT_EQ(pool.chunkCount(), chunks) << "reserved blocks take no new chunk";
  pool.Reserve(200, 0);  // nothing to do
  EXPECT_EQ(pool.chunkCount(), chunks);
}

}  // namespace
