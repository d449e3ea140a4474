// Frame statistics and camera flights, checked without a window.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backend/flight.h"
#include "engine/core/game_object.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/world/city_fixture.h"
#include "engine/world/city_world.h"
#include "window_fixture.h"

namespace {

TEST(FrameStats, PercentilesLargestCountsAndTheCsvFile) {
  backend::FrameStats stats;
  EXPECT_EQ(
      stats.summary("empty"),
      "flight empty: 0 frames, p50 0.0 ms, p95 0.0 ms, p99 0.0 ms, 0 draw calls, 0 triangles");
  // Frame times 1..100 ms, out of order; one frame has the most draw calls, another the most
  // triangles.
  for (int i = 100; i >= 1; --i)
    stats.add({0.5, static_cast<double>(i), i == 7 ? 40 : 10, i == 3 ? 9000LL : 100LL});
  EXPECT_DOUBLE_EQ(stats.percentile(0), 1);
  EXPECT_DOUBLE_EQ(stats.percentile(100), 100);
  EXPECT_NEAR(stats.percentile(50), 50.5, 1e-9);
  EXPECT_NEAR(stats.percentile(99), 99.01, 1e-9);
  EXPECT_EQ(stats.summary("downtown"),
            "flight downtown: 100 frames, p50 50.5 ms, p95 95.0 ms, p99 99.0 ms, 40 draw calls, "
            "9000 triangles");
  const std::string file = std::string(CITYHAUL_BINARY_DIR) + "/frame_stats_test.csv";
  ASSERT_TRUE(stats.write(file));
  std::ifstream in(file);
  std::string header, first;
  std::getline(in, header);
  std::getline(in, first);
  EXPECT_EQ(header, "frame,cpu_ms,frame_ms,draw_calls,triangles");
  EXPECT_EQ(first, "0,0.500,100.000,10,100");
  EXPECT_FALSE(stats.write("/nonexistent/folder/stats.csv"));
}

using windowtest::DemoScene;

TEST_F(DemoScene, ARouteFlightFliesFromThePlayerThroughTheStopsAndLooksAhead) {
  // The demo scene's route points: its "Stop Sign" and "Fuel Tank", nearest first.
  backend::Flight flight("route:0:1");
  flight.begin(*world);
  ASSERT_EQ(flight.path().size(), 3u);
  const eng::Vec3 sign = object("Stop Sign").position(), tank = object("Fuel Tank").position();
  const bool signFirst = sign.length() < tank.length();
  EXPECT_NEAR(flight.path()[1].x, (signFirst ? sign : tank).x, 1e-3f);
  EXPECT_NEAR(flight.path()[2].z, (signFirst ? tank : sign).z, 1e-3f);
  for (const eng::Vec3& p : flight.path()) EXPECT_GT(p.y, 3);  // above the road, not in it
  eng::Camera* camera = world->findFirstOfType<eng::Camera>();
  ASSERT_NE(camera, nullptr);
  flight.place(*world, backend::Flight::kFrames);
  const eng::Vec3 end = camera->gameObject().position();
  EXPECT_NEAR(end.x, flight.path().back().x, 1e-3f);
  EXPECT_NEAR(end.z, flight.path().back().z, 1e-3f);
  // The same frame is the same place: runs are comparable.
  flight.place(*world, 10);
  const eng::Vec3 early = camera->gameObject().position();
  flight.place(*world, 10);
  EXPECT_EQ(camera->gameObject().position(), early);
}

}  // namespace

namespace {

TEST_F(DemoScene, ARouteFlightFollowsTheLevelsRouteWhereItHasOne) {
  const std::vector<eng::Vec3> route = {{0, 0, 0}, {0, 0, 40}, {30, 0, 40}};
  backend::Flight flight("route:0:1", [&](const eng::World&) { return route; });
  flight.begin(*world);
  ASSERT_EQ(flight.path().size(), route.size());
  for (size_t i = 0; i < route.size(); ++i) {
    EXPECT_EQ(flight.path()[i].x, route[i].x);
    EXPECT_EQ(flight.path()[i].z, route[i].z);
    EXPECT_GT(flight.path()[i].y, 3);  // at eye height over the road
  }
  // A level without a route (a single point is none) falls back to its stops.
  backend::Flight fallback("route:0:1", [](const eng::World&) {
    return std::vector<eng::Vec3>{{1, 0, 1}};
  });
  fallback.begin(*world);
  EXPECT_EQ(fallback.path().size(), 3u);
}

TEST(Flight, DowntownFliesTheCitysDowntownStreetsWestToEast) {
  eng::World w;
  eng::PlatformServices services{w, ""};
  auto& o = w.createObject("City");
  o.setActive(false);
  o.setPosition({1000, 0, 0});
  auto& city = o.addComponent<eng::CityWorld>();
  city.city = test::shippedCityPath();
  o.setActive(true);
  ASSERT_TRUE(city.data());
  const eng::city::District* downtown = nullptr;
  for (const auto& d : city.data()->districts)
    if (d.kind == "downtown") downtown = &d;
  ASSERT_NE(downtown, nullptr);

  backend::Flight flight("downtown");
  flight.begin(w);
  const auto& path = flight.path();
  ASSERT_GE(path.size(), 2u);
  // From its west side to its east side, on the streets (near a lane) at eye height, in the
  // city's place in the world.
  EXPECT_LT(path.front().x - 1000, downtown->minX + 60);
  EXPECT_GT(path.back().x - 1000, downtown->maxX - 60);
  for (const eng::Vec3& p : path) {
    EXPECT_GT(p.y, 5);
    EXPECT_LT(city.distanceToLane(p), 3.0) << p.x << " " << p.z;
  }
}

}  // namespace
