// Slabs for the engine's many small objects. Each pool carves blocks of one size out of 64 KiB
// slabs, so what a scene makes one after another lies side by side, in that order, instead of
// scattered among names, lists and everything else on the heap.
//
// A block given back goes to its own slab, which hands its free blocks out again before a new slab
// is begun; and a slab all of whose blocks are back starts over from its first block (or serves
// another size), so after a scene is unloaded the next one is laid out in order again rather than
// over the scattered holes the last one left.
//
// Components have a pool of their own (the frame's update passes walk them, so a city's worth of
// them streams through the cache rather than missing it at every call); scene objects and the
// life tokens of handles share the other one.
//
// Slabs are kept for what comes next (a scene load after an unload reuses them) and are never
// handed back to the system. Blocks over kLargestPooled bytes use the plain heap, and so does
// everything in a build under AddressSanitizer, which must see each object's own allocation to
// catch a use after it was destroyed. Both pools may be used from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace eng {

class SlabPool {
 public:
  static constexpr std::size_t kLargestPooled = 1024;

  // `size` bytes (never null; throws std::bad_alloc).
  void* allocate(std::size_t size);
  // Gives back what allocate(size) returned, with the same size.
  void release(void* p, std::size_t size) noexcept;
  // Bytes held in slabs, in use or free.
  std::size_t slabBytes() const;
  // False in a build where everything goes to the plain heap.
  static bool pooling();

  // The components' pool, and the one for scene objects and life tokens. Never destroyed: static
  // objects may give blocks back after every other static has gone.
  static SlabPool& components();
  static SlabPool& objects();

 private:
  struct Impl;
  SlabPool();
  Impl* impl_;
};

// An allocator over SlabPool::objects() (for std::allocate_shared).
template <class T>
struct ObjectSlabAllocator {
  using value_type = T;
  ObjectSlabAllocator() = default;
  template <class U>
  ObjectSlabAllocator(const ObjectSlabAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return static_cast<T*>(SlabPool::objects().allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { SlabPool::objects().release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ObjectSlabAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace eng
