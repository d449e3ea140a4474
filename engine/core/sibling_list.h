// One level of the object tree (the world's roots, an object's children), in the order its
// members joined, where any member leaves in O(1).
//
// Each member keeps its place in the list (T::siblingSlot_: an object is in one list at a time),
// so leaving nulls that place instead of shifting everything after it. The holes are closed when
// the list is next read as a whole (view()), which walks it anyway, or by tidy() once they make up
// half of it, so leaving costs O(1) amortised and the order of the others never changes.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace eng {

template <class T>
class SiblingList {
 public:
  void add(T* item) {
    item->siblingSlot_ = items_.size();
    items_.push_back(item);
  }

  // Takes `item` out, leaving a hole (none when it is the newest). A caller taking out many at
  // once calls tidy() after the last of them.
  void remove(T* item) {
    const size_t slot = item->siblingSlot_;
    assert(slot < items_.size() && items_[slot] == item);
    if (slot + 1 == items_.size()) {
      items_.pop_back();
      trimHoles();
    } else {
      items_[slot] = nullptr;
      ++holes_;
    }
  }
  // Closes the holes once they make up half the list.
  void tidy() {
    if (holes_ * 2 > items_.size()) compact();
  }

  // The members, in order, with no holes. Valid until the list next changes.
  const std::vector<T*>& view() const {
    if (holes_) compact();
    return items_;
  }

  size_t size() const { return items_.size() - holes_; }
  bool empty() const { return size() == 0; }

  // The raw places, holes (nullptr) included, for walks that must not reorder the list while
  // callbacks may change it.
  size_t rawSize() const { return items_.size(); }
  T* raw(size_t i) const { return items_[i]; }

 private:
  // Holes at the back go without a compaction.
  void trimHoles() const {
    while (!items_.empty() && items_.back() == nullptr) {
      items_.pop_back();
      --holes_;
    }
  }

  void compact() const {
    size_t out = 0;
    for (T* item : items_)
      if (item) {
        item->siblingSlot_ = out;
        items_[out++] = item;
      }
    items_.resize(out);
    holes_ = 0;
  }

  // Compacted by the const readers: the order they see is the same either way.
  mutable std::vector<T*> items_;
  mutable size_t holes_ = 0;
};

}  // namespace eng
