// The persistent preference store: 32-bit signed integers under case-sensitive text keys.
//
// Values are served from memory; every set and remove is written through to an SQLite file in the
// data folder before the call returns (WAL journal, full sync), so a crash right after a set loses
// nothing. Several programs may share one folder: the file is locked per write and a busy writer
// is waited for, so it is never corrupted; each program keeps the values it read at open.
//
// Failures never stop the game:
// - a store file that cannot be read as a store (not a database, corrupt, failing its integrity
//   check) is renamed aside to "<file>.corrupt-<timestamp>", reported with one console line, and
//   replaced by an empty store;
// - a store file that cannot be opened for another reason (e.g. a read-only folder) is left
//   untouched; the run keeps its values in memory only (one console line);
// - a write that fails (read-only file, full disk) keeps the new value in memory for the rest of
//   the run and reports one console line; what was stored before stays on disk.
#pragma once

#include <cstdint>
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
  // Stores `value` under `key` and writes it to the file before returning.
  void set(std::string_view key, int value);
  // Removes the key (nothing happens when it is absent).
  void remove(std::string_view key);
  void deleteKey(std::string_view key) { remove(key); }

  // Every key, sorted (tools and tests).
  std::vector<std::string> keys() const;
  size_t size() const { return values_.size(); }

  // The store file, or "" for a memory-only store.
  const std::string& path() const { return path_; }
  // True while writes reach the file (false for memory-only stores and after a failed open).
  bool persistent() const { return db_ != nullptr; }
  // Where an unreadable store file was moved at open ("" when nothing was moved).
  const std::string& setAsidePath() const { return setAside_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  enum class OpenResult { Ok, Corrupt, Failed };

  OpenResult open(std::string& reason);
  void close();
  bool exec(const char* sql, std::string& reason);
  void setAsideCorruptFile(const std::string& reason);
  // Runs a prepared write with the key (and value) bound; false with `reason` on failure.
  bool write(sqlite3_stmt* stmt, std::string_view key, const int* value, std::string& reason);

  Console& console_;
  std::string path_;
  std::string setAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> values_;
};

}  // namespace eng
