// The persistent preference store: 32-bit signed integers under case-sensitive text keys.
//
// Values are served from memory; every set and remove is written through to an SQLite file in the
// data folder before the call returns (WAL journal, full sync), so a crash right after a set loses
// nothing. Keys that belong to one event (a purchase: coins and the vehicle; a level completion:
// progress and coins) are written in a batch, which reaches the file whole or not at all:
//
//   eng::PreferenceStore::Batch batch(&prefs);   // sets from here on wait for the batch
//   prefs.set("coins", c - p);
//   prefs.set("vehicle2", 1);
//   // the batch's end writes both in one transaction; nested batches join the outer one
//
// One program owns a data folder at a time (see DataFolderLock); the store's file lock only
// keeps a stray second writer from corrupting the file.
//
// Failures never stop the game and never lose what is stored:
// - a store file that fails its integrity check has every row that can still be read copied
//   into a fresh store; the damaged file is renamed aside to "<file>.corrupt-<timestamp>"; one
//   console line says how many rows were saved;
// - a store file that cannot be written (read-only folder or file, full disk, a lock held by
//   another program) is still read: the game plays on with the stored values, keeps what it
//   changes in memory, says once on stderr (Console::alert) that progress is not being saved and
//   why, and tries again at every later save, so a disk that has room again gets everything;
// - a store file that cannot even be read whole is never written over in that run (values made
//   from a wrong start would replace the stored ones); the run plays from memory.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Console;

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  // Opens or creates the store file in `folder` (which must exist). An empty folder gives a
  // store that lives in memory only (tests, tools).
  PreferenceStore(Console& console, const std::string& folder);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The stored value, or `defaultValue` when the key is absent.
  int get(std::string_view key, int defaultValue = 0) const;
  bool has(std::string_view key) const;
  // Stores `value` under `key` and writes it to the file before returning (at the end of the
  // outermost batch inside one).
  void set(std::string_view key, int value);
  // Removes the key (nothing happens when it is absent).
  void remove(std::string_view key);
  void deleteKey(std::string_view key) { remove(key); }

  // Holds back the writes of every set and remove until the matching commitBatch, which writes
  // them in one transaction. Batches nest: only the outermost commit writes.
  void beginBatch();
  void commitBatch();
  bool inBatch() const { return batchDepth_ > 0; }
  // A batch for the lifetime of the object; a null store (no preference service) does nothing.
  class Batch {
   public:
    explicit Batch(PreferenceStore* store) : store_(store) {
      if (store_) store_->beginBatch();
    }
    ~Batch() {
      if (store_) store_->commitBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PreferenceStore* store_;
  };

  // Every key, sorted (tools and tests).
  std::vector<std::string> keys() const;
  size_t size() const { return values_.size(); }

  // The store file, or "" for a memory-only store.
  const std::string& path() const { return path_; }
  // True while writes reach the file (false for memory-only stores and while saving fails).
  bool persistent() const { return db_ != nullptr && problem_.empty(); }
  // Why the last save did not reach the file; "" while saving works.
  const std::string& saveProblem() const { return problem_; }
  // Changes made in memory that have not reached the file yet.
  size_t unsaved() const { return pending_.size(); }
  // Where an unreadable store file was moved at open ("" when nothing was moved).
  const std::string& setAsidePath() const { return setAside_; }
  // Rows copied out of a damaged store file at open.
  size_t salvagedRows() const { return salvaged_; }

  // Test seam: the process kills itself (SIGKILL, as a power cut would) right after the nth
  // row written to a file from now on, counted across every store; 0 turns it off.
  static void killAfterWritesForTesting(int n);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  enum class OpenResult { Ok, Corrupt, Failed };
  using Rows = std::vector<std::pair<std::string, int>>;

  // Opens the file for writing and prepares the statements (values are not read).
  OpenResult connect(std::string& reason);
  // Reads every row it can into `rows`; false (with what was read so far) when the table cannot
  // be read to its end. Rows that are not 32-bit integers are named in the console.
  bool readRows(sqlite3* db, Rows& rows, std::string& reason);
  // Reads the file without writing to it (a read-only folder or disk); false when it cannot be
  // read to its end (`rows` then holds what could be read).
  bool readOnly(Rows& rows, std::string& reason);
  void close();
  bool exec(const char* sql, std::string& reason);
  bool setAsideCorruptFile(const std::string& reason);
  // Writes every pending change in one transaction; reports a failure.
  void save();
  bool writePending(std::string& reason);
  bool write(sqlite3_stmt* stmt, std::string_view key, const int* value, std::string& reason);
  void reportSaveFailure(const std::string& reason);

  Console& console_;
  std::string path_;
  std::string setAside_;
  std::string problem_;
  size_t salvaged_ = 0;
  int batchDepth_ = 0;
  // The file could not be read whole at open: this run never writes to it.
  bool unreadable_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> values_;
  // Changes not yet in the file, in key order: a value, or nullopt for a removal.
  std::map<std::string, std::optional<int>, std::less<>> pending_;
};

}  // namespace eng
