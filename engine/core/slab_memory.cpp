#include "engine/core/slab_memory.h"

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Sizes are rounded up to a multiple of this (the heap's own alignment).
constexpr std::size_t kGranule = alignof(std::max_align_t);
constexpr std::size_t kClasses = SlabPool::kLargestPooled / kGranule;
// Slabs lie on multiples of their size, so a block finds its slab from its address; they are cut
// from bigger runs taken from the heap.
constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kSlabsPerRun = 16;

bool pooled(std::size_t size) {
  return kPooled && size > 0 && size <= SlabPool::kLargestPooled;
}
std::size_t classOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule - 1;
}

// The pools are taken from the main thread nearly always: a lock that is free costs one atomic
// exchange (a mutex costs several times that, which showed in destroying thousands at once).
class SpinLock {
 public:
  void lock() {
    while (locked_.exchange(true, std::memory_order_acquire))
      while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

struct FreeBlock {
  FreeBlock* next;
};

// The head of each slab; its blocks follow.
struct Slab {
  Slab* prev = nullptr;  // in its class's list of slabs with room, or the list of empty slabs
  Slab* next = nullptr;
  FreeBlock* free = nullptr;  // blocks given back, the last one first
  char* unused = nullptr;     // blocks never handed out, from here to `end`
  char* end = nullptr;
  std::size_t used = 0;  // blocks handed out
  std::size_t cls = 0;
  bool listed = false;  // in a list
};
constexpr std::size_t kHeadBytes = (sizeof(Slab) + kGranule - 1) / kGranule * kGranule;

Slab* slabOf(void* p) {
  return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(kSlabBytes - 1));
}
bool full(const Slab* s) {
  return !s->free && s->unused == s->end;
}

// A doubly linked list of slabs.
struct SlabList {
  Slab* head = nullptr;
  void push(Slab* s) {
    s->prev = nullptr;
    s->next = head;
    if (head) head->prev = s;
    head = s;
    s->listed = true;
  }
  void unlink(Slab* s) {
    if (s->prev)
      s->prev->next = s->next;
    else
      head = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->listed = false;
  }
  Slab* pop() {
    Slab* s = head;
    if (s) unlink(s);
    return s;
  }
};

struct SizeClass {
  Slab* current = nullptr;  // the slab blocks are handed out from
  SlabList withRoom;        // the others that have free blocks
};

}  // namespace

struct SlabPool::Impl {
  mutable SpinLock lock;
  std::array<SizeClass, kClasses> classes{};
  SlabList empty;           // slabs with no block in use, for any size
  char* runNext = nullptr;  // the rest of the newest run
  char* runEnd = nullptr;
  std::size_t slabCount = 0;

  // Starts `s` over for blocks of class `cls`.
  static void begin(Slab* s, std::size_t cls) {
    const std::size_t bytes = (cls + 1) * kGranule;
    char* first = reinterpret_cast<char*>(s) + kHeadBytes;
    s->free = nullptr;
    s->unused = first;
    s->end = first + (kSlabBytes - kHeadBytes) / bytes * bytes;
    s->used = 0;
    s->cls = cls;
  }

  Slab* freshSlab(std::size_t cls) {
    Slab* s = empty.pop();
    if (!s) {
      if (runNext == runEnd) {
        runNext = static_cast<char*>(
            ::operator new(kSlabBytes* kSlabsPerRun, std::align_val_t(kSlabBytes)));
        runEnd = runNext + kSlabBytes * kSlabsPerRun;
      }
      s = new (runNext) Slab();
      runNext += kSlabBytes;
      ++slabCount;
    }
    begin(s, cls);
    return s;
  }

  void* allocate(std::size_t cls) {
    SizeClass& c = classes[cls];
    Slab* s = c.current;
    if (!s || full(s)) {
      s = c.withRoom.pop();
      if (!s) s = freshSlab(cls);
      c.current = s;
    }
    ++s->used;
    if (FreeBlock* b = s->free) {
      s->free = b->next;
      return b;
    }
    void* p = s->unused;
    s->unused += (cls + 1) * kGranule;
    return p;
  }

  void release(void* p) {
    Slab* s = slabOf(p);
    SizeClass& c = classes[s->cls];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = s->free;
    s->free = b;
    --s->used;
    if (s == c.current) {
      if (s->used == 0) begin(s, s->cls);  // in order again from its first block
      return;
    }
    if (s->used == 0) {
      if (s->listed) c.withRoom.unlink(s);
      empty.push(s);
    } else if (!s->listed) {
      c.withRoom.push(s);
    }
  }
};

SlabPool::SlabPool() : impl_(new Impl()) {}

bool SlabPool::pooling() {
  return kPooled;
}

SlabPool& SlabPool::components() {
  static SlabPool* pool = new SlabPool();
  return *pool;
}

SlabPool& SlabPool::objects() {
  static SlabPool* pool = new SlabPool();
  return *pool;
}

void* SlabPool::allocate(std::size_t size) {
  if (!pooled(size)) return ::operator new(size);
  std::lock_guard guard(impl_->lock);
  return impl_->allocate(classOf(size));
}

void SlabPool::release(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!pooled(size)) {
    ::operator delete(p);  // unsized: clang declares sized deallocation only when asked to
    return;
  }
  std::lock_guard guard(impl_->lock);
  assert(slabOf(p)->cls == classOf(size));
  impl_->release(p);
}

std::size_t SlabPool::slabBytes() const {
  std::lock_guard guard(impl_->lock);
  return impl_->slabCount * kSlabBytes;
}

}  // namespace eng
