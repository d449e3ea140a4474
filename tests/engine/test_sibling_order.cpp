// The order of the world's roots and of an object's children: objects destroyed or moved out of
// the middle leave the others in the order they joined, lookups by "name[N]" count only the
// living, and objects that join go to the back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace {

// Notes which object it sits on; on disable, optionally moves another object to the roots.
class Member : public eng::Component {
 public:
  static std::vector<std::string>& disabled() {
    static std::vector<std::string> l;
    return l;
  }
  int id = 0;
  eng::GameObject* moveOutOnDisable = nullptr;
  void onDisable() override {
    disabled().push_back(std::to_string(id));
    if (moveOutOnDisable) moveOutOnDisable->setParent(nullptr);
  }
};

// The members' ids in list order (other objects, such as a parent, are left out).
std::vector<int> ids(const std::vector<eng::GameObject*>& list) {
  std::vector<int> out;
  for (const eng::GameObject* o : list)
    if (const Member* m = o->getComponent<Member>()) out.push_back(m->id);
  return out;
}

// Roots, or the children of one parent: the same rules.
class SiblingOrder : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) parent = &w.createObject("P");
    prefix = GetParam() ? "P/" : "";
  }
  // Every sibling has the same name, so "s[N]" picks the N-th living one.
  eng::GameObject& make(int id) {
    auto& o = w.createObject("s", parent);
    o.addComponent<Member>().id = id;
    objs.push_back(&o);
    return o;
  }
  const std::vector<eng::GameObject*>& siblings() const {
    return parent ? parent->children() : w.roots();
  }
  size_t count() const { return parent ? parent->childCount() : w.roots().size(); }
  int found(int n) const {
    eng::GameObject* o = w.findByPath(prefix + "s[" + std::to_string(n) + "]");
    return o ? o->getComponent<Member>()->id : -1;
  }
  void destroy(std::initializer_list<int> which) {
    for (int i : which) w.destroy(*objs[static_cast<size_t>(i)]);
    w.flushDestroys();
  }

  eng::World w;
  eng::GameObject* parent = nullptr;
  std::string prefix;
  std::vector<eng::GameObject*> objs;
};

TEST_P(SiblingOrder, DestroysAndMovesInTheMiddleKeepTheOthersInTheOrderTheyJoined) {
  for (int i = 0; i < 12; ++i) make(i);

  // A few from the middle: the lookups by index see only the living, before anything reads the
  // whole list.
  destroy({3, 5, 6});
  EXPECT_EQ(found(3), 4);
  EXPECT_EQ(found(4), 7);
  EXPECT_EQ(found(8), 11);
  EXPECT_EQ(found(9), -1);
  if (parent) {
    EXPECT_EQ(parent->childCount(), 9u);
    EXPECT_EQ(parent->child(3)->getComponent<Member>()->id, 4);
  }
  EXPECT_EQ(ids(siblings()), (std::vector<int>{0, 1, 2, 4, 7, 8, 9, 10, 11}));

  // Newcomers go to the back; then most of the old ones go (more than half the list at once)
  // along with the newest.
  make(12);
  make(13);
  destroy({13, 0, 2, 4, 7, 8, 9, 10});
  EXPECT_EQ(ids(siblings()), (std::vector<int>{1, 11, 12}));
  EXPECT_EQ(found(1), 11);

  // One moved out of the middle and back joins at the back.
  eng::GameObject* elsewhere = &w.createObject("Elsewhere");
  objs[11]->setParent(elsewhere);
  EXPECT_EQ(ids(siblings()), (std::vector<int>{1, 12}));
  objs[11]->setParent(parent);
  w.destroy(*elsewhere);
  w.flushDestroys();
  EXPECT_EQ(ids(siblings()), (std::vector<int>{1, 12, 11}));
  EXPECT_EQ(count(), 3u);
  EXPECT_EQ(found(2), 11);
}

TEST_P(SiblingOrder, ManyLeavingOneByOneLeaveTheRestInOrder) {
  // Enough that the list closes its holes several times over, each leaving in its own frame.
  for (int i = 0; i < 200; ++i) make(i);
  std::vector<int> left;
  for (int i = 0; i < 200; ++i) {
    if (i % 7 == 3 || i >= 190) {
      left.push_back(i);
      continue;
    }
    w.destroy(*objs[static_cast<size_t>(i)]);
    w.tick(1.0 / 60);
  }
  EXPECT_EQ(ids(siblings()), left);
  EXPECT_EQ(found(static_cast<int>(left.size()) - 1), 199);
}

INSTANTIATE_TEST_SUITE_P(RootsAndChildren, SiblingOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Children" : "Roots"; });

TEST(SiblingOrder, AChildMovedOutWhileItsParentIsDeactivatedLeavesNoSiblingUnvisited) {
  eng::World w;
  Member::disabled().clear();
  auto& p = w.createObject("P");
  std::vector<eng::GameObject*> kids;
  for (int i = 0; i < 4; ++i) {
    kids.push_back(&w.createObject("c", &p));
    kids.back()->addComponent<Member>().id = i;
  }
  // The second child's onDisable moves the first (already disabled) out from under the parent.
  kids[1]->getComponent<Member>()->moveOutOnDisable = kids[0];
  p.setActive(false);
  EXPECT_EQ(Member::disabled(), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(ids(p.children()), (std::vector<int>{1, 2, 3}));
  // Moved to the roots, the first child is active again (it has no inactive parent now).
  EXPECT_TRUE(kids[0]->activeInHierarchy());
  EXPECT_EQ(w.roots().back(), kids[0]);
}

}  // namespace
