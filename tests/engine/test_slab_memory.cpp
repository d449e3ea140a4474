// The slabs components and scene objects come from: blocks never overlap, each goes back to the
// size it came from (also when deleted through the base class), over-aligned types keep their
// alignment, blocks all given back are handed out in order again, and two threads may share a
// pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/world.h"

namespace {

struct Block {
  unsigned char* p;
  std::size_t size;
};

TEST(SlabPool, BlocksOfMixedSizesNeverOverlapAndComeBackAfterRelease) {
  eng::SlabPool& pool = eng::SlabPool::objects();
  const std::size_t sizes[] = {1, 8, 16, 17, 72, 80, 250, 1024, 1025, 5000};
  std::vector<Block> blocks;
  for (int round = 0; round < 200; ++round)
    for (std::size_t size : sizes) {
      auto* p = static_cast<unsigned char*>(pool.allocate(size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
      std::memset(p, static_cast<int>(blocks.size() & 0xff), size);
      blocks.push_back({p, size});
    }
  for (size_t i = 0; i < blocks.size(); ++i)
    for (size_t b = 0; b < blocks[i].size; ++b)
      ASSERT_EQ(blocks[i].p[b], static_cast<unsigned char>(i & 0xff)) << "block " << i;
  std::vector<Block> sorted = blocks;
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.p < b.p; });
  for (size_t i = 1; i < sorted.size(); ++i)
    ASSERT_LE(sorted[i - 1].p + sorted[i - 1].size, sorted[i].p);

  // Given back, the pooled ones are handed out again before any new slab is taken.
  const std::size_t held = pool.slabBytes();
  for (auto& b : blocks) pool.release(b.p, b.size);
  for (auto& b : blocks) b.p = static_cast<unsigned char*>(pool.allocate(b.size));
  EXPECT_EQ(pool.slabBytes(), held);
  for (auto& b : blocks) pool.release(b.p, b.size);
}

// After a scene's worth of blocks went back in scattered order, the next ones are handed out in
// address order again (each slab starts over once all its blocks are back), not over the holes.
TEST(SlabPool, BlocksAllGivenBackAreHandedOutInOrderAgain) {
  if (!eng::SlabPool::pooling()) GTEST_SKIP() << "this build uses the plain heap";
  eng::SlabPool& pool = eng::SlabPool::components();
  constexpr std::size_t kSize = 1008;
  auto inOrder = [](const std::vector<char*>& blocks) {
    size_t next = 0;
    for (size_t i = 1; i < blocks.size(); ++i) next += blocks[i] == blocks[i - 1] + kSize;
    return next;
  };
  std::vector<char*> blocks;
  for (int i = 0; i < 2000; ++i) blocks.push_back(static_cast<char*>(pool.allocate(kSize)));
  EXPECT_GT(inOrder(blocks), blocks.size() * 9 / 10);
  for (size_t i = 0; i < blocks.size(); ++i)  // a scattered order
    pool.release(blocks[(i * 7919) % blocks.size()], kSize);
  for (auto& b : blocks) b = static_cast<char*>(pool.allocate(kSize));
  EXPECT_GT(inOrder(blocks), blocks.size() * 9 / 10);
  for (char* b : blocks) pool.release(b, kSize);
}

class Small : public eng::Component {
 public:
  int value = 1;
};
class Bigger : public eng::Component {
 public:
  double values[40] = {};
};
class alignas(64) Aligned : public eng::Component {
 public:
  float lanes[16] = {};
};

TEST(SlabPool, ComponentsGoBackToTheirOwnSizeAndKeepTheirAlignment) {
  if (!eng::SlabPool::pooling()) GTEST_SKIP() << "this build uses the plain heap";
  eng::World w;
  auto& o = w.createObject("O");
  // Destroyed through the base class: the block goes back to Bigger's size, the next is it.
  auto* big = &o.addComponent<Bigger>();
  w.destroy(*big);
  w.flushDestroys();
  EXPECT_EQ(static_cast<eng::Component*>(&o.addComponent<Bigger>()), big);
  EXPECT_NE(static_cast<eng::Component*>(&o.addComponent<Small>()), big);
  for (int i = 0; i < 8; ++i) {
    auto& a = o.addComponent<Aligned>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&a) % 64, 0u);
  }
}

TEST(SlabPool, TwoThreadsShareAPool) {
  auto work = [] {
    eng::SlabPool& pool = eng::SlabPool::components();
    std::vector<void*> held;
    for (int i = 0; i < 20000; ++i) {
      held.push_back(pool.allocate(48));
      *static_cast<int*>(held.back()) = i;
      if (i % 3 == 2) {
        pool.release(held.front(), 48);
        held.erase(held.begin());
      }
    }
    for (void* p : held) pool.release(p, 48);
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
}

}  // namespace
