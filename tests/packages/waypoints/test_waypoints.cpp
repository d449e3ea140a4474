// Path geometry and the follower: movement, facing, end of path, pause and resume.
#include <gtest/gtest.h>

#include "packages/waypoints/path_follower.h"

using waypoints::PathFollower;
using waypoints::PathGeometry;
using waypoints::WaypointPath;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A square of side 10 on the ground: (0,0,0) (10,0,0) (10,0,10) (0,0,10).
std::vector<eng::Vec3> square() {
  return {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
}

struct Track {
  eng::World w;
  WaypointPath* path;
  PathFollower* car;
  explicit Track(bool closed, bool loop, float speed = 6) {
    auto& p = w.createObject("Path");
    for (auto v : square()) w.createObject("P", &p).setPosition(v);
    path = &p.addComponent<WaypointPath>();
    path->closed = closed;
    car = &w.createObject("Car").addComponent<PathFollower>();
    car->path = path;
    car->speed = speed;
    car->loop = loop;
  }
  void run(double seconds) {
    for (long long n = std::llround(seconds / kFrame); n > 0; --n) w.tick(kFrame);
  }
  eng::Vec3 pos() const { return car->gameObject().position(); }
};

}  // namespace

TEST(PathGeometry, LengthAndPointsAlongOpenAndClosedPaths) {
  PathGeometry open(square(), false), closed(square(), true);
  EXPECT_FLOAT_EQ(open.length(), 30);
  EXPECT_FLOAT_EQ(closed.length(), 40);
  EXPECT_TRUE(eng::approxEqual(open.at(15).point, {10, 0, 5}));
  EXPECT_TRUE(eng::approxEqual(open.at(15).direction, {0, 0, 1}));
  // Open paths clamp, closed ones wrap (both ways).
  EXPECT_TRUE(eng::approxEqual(open.at(99).point, {0, 0, 10}));
  EXPECT_TRUE(eng::approxEqual(open.at(-5).point, {0, 0, 0}));
  EXPECT_TRUE(eng::approxEqual(closed.at(35).point, {0, 0, 5}));
  EXPECT_TRUE(eng::approxEqual(closed.at(35).direction, {0, 0, -1}));
  EXPECT_TRUE(eng::approxEqual(closed.at(-5).point, {0, 0, 5}));
}

TEST(PathGeometry, DegeneratePathsDoNotFail) {
  EXPECT_FLOAT_EQ(PathGeometry({}, true).length(), 0);
  PathGeometry one({{1, 2, 3}}, true);
  EXPECT_TRUE(eng::approxEqual(one.at(5).point, {1, 2, 3}));
  EXPECT_TRUE(eng::approxEqual(one.closest({9, 9, 9}).point, {1, 2, 3}));
  // A repeated point makes a zero-length segment; the direction is that of the real one.
  PathGeometry dup({{0, 0, 0}, {0, 0, 0}, {0, 0, 4}}, false);
  EXPECT_TRUE(eng::approxEqual(dup.at(0).direction, {0, 0, 1}));
}

TEST(PathGeometry, ClosestPointAndLookAheadTarget) {
  PathGeometry closed(square(), true);
  auto c = closed.closest({12, 0, 4});  // beside the second side
  EXPECT_TRUE(eng::approxEqual(c.point, {10, 0, 4}));
  EXPECT_FLOAT_EQ(c.distanceAlong, 14);
  EXPECT_EQ(c.segment, 1u);
  // Looking ahead turns the corner, and past the last point wraps to the first side.
  EXPECT_TRUE(eng::approxEqual(closed.lookAheadTarget({12, 0, 4}, 8).point, {8, 0, 10}));
  EXPECT_TRUE(eng::approxEqual(closed.lookAheadTarget({-1, 0, 2}, 5).point, {3, 0, 0}));
  // An open path's look-ahead stops at its end.
  PathGeometry open(square(), false);
  EXPECT_TRUE(eng::approxEqual(open.lookAheadTarget({-1, 0, 8}, 5).point, {0, 0, 10}));
}

TEST(PathFollower, DrivesAtItsSpeedFacingItsSegment) {
  Track t(true, true);
  t.run(2);  // 12 m: round the first corner
  EXPECT_TRUE(eng::approxEqual(t.pos(), {10, 0, 2}, 1e-3f));
  EXPECT_TRUE(eng::approxEqual(t.car->gameObject().forward(), {0, 0, 1}, 1e-3f));
  t.run(5);  // 42 m: a lap and 2 m
  EXPECT_TRUE(eng::approxEqual(t.pos(), {2, 0, 0}, 1e-3f));
  EXPECT_FALSE(t.car->finished());
}

TEST(PathFollower, StopsAtTheEndWithoutLoopAndLapsWithIt) {
  Track stop(false, false);
  stop.run(6);  // 36 m asked, 30 m of path
  EXPECT_TRUE(stop.car->finished());
  EXPECT_TRUE(eng::approxEqual(stop.pos(), {0, 0, 10}, 1e-3f));
  Track again(false, true);
  again.run(6);  // 36 m: the second lap starts from the first point
  EXPECT_TRUE(eng::approxEqual(again.pos(), {6, 0, 0}, 1e-3f));
}

TEST(PathFollower, PauseIsIdempotentAndResumeGoesOnFromWhereItStopped) {
  Track t(true, true);
  t.run(1);
  t.car->pause();
  eng::Vec3 held = t.pos();
  t.run(1);
  t.car->pause();
  t.run(1);
  EXPECT_EQ(t.pos(), held);
  EXPECT_TRUE(t.car->paused());
  t.car->resume();
  t.run(1);
  EXPECT_TRUE(eng::approxEqual(t.pos(), {10, 0, 2}, 1e-3f));  // 12 m driven in 2 s of driving
}

TEST(PathFollower, OperationsByNameAndValidatorChecks) {
  Track t(true, true);
  t.w.tick(kFrame);
  EXPECT_TRUE(t.w.callOperation(*t.car, "pause"));
  EXPECT_TRUE(t.car->paused());
  EXPECT_TRUE(t.w.callOperation(*t.car, "resume"));
  EXPECT_FALSE(t.car->paused());

  eng::CheckReport ok;
  t.car->type()->check(*t.car, ok);
  t.path->type()->check(*t.path, ok);
  EXPECT_TRUE(ok.ok());
  auto& bare = t.w.createObject("Bare").addComponent<PathFollower>();
  auto& lone = t.w.createObject("Lone").addComponent<WaypointPath>();
  eng::CheckReport bad;
  bare.type()->check(bare, bad);
  lone.type()->check(lone, bad);
  EXPECT_EQ(bad.entries().size(), 2u);
}

TEST(WaypointPath, GeometryIsSharedWithinAFrameAndFollowsMovedPoints) {
  Track t(true, true);
  t.run(1);  // 6 m along the first side
  const auto* first = &t.path->geometry();
  EXPECT_EQ(&t.path->geometry(), first);
  // Shift the whole first side 5 m aside: from the next frame the car drives on it.
  t.path->gameObject().child(0)->setPosition({0, 0, -5});
  t.path->gameObject().child(1)->setPosition({10, 0, -5});
  EXPECT_FLOAT_EQ(t.path->geometry().length(), 40);  // still this frame's
  t.path->invalidate();
  EXPECT_GT(t.path->geometry().length(), 40);
  t.w.tick(kFrame);
  EXPECT_NEAR(t.pos().z, -5, 1e-3);
}
