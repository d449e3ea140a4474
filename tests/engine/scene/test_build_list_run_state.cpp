// A build list entry's run state: class-level fields the validator sets before it loads the scene.
#include <gtest/gtest.h>

#include "engine/scene/build_list.h"

TEST(BuildListRunState, ReadsValuesAndRefusesBadOnes) {
  auto ok = eng::BuildList::parse(
      R"({"scenes": [{"index": 0, "name": "level", "file": "level.json",
                      "runState": {"Menu.level": 1, "Menu.free": true, "Menu.title": "x"}}]})",
      "build_list.json");
  ASSERT_FALSE(ok.error);
  const auto& rs = ok.list.byIndex(0)->runState;
  ASSERT_EQ(rs.size(), 3u);
  // The run state is a sequence of name and value pairs, so a lookup is a linear search. An absent
  // name gives a default FieldValue instead of failing here.
  auto value = [&](const std::string& name) {
    for (const auto& [n, v] : rs)
      if (n == name) return v;
    return eng::FieldValue();
  };
  // Each kind is read from its own member of the value: i for the number, b for the boolean, text
  // for the string.
  EXPECT_EQ(value("Menu.level").i, 1);
  EXPECT_TRUE(value("Menu.free").b);
  EXPECT_EQ(value("Menu.title").text, "x");

  // The refusals go from the outside in: runState is no object, then a key has no dot, then a
  // value is a list.
  struct Case {
    const char* text;
    const char* message;
  } bad[] = {
      {R"({"scenes": [{"index": 0, "name": "a", "file": "a.json", "runState": 3}]})",
       "expected {\"Type.field\": value, ...}"},
      {R"({"scenes": [{"index": 0, "name": "a", "file": "a.json", "runState": {"level": 1}}]})",
       "name a class-level field as Type.field"},
      {R"({"scenes": [{"index": 0, "name": "a", "file": "a.json", "runState": {"A.b": [1]}}]})",
       "expected a number, a boolean or a text"},
  };
  for (const auto& c : bad) {
    auto r = eng::BuildList::parse(c.text, "build_list.json");
    ASSERT_TRUE(r.error) << c.text;
    EXPECT_EQ(r.error->message, c.message);
  }
}
