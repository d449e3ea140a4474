/*
 * Saves values through a PreferenceStore, ends it normally, by SIGKILL or with its writes blocked,
 * and opens the folder again to see what reached the file. The faults are real ones: killed
 * processes, a file size limit, a full tmpfs, a foreign SQLite lock, overwritten bytes. Work that
 * kills the process or changes its user, limits or mounts runs in a forked child, which answers
 * with its exit status because a failed check there would not reach the parent. Inner braces close
 * one store before the next opens. The last tests cover the data folder and its lock.
 */
#include "engine/platform/preference_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/console.h"
#include "engine/platform/data_folder.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process and returns its exit status (or 128 + signal).
template <class F>
int inChild(F&& body) {
  pid_t pid = fork();
  // The child has copies of the parent's objects, the TempFolder among them. _exit() runs no
  // destructors or exit handlers, so the child does not delete the folder the parent goes on to
  // use.
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Signals are moved above 128 so that a kill cannot be mistaken for an exit code: SIGKILL,
  // number 9, gives 137.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Names the databases that were set aside, without the -wal and -shm files SQLite keeps beside a
// database, so one damaged store counts as one entry.
std::vector<std::string> asideFiles(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder))
    if (const std::string name = e.path().filename().string();
        name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") &&
        !name.ends_with("-shm"))
      out.push_back(name);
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
    // Removing a key that does not exist must neither fail nor disturb the values saved before it.
    store.remove("missing");
    kill(getpid(), SIGKILL);  // no destructor, no close, no checkpoint
  });
  ASSERT_EQ(status, 128 + SIGKILL);

  eng::Console c;
  eng::PreferenceStore after(c, dir.path());
  EXPECT_TRUE(after.persistent());
  EXPECT_EQ(after.get("coins"), 350);
  EXPECT_EQ(after.get("levels_unlocked1"), 4);
  // Picking up after a kill is normal business and writes no line.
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
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // putting a minus before it would not give an int constant.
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
  // The first store is still open here, so the removal must have reached the file at once and not
  // when the store closes.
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
      // Enough rows to fill several pages, so that cutting the file in half loses some. Each key
      // carries its own value, which lets a rescued row be checked by itself.
      for (int i = 0; i < 500; ++i) s.set("key" + std::to_string(i), i);
    }
    // The store has been closed by now. SQLite moves its log into the main file when the last
    // connection closes, so this one file holds all the rows.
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
    size_t rescued = 0;
    {
      eng::PreferenceStore s(c, dir.path());
      EXPECT_TRUE(s.persistent());
      // What the damaged file still gives up is saved; every row saved is a row as stored.
      rescued = s.size();
      EXPECT_EQ(s.salvagedRows(), rescued);
      EXPECT_LT(rescued, 500u);
      // A row saved as 17 must be named "key17"; a row put together from damaged bytes would not
      // match. With nothing rescued the loop is empty.
      for (const std::string& k : s.keys()) EXPECT_EQ("key" + std::to_string(s.get(k)), k);
      // Setting the file aside and saving its rows is told in a single line.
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
    // The rescued rows plus "coins", which was written after the rescue.
    EXPECT_EQ(reopened.size(), rescued + 1);
    EXPECT_TRUE(c2.lines().empty());
  }
}

TEST(PreferenceStore, FailedWriteKeepsTheValueSaysSoOnceAndSavesItOnceItCan) {
  test::TempFolder dir;
  {
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    s.set("coins", 100);
  }
  // A full disk: the file size limit stops every write past the first byte, until it is raised.
  int status = inChild([&] {
    // By default the signal sent on passing the file size limit ends the process. Ignored, it lets
    // the write fail with an error the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    eng::Console c;
    c.setAlertStream(std::tmpfile());  // written before the limit; not read
    // Opened before the limit is set, so the store starts out healthy and fails on its first save.
    eng::PreferenceStore s(c, dir.path());
    // Only the soft limit is one byte. The hard limit stays open, so the child may raise the soft
    // one again later.
    rlimit limit{1, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    s.set("coins", 500);
    s.set("sound", 0);
    // Two saves failed, yet there is one console line and one alert; both values read back from
    // memory and count as unsaved.
    bool ok = s.get("coins") == 500 && s.get("sound", 1) == 0 && c.size() == 1 &&
              c.lines()[0].find("could not save \"coins\"") != std::string::npos &&
              !s.persistent() && s.unsaved() == 2 && c.alerts().size() == 1 &&
              c.alerts()[0].find("progress will not be saved") != std::string::npos;
    if (!ok) _exit(1);
    // The disk has room again: the next save writes what waited too.
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Saving "control" carries "coins" and "sound" along, so nothing is left waiting and a second
    // alert reports the recovery.
    s.set("control", 2);
    ok = s.persistent() && s.unsaved() == 0 && c.alerts().size() == 2 &&
         c.alerts()[1] == "progress is being saved again";
    _exit(ok ? 0 : 1);
  });
  EXPECT_EQ(status, 0);
  eng::Console c;
  eng::PreferenceStore s(c, dir.path());
  EXPECT_EQ(s.get("coins"), 500);
  EXPECT_EQ(s.get("sound", 1), 0);
  EXPECT_EQ(s.get("control"), 2);
}

TEST(PreferenceStore, ReadOnlyFolderIsReadAndPlayedFromMemory) {
  test::TempFolder dir;
  {
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    s.set("coins", 7630);
    s.set("levels_unlocked1", 13);
    s.set("PrivacyAccepted", 1);
  }
  test::TempFolder empty;
  // Write permission goes only now, after the store has been filled and closed.
  for (const auto* folder : {&dir, &empty})
    fs::permissions(folder->path(), fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  // Permission bits do not stop the superuser, so the child gives up its rights first. It exits
  // with 2 if it cannot, which tells that apart from a failed check, which gives 1.
  int status = inChild([&] {
    // The superuser writes anywhere; run as an ordinary user.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    eng::Console c;
    c.setAlertStream(std::tmpfile());
    eng::PreferenceStore s(c, dir.path());
    bool ok = !s.persistent() && !s.saveProblem().empty() && s.get("coins") == 7630 &&
              s.get("levels_unlocked1") == 13 && s.get("PrivacyAccepted") == 1 && c.size() == 1 &&
              c.lines()[0].find("3 stored values") != std::string::npos && c.alerts().size() == 1;
    s.set("coins", 7830);
    // The value changes in memory, but the player is not told a second time.
    ok = ok && s.get("coins") == 7830 && c.size() == 1 && c.alerts().size() == 1;
    // A read-only folder with no store yet: nothing to read, memory only.
    eng::Console c2;
    c2.setAlertStream(std::tmpfile());
    eng::PreferenceStore none(c2, empty.path());
    none.set("PrivacyAccepted", 1);
    ok = ok && !none.persistent() && none.get("PrivacyAccepted") == 1 && c2.size() == 1 &&
         c2.lines()[0].find("in memory") != std::string::npos;
    _exit(ok ? 0 : 1);
  });
  EXPECT_EQ(status, 0);
  // The memory-only store left no file behind.
  EXPECT_TRUE(fs::is_empty(empty.path()));
  eng::Console c;
  // The owner needs write permission back before the store can be opened normally.
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
  eng::PreferenceStore s(c, dir.path());
  EXPECT_EQ(s.get("coins"), 7630);  // untouched
}

TEST(PreferenceStore, AStoreThatCannotBeReadIsNeverWrittenOver) {
  test::TempFolder dir;
  {
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    s.set("coins", 7630);
  }
  // Unreadable when the run starts (an ordinary user; the file is the superuser's alone), then
  // readable and writable: what the run made from a wrong start must not go over it.
  const std::string file = dir.file(eng::PreferenceStore::kFileName);
  // The folder is open to everyone, so the permissions of the file itself are the only obstacle.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  // The pipes fix the order: the child opens its store and reports on the first, the parent then
  // mends the permissions and answers on the second, and only after that does the child save.
  int opened[2], mended[2];
  ASSERT_EQ(pipe(opened), 0);
  ASSERT_EQ(pipe(mended), 0);
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    eng::Console c;
    c.setAlertStream(std::tmpfile());
    eng::PreferenceStore s(c, dir.path());
    char x = 'x';
    (void)!write(opened[1], &x, 1);
    (void)!read(mended[0], &x, 1);
    // The file could be written by now. Saving 200 would replace 7630, a value this run never saw,
    // so the store has to keep it in memory.
    s.set("coins", 200);
    s.set("PrivacyAccepted", 1);
    const bool ok = !s.persistent() && s.get("coins") == 200 && c.alerts().size() == 1 &&
                    c.alerts()[0].find("goes on with what it could read") != std::string::npos;
    _exit(ok ? 0 : 1);
  }
  char x;
  ASSERT_EQ(read(opened[0], &x, 1), 1);
  fs::permissions(file, fs::perms::all);
  // These two files need not exist, and where they do, SQLite needs them as well as the main file.
  for (const char* suffix : {"-wal", "-shm"})
    if (fs::exists(file + suffix)) fs::permissions(file + suffix, fs::perms::all);
  ASSERT_EQ(write(mended[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {opened[0], opened[1], mended[0], mended[1]}) close(fd);
  eng::Console c;
  eng::PreferenceStore s(c, dir.path());
  // The old value is intact and nothing from the child's run was added.
  EXPECT_EQ(s.get("coins"), 7630);
  EXPECT_FALSE(s.has("PrivacyAccepted"));
}

TEST(PreferenceStore, FullDiskKeepsEverythingAndCatchesUpWhenThereIsRoom) {
  test::TempFolder dir;
  // A private mount namespace with a tiny tmpfs: the disk really fills.
  int status = inChild([&] {
    // The mounts are made private first, so the tmpfs is seen by this child alone and goes away
    // with it. Exit code 77 is turned into a skipped test below.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=256k") != 0)
      _exit(77);
    eng::Console c;
    c.setAlertStream(std::tmpfile());
    // Held by pointer so that it can be closed by reset() before the folder is opened again.
    auto s = std::make_unique<eng::PreferenceStore>(c, dir.path());
    s->set("coins", 100);
    const std::string filler = dir.file("filler");
    {
      std::ofstream out(filler, std::ios::binary);
      std::string block(4096, 'x');
      // Writes blocks until one fails. The flush is needed because the stream buffers: without it
      // the failure could come later than the write that caused it.
      while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
      }
    }
    {
      // The batch ends at the closing brace and its save fails as a whole, which leaves "coins"
      // and 200 vehicles, 201 changes, unsaved.
      eng::PreferenceStore::Batch batch(s.get());
      s->set("coins", 0);
      for (int i = 0; i < 200; ++i) s->set("vehicle" + std::to_string(i), 1);
    }
    bool ok =
        !s->persistent() && s->unsaved() == 201 && s->get("coins") == 0 && c.alerts().size() == 1;
    fs::remove(filler);
    // With the filler gone, this one save also writes the 201 changes that were waiting.
    s->set("sound", 1);
    ok = ok && s->persistent() && s->unsaved() == 0;
    s.reset();
    eng::PreferenceStore again(c, dir.path());
    ok = ok && again.get("coins") == 0 && again.get("vehicle199") == 1 && again.get("sound") == 1;
    _exit(ok ? 0 : 1);
  });
  if (status == 77)
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root or a mount namespace)";
  EXPECT_EQ(status, 0);
}

TEST(PreferenceStore, AForeignLockStallsOneSaveOnlyAndTheChangesFollowWhenItGoes) {
  test::TempFolder dir;
  eng::Console c;
  c.setAlertStream(std::tmpfile());
  eng::PreferenceStore s(c, dir.path());
  s.set("coins", 100);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file(eng::PreferenceStore::kFileName).c_str(), &other), SQLITE_OK);
  // The second connection holds the file until its COMMIT, as another program might.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.set("coins", 300);  // waits for the lock, then gives up
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(c.alerts().size(), 1u);
  // Only the retry is timed. The first save may wait for the lock, but later ones must not hold up
  // the game like that each time.
  const auto t0 = std::chrono::steady_clock::now();
  s.set("vehicle1", 1);  // a retry does not wait as long
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
  EXPECT_EQ(s.unsaved(), 2u);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The lock is gone, so this save takes "coins" and "vehicle1" with it.
  s.set("sound", 1);
  EXPECT_TRUE(s.persistent());
  eng::Console c2;
  // Reads through a second store while the first is still open, so the values come from the file
  // and not from memory.
  eng::PreferenceStore reader(c2, dir.path());
  EXPECT_EQ(reader.get("coins"), 300);
  EXPECT_EQ(reader.get("vehicle1"), 1);
}

TEST(PreferenceStore, BatchReachesTheFileWholeOrNotAtAll) {
  test::TempFolder dir;
  {
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    s.set("coins", 1000);
    s.set("levels_unlocked1", 3);
  }
  // Killed after each row of a three-row batch: the file holds the old values every time.
  for (int kill = 1; kill <= 3; ++kill) {
    SCOPED_TRACE(kill);
    int status = inChild([&] {
      eng::Console c;
      eng::PreferenceStore s(c, dir.path());
      // The setting is static, but it is made in the child's copy of the process, so the parent's
      // stores are not affected.
      eng::PreferenceStore::killAfterWritesForTesting(kill);
      // The batch ends with the lambda. The status checked below proves that the child was killed
      // and did not get past its end.
      eng::PreferenceStore::Batch batch(&s);
      s.set("coins", 0);
      s.set("vehicle2", 1);
      s.set("levels_unlocked1", 4);
    });
    ASSERT_EQ(status, 128 + SIGKILL);
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    // Holds for the third kill too: with three rows written but not committed, SQLite drops them
    // when the file is next opened.
    EXPECT_EQ(s.get("coins"), 1000);
    EXPECT_FALSE(s.has("vehicle2"));
    EXPECT_EQ(s.get("levels_unlocked1"), 3);
  }
  // Nested batches join the outer one: nothing reaches the file before the outer end.
  eng::Console c;
  eng::PreferenceStore s(c, dir.path());
  {
    eng::PreferenceStore::Batch outer(&s);
    {
      eng::PreferenceStore::Batch inner(&s);
      s.set("coins", 10);
    }
    // Comes after the end of the inner batch but still belongs to the outer one, so it is held
    // back as well.
    s.remove("levels_unlocked1");
    eng::Console c2;
    eng::PreferenceStore reader(c2, dir.path());
    // The inner batch is over, and the file must still hold the old value.
    EXPECT_EQ(reader.get("coins"), 1000);
    EXPECT_EQ(s.get("coins"), 10);  // the running game sees its own changes at once
  }
  eng::Console c2;
  // The outer batch has ended, so the change of "coins" and the removal arrive together.
  eng::PreferenceStore reader(c2, dir.path());
  EXPECT_EQ(reader.get("coins"), 10);
  EXPECT_FALSE(reader.has("levels_unlocked1"));
  EXPECT_TRUE(c.lines().empty());
}

// A purchase takes 10 coins and adds a vehicle in one batch, so coins + 10 * vehicles must be
// 100000 whenever the process dies. 37 vehicles, for example, leave 99630 coins.
TEST(PreferenceStore, KilledAtRandomDuringPurchasesNeverHalfBuys) {
  test::TempFolder dir;
  constexpr int kStart = 100000, kPrice = 10;
  {
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    s.set("coins", kStart);
  }
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    // A plain fork, because the parent has to kill the child while it works and inChild() would
    // wait for it to end.
    pid_t pid = fork();
    if (pid == 0) {
      eng::Console c;
      eng::PreferenceStore s(c, dir.path());
      for (int i = 0;; ++i) {
        const std::string key = "vehicle" + std::to_string(i);
        // Vehicles bought in earlier rounds are passed over without opening a batch.
        if (s.has(key)) continue;
        // Ends with each turn of the loop, so each purchase is a save of its own.
        eng::PreferenceStore::Batch purchase(&s);
        s.set("coins", s.get("coins") - kPrice);
        s.set(key, 1);
      }
    }
    // From 20 ms in the first round to 95 ms in the last, so the kills fall at different points.
    usleep(static_cast<useconds_t>(20000 + 15000 * round));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    EXPECT_TRUE(c.lines().empty());
    // The store holds "coins" and one row per vehicle, hence the 1 taken off.
    const int owned = static_cast<int>(s.size()) - 1;
    EXPECT_EQ(s.get("coins") + kPrice * owned, kStart) << owned << " vehicles";
  }
}

TEST(PreferenceStore, DamagedIndexGivesBackEveryRowAndNamesWrongTypedValues) {
  test::TempFolder dir;
  const std::string file = dir.file(eng::PreferenceStore::kFileName);
  {
    eng::Console c;
    eng::PreferenceStore s(c, dir.path());
    for (int i = 0; i < 300; ++i) s.set("level" + std::to_string(i), i);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Leaving the write-ahead log puts the rows into the main file, so the bytes overwritten below
  // are the ones SQLite will read. The two added rows hold a text and a number too large for 32
  // bits.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE;"
                         "INSERT INTO prefs(key, value) VALUES('speed1', 'fast'), ('big', 1e12)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // SQLite's own schema table names the page where the index starts.
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &q,
                     nullptr);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  const int root = sqlite3_column_int(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(db);
  {
    // Scribble over the index's root page: the table itself is whole.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Pages are numbered from 1, so page 3 of 4096 bytes starts at byte 8192.
    f.seekp(static_cast<std::streamoff>(root - 1) * 4096);
    std::string junk(4096, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }

  eng::Console c;
  {
    eng::PreferenceStore s(c, dir.path());
    // The table has 302 rows; the two with unusable values are named on the console and not taken
    // over.
    EXPECT_EQ(s.salvagedRows(), 300u);
    EXPECT_EQ(s.size(), 300u);
    EXPECT_EQ(s.get("level299"), 299);
    ASSERT_FALSE(s.setAsidePath().empty());
    EXPECT_TRUE(fs::exists(s.setAsidePath()));
  }
  auto has = [&](const std::string& part) {
    for (const auto& l : c.lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("300 rows saved into a fresh store")) << c.lines().back();
  EXPECT_TRUE(has("\"speed1\" = \"fast\": not a 32-bit integer"));
  // The closing quote is left out, so the number may be printed with or without a decimal part.
  EXPECT_TRUE(has("\"big\" = \"1000000000000"));
  eng::Console c2;
  eng::PreferenceStore reopened(c2, dir.path());
  EXPECT_EQ(reopened.size(), 300u);
  EXPECT_EQ(reopened.get("level7"), 7);
  EXPECT_TRUE(c2.lines().empty());
}

TEST(PreferenceStore, EmptyFolderMeansMemoryOnly) {
  eng::Console c;
  eng::PreferenceStore s(c, "");
  s.set("coins", 3);
  EXPECT_EQ(s.get("coins"), 3);
  EXPECT_FALSE(s.persistent());
  // An empty folder asks for memory only, so it is no failure and gives no line.
  EXPECT_TRUE(c.lines().empty());
}

TEST(DataFolder, ResolvesGivenXdgOrHomeAndCreatesIt) {
  test::TempFolder dir;
  std::string given = dir.path() + "/a/b";
  EXPECT_EQ(eng::resolveDataFolder(given), given);
  EXPECT_TRUE(fs::is_directory(given));

  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied before setenv() can change the text behind the pointers. Afterwards the pointers only
  // tell whether a variable was set at all.
  const char* oldHome = std::getenv("HOME");
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  setenv("XDG_DATA_HOME", (dir.path() + "/xdg").c_str(), 1);
  EXPECT_EQ(eng::resolveDataFolder(""), dir.path() + "/xdg/cityhaul");
  EXPECT_TRUE(fs::is_directory(dir.path() + "/xdg/cityhaul"));
  // A relative path in this variable does not count, so the folder under HOME is used.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", dir.path().c_str(), 1);
  EXPECT_EQ(eng::defaultDataFolder(), dir.path() + "/.local/share/cityhaul");

  std::string error;
  // No folder can be created below a plain file, so the result is empty and the reason is in
  // error.
  std::ofstream(dir.file("plainfile")) << "x";
  EXPECT_EQ(eng::resolveDataFolder(dir.file("plainfile") + "/sub", &error), "");
  EXPECT_FALSE(error.empty());

  // A variable that was not set is removed again, since an empty one is not the same thing.
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST(DataFolderLock, OneProgramPerFolderAndAKilledOwnerLetsGo) {
  test::TempFolder dir, other;
  std::string error;
  {
    eng::DataFolderLock mine;
    ASSERT_TRUE(mine.acquire(dir.path(), error)) << error;
    EXPECT_TRUE(mine.held());
    // Taken in the parent, as getpid() in the child would give the child's own number.
    const std::string owner = "(process " + std::to_string(getpid()) + ")";
    int status = inChild([&] {
      // The second lock tries the folder that is held, the other a free one: the refusal must
      // depend on the folder.
      eng::DataFolderLock second, elsewhere;
      std::string e;
      const bool refused = !second.acquire(dir.path(), e) && !second.held() &&
                           e.find("in use by another cityhaul " + owner) != std::string::npos;
      _exit(refused && elsewhere.acquire(other.path(), e) && elsewhere.held() ? 0 : 1);
    });
    EXPECT_EQ(status, 0);
  }
  // An owner killed outright leaves its lock file behind, but not the lock.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    eng::DataFolderLock lock;
    std::string e;
    if (!lock.acquire(dir.path(), e)) _exit(1);
    (void)!write(ready[1], "x", 1);
    // Keeps the lock until the kill. The byte written just before tells the parent that the lock
    // is taken.
    pause();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  eng::DataFolderLock mine;
  EXPECT_FALSE(mine.acquire(dir.path(), error));
  kill(holder, SIGKILL);
  // Waits until the process is really gone; trying earlier could still meet its lock.
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(mine.acquire(dir.path(), error)) << error;
  // The file is there while the lock changes hands, so its presence alone does not mean the folder
  // is in use.
  EXPECT_TRUE(fs::exists(dir.file(eng::DataFolderLock::kFileName)));
  close(ready[0]);
  close(ready[1]);
}
