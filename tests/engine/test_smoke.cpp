/*
 * Puts one Recorder component through a single frame and expects exactly five log entries.
 */
#include <gtest/gtest.h>

#include "recorder.h"

TEST(Smoke, CreateEnableStartUpdate) {
  eng::World w;
  test::Recorder::log().clear();
  auto& o = w.createObject("A");
  auto& r = o.addComponent<test::Recorder>();
  r.id = "a";
  w.tick(1.0 / 60);
  EXPECT_EQ(test::Recorder::log().size(), 5u);
}
