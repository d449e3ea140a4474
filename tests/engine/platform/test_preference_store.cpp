#include "engine/platform/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/console.h"
#include "engine/platform/data_folder.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process and returns its exit status (or 128 + signal).
template <class F>
int inChild(F&& body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

std::vector<std::string> asideFiles(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos)
      out.push_back(e.path().filename().string());
  return out;
}

}  // namespace

TEST(PreferenceStore, SetValueSurvivesSigkill) {
  test::TempFolder dir;
  {
    eng::Console c;
    eng::PreferenceStore before(c, dir.path());
    before.set("coins", 150);
  }
  int status = inChild([&] {
    eng::Console c;
    eng::PreferenceStore store(c, dir.path());
    store.set("coins", 350);
    store.set("levels_unlocked1", 4);
    store.remove("missing");
    kill(getpid(), SIGKILL);  // no destructor, no close, no checkpoint
  });
  ASSERT_EQ(status, 128 + SIGKILL);

  eng::Console c;
  eng::PreferenceStore after(c, dir.path());
  EXPECT_TRUE(after.persistent());
  EXPECT_EQ(after.get("coins"), 350);
  EXPECT_EQ(after.get("levels_unlocked1"), 4);
  EXPECT_TRUE(c.lines().empty());
}

TEST(PreferenceStore, KeysAreCaseSensitiveAndAbsentKeysReadTheDefault) {
  test::TempFolder dir;
  eng::Console c;
  {
    eng::PreferenceStore s(c, dir.path());
    EXPECT_EQ(s.get("sound"), 0);
    EXPECT_EQ(s.get("sound", 1), 1);
    EXPECT_FALSE(s.has("sound"));
    s.set("Sound", 7);
    s.set("sound", 0);
    s.set("min", -2147483647 - 1);
    s.set("max", 2147483647);
    s.set("", 3);                     // an empty key is a key like any other
    EXPECT_EQ(s.get("sound", 1), 0);  // present with 0: not the default
    EXPECT_FALSE(s.has("SOUND"));
  }
  eng::PreferenceStore s(c, dir.path());
  EXPECT_EQ(s.get("Sound"), 7);
  EXPECT_EQ(s.get("sound", 1), 0);
  EXPECT_EQ(s.get("SOUND", 9), 9);
  EXPECT_EQ(s.get("min"), -2147483647 - 1);
  EXPECT_EQ(s.get("max"), 2147483647);
  EXPECT_EQ(s.get(""), 3);
  s.deleteKey("Sound");
  EXPECT_FALSE(s.has("Sound"));
  EXPECT_TRUE(s.has("sound"));
  eng::PreferenceStore again(c, dir.path());
  EXPECT_FALSE(again.has("Sound"));
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"", "max", "min", "sound"}));
}

TEST(PreferenceStore, KeysThatLookLikeSqlAreJustKeys) {
  test::TempFolder dir;
  eng::Console c;
  const std::string evil = "x'); DROP TABLE prefs; --";
  {
    eng::PreferenceStore s(c, dir.path());
    s.set(evil, 1);
    s.set("coins", 5);
  }
  eng::PreferenceStore s(c, dir.path());
  EXPECT_EQ(s.get(evil), 1);
  EXPECT_EQ(s.get("coins"), 5);
}

TEST(PreferenceStore, UnreadableFileIsKeptAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::string content;
  };
  std::string truncatedDb;
  {
    // A real store file cut short: its header says more pages than there are.
    test::TempFolder src;
    eng::Console c;
    {
      eng::PreferenceStore s(c, src.path());
      for (int i = 0; i < 500; ++i) s.set("key" + std::to_string(i), i);
    }
    std::ifstream in(src.file(eng::PreferenceStore::kFileName), std::ios::binary);
    truncatedDb.assign(std::istreambuf_iterator<char>(in), {});
    truncatedDb.resize(truncatedDb.size() / 2);
  }
  const Case cases[] = {
      {"garbage", std::string(4096, 'z')},
      {"text", "coins=100\nsound=1\n"},
      {"truncated database", truncatedDb},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    test::TempFolder dir;
    const std::string file = dir.file(eng::PreferenceStore::kFileName);
    std::ofstream(file, std::ios::binary) << tc.content;

    eng::Console c;
    {
      eng::PreferenceStore s(c, dir.path());
      EXPECT_TRUE(s.persistent());
      EXPECT_EQ(s.size(), 0u);
      ASSERT_EQ(c.size(), 1u);
      EXPECT_NE(c.lines()[0].find("kept aside"), std::string::npos) << c.lines()[0];
      s.set("coins", 10);
    }
    auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(dir.file(aside[0]), std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, tc.content);  // the old file is untouched, for a person to look at

    eng::Console c2;
    eng::PreferenceStore reopened(c2, dir.path());
    EXPECT_EQ(reopened.get("coins"), 10);
    EXPECT_TRUE(c2.lines().empty());
  }
}

TEST(PreferenceStore, FailedWriteKeepsTheValueForTheRunAndLosesNothingStored) {
  test::TempFolder dir;
  {
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    s.set("coins", 100);
  }
  // A full disk: the file size limit stops every write past the first byte.
  int status = inChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    rlimit limit{1, 1};
    setrlimit(RLIMIT_FSIZE, &limit);
    s.set("coins", 500);
    s.set("sound", 0);
    bool ok = s.get("coins") == 500 && s.get("sound", 1) == 0 && c.size() == 2 &&
              c.lines()[0].find("could not save \"coins\"") != std::string::npos;
    _exit(ok ? 0 : 1);
  });
  EXPECT_EQ(status, 0);
  eng::Console c;
  eng::PreferenceStore s(c, dir.path());
  EXPECT_EQ(s.get("coins"), 100);
  EXPECT_FALSE(s.has("sound"));
}

TEST(PreferenceStore, ReadOnlyFolderRunsFromMemory) {
  test::TempFolder dir;
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  int status = inChild([&] {
    // The superuser writes anywhere; run as an ordinary user.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    s.set("PrivacyAccepted", 1);
    bool ok = !s.persistent() && s.get("PrivacyAccepted") == 1 && c.size() == 1 &&
              c.lines()[0].find("in memory") != std::string::npos;
    _exit(ok ? 0 : 1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PreferenceStore, TwoProgramsWritingTheSameFolder) {
  test::TempFolder dir;
  {
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
  }
  auto writer = [&](const std::string& prefix) {
    return [&dir, prefix] {
      eng::Console c;
      eng::PreferenceStore s(c, dir.path());
      for (int i = 0; i < 200; ++i) s.set(prefix + std::to_string(i), i);
      _exit(c.lines().empty() ? 0 : 1);
    };
  };
  pid_t a = fork();
  if (a == 0) writer("a")();
  pid_t b = fork();
  if (b == 0) writer("b")();
  int sa = 0, sb = 0;
  waitpid(a, &sa, 0);
  waitpid(b, &sb, 0);
  EXPECT_EQ(WEXITSTATUS(sa), 0);
  EXPECT_EQ(WEXITSTATUS(sb), 0);
  eng::Console c;
  eng::PreferenceStore s(c, dir.path());
  EXPECT_TRUE(c.lines().empty());
  EXPECT_EQ(s.size(), 400u);
  EXPECT_EQ(s.get("a199"), 199);
  EXPECT_EQ(s.get("b150"), 150);
}

TEST(PreferenceStore, EmptyFolderMeansMemoryOnly) {
  eng::Console c;
  eng::PreferenceStore s(c, "");
  s.set("coins", 3);
  EXPECT_EQ(s.get("coins"), 3);
  EXPECT_FALSE(s.persistent());
  EXPECT_TRUE(c.lines().empty());
}

TEST(DataFolder, ResolvesGivenXdgOrHomeAndCreatesIt) {
  test::TempFolder dir;
  std::string given = dir.path() + "/a/b";
  EXPECT_EQ(eng::resolveDataFolder(given), given);
  EXPECT_TRUE(fs::is_directory(given));

  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  setenv("XDG_DATA_HOME", (dir.path() + "/xdg").c_str(), 1);
  EXPECT_EQ(eng::resolveDataFolder(""), dir.path() + "/xdg/cityhaul");
  EXPECT_TRUE(fs::is_directory(dir.path() + "/xdg/cityhaul"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", dir.path().c_str(), 1);
  EXPECT_EQ(eng::defaultDataFolder(), dir.path() + "/.local/share/cityhaul");

  std::string error;
  std::ofstream(dir.file("plainfile")) << "x";
  EXPECT_EQ(eng::resolveDataFolder(dir.file("plainfile") + "/sub", &error), "");
  EXPECT_FALSE(error.empty());

  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}
