#include "engine/platform/address_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/console.h"
#include "engine/platform/application.h"
#include "temp_folder.h"

namespace {

// A stand-in opener on PATH that writes the number of its arguments and each argument to a file.
class StandInOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = dir_.file("fake-open");
    std::ofstream(script_)
        << "#!/bin/sh\n"
           "{ echo \"argc=$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.tmp\"\n"
           "mv \"$0.tmp\" \"$0.out\"\n";
    chmod(script_.c_str(), 0755);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // What the stand-in wrote, waiting for it to run (it runs detached).
  std::string received() {
    std::string out = script_ + ".out";
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(out);
    return s;
  }

  test::TempFolder dir_;
  std::string script_;
  std::string oldPath_;
};

}  // namespace

TEST_F(StandInOpener, AddressReachesTheOpenerAsOneArgument) {
  eng::Console c;
  eng::AddressOpener opener(c);
  EXPECT_EQ(opener.program(), "xdg-open");
  opener.setProgram("fake-open");
  const std::string addresses[] = {
      "https://example.com/a b;touch " + dir_.file("pwned") + "$(touch " + dir_.file("pwned2") +
          ")`id`&x=1|y",
      "market://details?id=com.example.game",
      "MAILTO:someone@example.com",
      "HtTp://example.com/'quoted'\"",
  };
  for (const auto& a : addresses) {
    SCOPED_TRACE(a);
    EXPECT_TRUE(opener.open(a));
    EXPECT_EQ(received(), "argc=1\n[" + a + "]\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.file("pwned")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("pwned2")));
  EXPECT_EQ(opener.opened(), 4);
  EXPECT_TRUE(c.lines().empty());
}

TEST_F(StandInOpener, RefusedAddressesStartNothing) {
  eng::Console c;
  eng::AddressOpener opener(c);
  opener.setProgram("fake-open");
  const char* refused[] = {
      "",       "file:///etc/passwd", "javascript:alert(1)", "www.example.com",
      "https:", "-https://x",         "ftp://example.com",   " https://example.com"};
  for (const char* a : refused) {
    SCOPED_TRACE(a);
    c.clear();
    EXPECT_FALSE(opener.open(a));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c.lines()[0].rfind("open address: refused", 0), 0u);
  }
  EXPECT_EQ(opener.opened(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(script_ + ".out"));
}

TEST_F(StandInOpener, MissingProgramIsReportedAndTheGameGoesOn) {
  eng::Console c;
  setenv("CITYHAUL_OPENER", "no-such-opener-program", 1);
  eng::AddressOpener opener(c);
  unsetenv("CITYHAUL_OPENER");
  EXPECT_EQ(opener.program(), "no-such-opener-program");
  EXPECT_FALSE(opener.open("https://example.com"));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NE(c.lines()[0].find("cannot start no-such-opener-program"), std::string::npos);
}

TEST(Application, QuitRequestIsAFlagAndOneLine) {
  eng::Console c;
  eng::Application app(c);
  EXPECT_FALSE(app.quitRequested());
  app.quit();
  app.quit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(c.lines(), std::vector<std::string>{"quit requested"});
}
