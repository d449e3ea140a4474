// The console's bounded memory, its log file's rotation and the alerts that reach the terminal.
#include "engine/core/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened gives an empty list, so callers check for that before using back().
std::vector<std::string> fileLines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}
}  // namespace

TEST(Console, KeepsABoundedTailAndMarksStillFindTheirLines) {
  eng::Console c;
  c.setTailLimit(100);
  for (int i = 0; i < 150; ++i) c.log("line " + std::to_string(i));
  // total() counts every line ever logged, so this mark is 150. After 1000 lines with at most 200
  // kept, the line it points at is long gone.
  const size_t mark = c.total();
  for (int i = 150; i < 1000; ++i) c.log("line " + std::to_string(i));
  EXPECT_EQ(c.total(), 1000u);
  EXPECT_GE(c.size(), 100u);
  // The size may grow to twice the limit, so the tail need not be trimmed on each new line.
  EXPECT_LE(c.size(), 200u);
  EXPECT_EQ(c.lines().back(), "line 999");
  // A mark older than the tail gives what is kept; a recent one exactly what followed it.
  EXPECT_EQ(c.since(mark).back(), "line 999");
  const size_t recent = c.total();
  c.log("after");
  EXPECT_EQ(c.since(recent), std::vector<std::string>{"after"});
  EXPECT_TRUE(c.since(c.total()).empty());
}

TEST(Console, LogFileRotatesAtItsLimitKeepingOnePreviousFile) {
  test::TempFolder dir;
  const std::string log = dir.file("console.log");
  eng::Console c;
  c.setLogFileLimit(1000);
  ASSERT_TRUE(c.openLogFile(log));
  // These lines hold 3890 characters even without line ends, so a limit of 1000 bytes forces
  // several rotations and the previous file is replaced more than once.
  for (int i = 0; i < 500; ++i) c.log("line " + std::to_string(i));
  EXPECT_LE(fs::file_size(log), 1000u);
  EXPECT_LE(fs::file_size(log + ".1"), 1000u);
  EXPECT_FALSE(fs::exists(log + ".2"));
  EXPECT_EQ(fileLines(log).back(), "line 499");
  const auto previous = fileLines(log + ".1");
  ASSERT_FALSE(previous.empty());
  EXPECT_EQ(previous.back(), "line " + std::to_string(499 - fileLines(log).size()));
  EXPECT_TRUE(c.alerts().empty());
}

TEST(Console, ALogThatCannotBeOpenedIsOneAlertOnTheTerminal) {
  test::TempFolder dir;
  std::FILE* err = std::tmpfile();
  eng::Console c;
  c.setAlertStream(err);
  EXPECT_FALSE(c.openLogFile(dir.file("no/such/folder/console.log")));
  c.log("still kept in memory");
  EXPECT_EQ(c.lines(), std::vector<std::string>{"still kept in memory"});
  // Logging after the failed open adds no second alert.
  ASSERT_EQ(c.alerts().size(), 1u);
  // The stream was just written to, so it must be repositioned before it can be read.
  std::rewind(err);
  char buf[512] = {};
  ASSERT_TRUE(std::fgets(buf, sizeof buf, err));
  // rfind from position 0 that returns 0 means the text starts with this prefix; whatever follows
  // the folder path is left open.
  EXPECT_EQ(std::string(buf).rfind("cityhaul: cannot open the console log " + dir.path(), 0), 0u)
      << buf;
  std::fclose(err);
}

TEST(Console, TheLogFileIsClosedOnExec) {
  test::TempFolder dir;
  const std::string log = dir.file("console.log");
  std::FILE* f = eng::openForAppend(log);
  ASSERT_TRUE(f);
  // With this flag set, a program started through exec does not inherit the open log.
  EXPECT_TRUE(fcntl(fileno(f), F_GETFD) & FD_CLOEXEC);
  std::fclose(f);
}
