/*
 * Hands addresses to an opener program and checks what arrives there, what is refused and what the
 * console says. A shell script in a temporary folder, put first on PATH, plays the opener and
 * leaves its arguments in a file. received() waits for that file, reads it and deletes it, so a
 * successful open() is followed by one received() before the next address goes out. A refusal
 * shows as a console line and as an unchanged opened() count. The last test covers the quit flag
 * of Application.
 */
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
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "temp_folder.h"

namespace {

// A stand-in opener on PATH that writes the number of its arguments and each argument to a file.
class StandInOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = dir_.file("fake-open");
    // The script writes to a .tmp file and renames it, so a reader waiting for the .out file never
    // finds it half written. The stream is a temporary that closes at the end of this statement,
    // before the script is run.
    std::ofstream(script_)
        << "#!/bin/sh\n"
           "{ echo \"argc=$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.tmp\"\n"
           "mv \"$0.tmp\" \"$0.out\"\n";
    chmod(script_.c_str(), 0755);
    const char* path = std::getenv("PATH");
    // The value is copied because the setenv() below may invalidate the pointer from getenv().
    oldPath_ = path ? path : "";
    setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // What the stand-in wrote, waiting for it to run (it runs detached).
  std::string received() {
    std::string out = script_ + ".out";
    // Waits at most 500 * 10 ms = 5 s. If nothing came, the result is an empty string and the
    // caller's comparison fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    // Without this the next call would return at once with the old text.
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
  // A shell would split the first address at its space and run the touch commands in it; the two
  // files checked further down would then exist. The others cover further schemes, mixed case and
  // quotes.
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
    // rfind() with position 0 looks only at the start of the line, so this asks for a prefix.
    EXPECT_EQ(c.lines()[0].rfind("open address: refused", 0), 0u);
  }
  EXPECT_EQ(opener.opened(), 0);
  // An opener runs detached, so one started by mistake gets a moment to leave its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(script_ + ".out"));
}

TEST_F(StandInOpener, UnsafeAddressesAreRefusedEachWithItsReason) {
  struct Case {
    std::string address;
    const char* why;  // part of the console line; null: the address is opened
  };
  // The part before the filler is 20 bytes long, so the whole is 2048, the longest address
  // accepted.
  const std::string longest = "https://example.com/" + std::string(2048 - 20, 'a');
  // Byte positions count from 0: after the 20 bytes of the host part the next byte is number 20.
  // The NUL case passes its length, as the text would otherwise end at the NUL. "%61ttach" decodes
  // to "attach", so names are compared after decoding, while the same word in a value or subject
  // is allowed.
  const Case cases[] = {
      {"https://example.com/\r\nSet-Cookie: x", "control character 0x0d at byte 20"},
      {"https://example.com/a\nb", "control character 0x0a at byte 21"},
      {"https://example.com/\x01", "control character 0x01"},
      {"https://example.com/\x7f", "control character 0x7f"},
      {"https://example.com/\tx", "control character 0x09"},
      {std::string("https://example.com/\0--x", 25), "a NUL byte at byte 20"},
      {"https://example.com/\xff", "not valid UTF-8 at byte 20"},
      {"https://example.com/\xc0\xaf", "not valid UTF-8 at byte 20"},      // overlong "/"
      {"https://example.com/\xed\xa0\x80", "not valid UTF-8 at byte 20"},  // a surrogate
      {"https://example.com/\xe2\x82", "not valid UTF-8 at byte 20"},      // cut short
      {"mailto:a@example.com?attach=/etc/passwd", "attaches a file"},
      {"MAILTO:a@example.com?subject=hi&Attachment=~/.ssh/id_rsa", "attaches a file"},
      {"mailto:a@example.com?%61ttach=x", "attaches a file"},
      {longest + "a", "an address of 2049 bytes (at most 2048)"},
      {longest, nullptr},
      {"https://example.com/caf\xc3\xa9/\xe2\x82\xac", nullptr},
      {"mailto:a@example.com?subject=attach&body=attachment", nullptr},
  };
  eng::Console c;
  eng::AddressOpener opener(c);
  opener.setProgram("fake-open");
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.why ? tc.why : tc.address.substr(0, 60));
    c.clear();
    if (!tc.why) {
      EXPECT_TRUE(opener.open(tc.address));
      EXPECT_EQ(received(), "argc=1\n[" + tc.address + "]\n");
      continue;
    }
    EXPECT_FALSE(opener.open(tc.address));
    ASSERT_EQ(c.size(), 1u);
    const std::string& line = c.lines()[0];
    EXPECT_EQ(line.rfind("open address: refused", 0), 0u) << line;
    EXPECT_NE(line.find(tc.why), std::string::npos) << line;
    // The line itself stays one plain printable line.
    for (char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << line;
  }
  // Just the three cases with a null reason were opened.
  EXPECT_EQ(opener.opened(), 3);
}

TEST_F(StandInOpener, TheOpenerInheritsNoFileOfTheGame) {
  // Every file the game keeps open: the store, the console log, the folder lock.
  test::TempFolder data;
  eng::Console c;
  ASSERT_TRUE(c.openLogFile(data.file("console.log")));
  eng::PreferenceStore prefs(c, data.path());
  prefs.set("coins", 1);
  eng::DataFolderLock lock;
  std::string error;
  ASSERT_TRUE(lock.acquire(data.path(), error));
  // Rewriting the script keeps its mode, so it stays executable. It now lists its own open
  // descriptors, each shown with the path it points to.
  std::ofstream(script_) << "#!/bin/sh\n"
                            "ls -l /proc/$$/fd/ > \"$0.tmp\" 2>&1\n"
                            "mv \"$0.tmp\" \"$0.out\"\n";
  eng::AddressOpener opener(c);
  opener.setProgram("fake-open");
  ASSERT_TRUE(opener.open("https://example.com"));
  const std::string fds = received();
  EXPECT_NE(fds.find("->"), std::string::npos) << fds;  // the listing itself worked
  // The game's files are in a folder of their own, apart from the script and its output, so a
  // match can only be an inherited descriptor.
  EXPECT_EQ(fds.find(data.path()), std::string::npos) << fds;
}

TEST_F(StandInOpener, MissingProgramIsReportedAndTheGameGoesOn) {
  eng::Console c;
  // The constructor reads this variable, so it is removed right after, before other tests could
  // see it.
  setenv("CITYHAUL_OPENER", "no-such-opener-program", 1);
  eng::AddressOpener opener(c);
  unsetenv("CITYHAUL_OPENER");
  EXPECT_EQ(opener.program(), "no-such-opener-program");
  // The opener is detached, yet a program that cannot be started is known before open() returns.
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
