// A class-level list of "try the next tier" callbacks of one ad format. Each subscription is a
// (target, operation) pair; two are equal when both parts are. The list is never changed in
// place: every change builds a new list and installs it with a compare-and-swap, retrying when
// another writer came in between, so the start-up callback (on the ads SDK's thread) and the main
// thread may change it at the same time. A raise calls the subscriptions of the list as it was
// when the raise began.
//
// The list pointer is read and swapped with the standard atomic operations on shared_ptr (the
// free functions): they are as atomic as std::atomic<std::shared_ptr>, and unlike this library's
// version of that class their synchronisation is visible to the thread sanitizer.
#pragma once

#include <atomic>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/registry.h"

template <class Target>
class NextTierList {
 public:
  struct Subscription {
    Target* target = nullptr;
    void (Target::*operation)() = nullptr;
    bool operator==(const Subscription&) const = default;
  };

  // Appends, also when an equal subscription is already there.
  void subscribe(const Subscription& s) {
    replace([&](List& l) {
      l.push_back(s);
      return true;
    });
  }
  // Takes out the last subscription equal to `s`; without one the list is unchanged.
  void unsubscribe(const Subscription& s) {
    replace([&](List& l) {
      for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (*it == s) {
          l.erase(std::next(it).base());
          return true;
        }
      return false;
    });
  }
  // Calls every subscription once, in the order of subscription; false (and nothing called) when
  // the list is empty.
  bool raise() const {
    std::shared_ptr<const List> now = std::atomic_load(&list_);
    if (!now || now->empty()) return false;
    for (const Subscription& s : *now) (s.target->*s.operation)();
    return true;
  }
  size_t size() const {
    std::shared_ptr<const List> now = std::atomic_load(&list_);
    return now ? now->size() : 0;
  }
  std::vector<Subscription> subscriptions() const {
    std::shared_ptr<const List> now = std::atomic_load(&list_);
    return now ? *now : List{};
  }
  void clear() { std::atomic_store(&list_, std::shared_ptr<const List>()); }
  // Takes out every subscription of `target` (a target that goes away must not be called).
  void unsubscribeTarget(const Target* target) {
    replace([&](List& l) {
      return std::erase_if(l, [&](const Subscription& s) { return s.target == target; }) > 0;
    });
  }

  NextTierList() = default;
  // Copies are for the class-level field registry's "fresh process" reset only (main thread).
  NextTierList(const NextTierList& o) : list_(std::atomic_load(&o.list_)) {}
  NextTierList& operator=(const NextTierList& o) {
    std::atomic_store(&list_, std::atomic_load(&o.list_));
    return *this;
  }

 private:
  using List = std::vector<Subscription>;

  // `edit` changes a copy and says whether it changed anything.
  template <class Edit>
  void replace(Edit&& edit) {
    std::shared_ptr<const List> seen = std::atomic_load(&list_);
    for (;;) {
      auto next = std::make_shared<List>(seen ? *seen : List{});
      if (!edit(*next)) return;
      if (std::atomic_compare_exchange_weak(&list_, &seen,
                                            std::shared_ptr<const List>(std::move(next))))
        return;
    }
  }

  std::shared_ptr<const List> list_;  // only through the atomic operations
};

// A class-level list as a registered field: it reads as its number of subscriptions, and the
// only value it takes is 0 (empty it), which is also what a "fresh process" reset does.
template <class Target>
struct eng::FieldTraits<NextTierList<Target>> {
  static const eng::FieldType& type() { return FieldTraits<int>::type(); }
  static void set(NextTierList<Target>& m, const eng::FieldValue& v) {
    if (v.kind != eng::FieldValue::Kind::Int || v.i != 0)
      throw eng::FieldTypeError("a next-tier list can only be emptied (set to 0)");
    m.clear();
  }
  static eng::FieldValue get(const NextTierList<Target>& m) {
    return eng::FieldValue::ofInt(static_cast<int>(m.size()));
  }
};
