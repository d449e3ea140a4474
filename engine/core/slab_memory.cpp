#include "engine/core/slab_memory.h"

#include <array>
#include <atomic>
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
constexpr std::size_t kSlabBytes = 64 * 1024;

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

struct SizeClass {
  FreeBlock* free = nullptr;  // given back, the last one first
  char* next = nullptr;       // the unused rest of the newest slab
  char* end = nullptr;
};

}  // namespace

struct SlabPool::Impl {
  mutable SpinLock lock;
  std::array<SizeClass, kClasses> classes{};
  std::vector<char*> slabs;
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
  const std::size_t cls = classOf(size);
  const std::size_t bytes = (cls + 1) * kGranule;
  std::lock_guard guard(impl_->lock);
  SizeClass& c = impl_->classes[cls];
  if (FreeBlock* b = c.free) {
    c.free = b->next;
    return b;
  }
  if (c.next == c.end) {
    impl_->slabs.reserve(impl_->slabs.size() + 1);
    char* slab = static_cast<char*>(::operator new(kSlabBytes));
    impl_->slabs.push_back(slab);
    c.next = slab;
    c.end = slab + kSlabBytes / bytes * bytes;
  }
  void* p = c.next;
  c.next += bytes;
  return p;
}

void SlabPool::release(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!pooled(size)) {
    ::operator delete(p, size);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  std::lock_guard guard(impl_->lock);
  SizeClass& c = impl_->classes[classOf(size)];
  b->next = c.free;
  c.free = b;
}

std::size_t SlabPool::slabBytes() const {
  std::lock_guard guard(impl_->lock);
  return impl_->slabs.size() * kSlabBytes;
}

}  // namespace eng
