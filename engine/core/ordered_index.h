// A list of pointers that keeps the order things joined it and drops one in O(log n).
//
// Each entry carries the serial it joined with (serials only grow), so an entry is found by a
// binary search on its serial and taken out by nulling it in place. The holes are closed once they
// make up half the list, so taking out costs O(log n) amortised and walking stays dense.
// The world's lookups by type and by tag are built on it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class OrderedIndex {
 public:
  struct Entry {
    std::uint64_t serial;
    T* item;
  };

  // `serial` must be greater than that of every entry added before.
  void add(std::uint64_t serial, T* item) { entries_.push_back({serial, item}); }

  // Takes out the entry added with `serial`; false when there is none.
  bool remove(std::uint64_t serial) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                               [](const Entry& e, std::uint64_t s) { return e.serial < s; });
    if (it == entries_.end() || it->serial != serial || !it->item) return false;
    it->item = nullptr;
    if (++holes_ * 2 > entries_.size()) compact();
    return true;
  }

  // Taking out many at once (a batch of destroys): note the serial of each entry that leaves, then
  // takeNoted(stale) takes them all out. When they are many, that is one pass over the list, in
  // which stale(entry) tells an entry that leaves; when they are few, each is found by its serial
  // (so taking a few out of a big list does not cost its whole length). Returns true for the first
  // entry noted since the last takeNoted.
  bool noteLeaving(std::uint64_t serial) {
    leaving_.push_back(serial);
    return leaving_.size() == 1;
  }
  template <class Stale>
  void takeNoted(Stale stale) {
    if (leaving_.size() * 8 >= size()) {
      std::erase_if(entries_, [&](const Entry& e) { return !e.item || stale(e); });
      holes_ = 0;
    } else {
      for (std::uint64_t serial : leaving_) remove(serial);
    }
    leaving_ = {};
  }

  // Calls fn(item) in joining order; fn returns false to stop.
  template <class F>
  void forEach(F&& fn) const {
    for (const Entry& e : entries_)
      if (e.item && !fn(e.item)) return;
  }

  size_t size() const { return entries_.size() - holes_; }
  bool empty() const { return size() == 0; }

  std::vector<T*> items() const {
    std::vector<T*> out;
    out.reserve(size());
    for (const Entry& e : entries_)
      if (e.item) out.push_back(e.item);
    return out;
  }

 private:
  void compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.item == nullptr; });
    holes_ = 0;
  }

  std::vector<Entry> entries_;
  size_t holes_ = 0;
  std::vector<std::uint64_t> leaving_;  // noted by noteLeaving, not yet taken out
};

}  // namespace eng
