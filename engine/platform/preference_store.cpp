#include "engine/platform/preference_store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/console.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// How long a write waits for another program holding the file's lock; while saving already
// fails, a retry waits only briefly, so that a lock held for good does not stall every save.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kRetryBusyTimeoutMs = 50;
// Console lines naming single unreadable entries before one line sums up the rest.
constexpr size_t kNamedBadEntries = 10;

int gKillAfterWrites = 0;

bool isCorruption(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// "file:" URI of a path, for the open flags that only URIs carry.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

// Up to 40 bytes of a stored text, for a console line.
std::string shown(const unsigned char* text, int bytes) {
  if (!text) return "NULL";
  std::string s(reinterpret_cast<const char*>(text), static_cast<size_t>(std::max(bytes, 0)));
  if (s.size() > 40) s = s.substr(0, 40) + "...";
  return s;
}

std::string quotedKeys(const std::map<std::string, std::optional<int>, std::less<>>& pending) {
  std::string out;
  size_t n = 0;
  for (const auto& [key, value] : pending) {
    if (n == 5) return out + " and " + std::to_string(pending.size() - n) + " more";
    out += (n++ ? ", \"" : "\"") + key + "\"";
  }
  return out;
}

}  // namespace

void PreferenceStore::killAfterWritesForTesting(int n) {
  gKillAfterWrites = n;
}

PreferenceStore::PreferenceStore(Console& console, const std::string& folder) : console_(console) {
  if (folder.empty()) return;
  path_ = (fs::path(folder) / kFileName).string();
  std::string reason;
  Rows rows;
  OpenResult r = connect(reason);
  if (r == OpenResult::Ok && !readRows(db_, rows, reason))
    r = isCorruption(sqlite3_errcode(db_)) ? OpenResult::Corrupt : OpenResult::Failed;

  if (r == OpenResult::Corrupt) {
    close();
    // Every row the damaged file still gives up goes into the fresh store.
    Rows rescued;
    std::string ignored;
    readOnly(rescued, ignored);
    if (!setAsideCorruptFile(reason)) {
      r = OpenResult::Failed;
      rows = std::move(rescued);
    } else {
      r = connect(reason);
      salvaged_ = rescued.size();
      for (auto& [k, v] : rescued) {
        values_[k] = v;
        pending_[k] = v;
      }
      if (salvaged_ == 0)
        console_.log("preferences: the store file " + path_ + " is unreadable (" + reason +
                     "); kept aside as " + setAside_ + ", starting with an empty store");
      else
        console_.log("preferences: the store file " + path_ + " is damaged (" + reason + "); " +
                     std::to_string(salvaged_) + " rows saved into a fresh store, the damaged " +
                     "file kept aside as " + setAside_);
      if (r == OpenResult::Ok) save();
    }
  } else if (r == OpenResult::Failed) {
    close();
    // Not writable is not empty: play on with what is stored.
    std::string readReason;
    if (fs::exists(path_) && !readOnly(rows, readReason)) {
      // What could not be read must not be written over with values made from a wrong start:
      // this run saves nothing.
      reason += "; reading it failed too: " + readReason;
      unreadable_ = true;
    }
  }
  for (auto& [k, v] : rows) values_[k] = v;

  if (r != OpenResult::Ok) {
    close();
    problem_ = reason;
    console_.log("preferences: cannot write " + path_ + " (" + reason + "); playing on with the " +
                 std::to_string(values_.size()) +
                 " stored values, changes are kept in memory for this run only");
    console_.alert("progress will not be saved: cannot write " + path_ + " (" + reason +
                   (unreadable_ ? "); the game goes on with what it could read"
                                : "); the game goes on and tries again at every save"));
  }
}

PreferenceStore::~PreferenceStore() {
  // A batch left open (an exception past its owner) still saves what it holds.
  batchDepth_ = 0;
  save();
  close();
}

bool PreferenceStore::exec(const char* sql, std::string& reason) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    reason = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return false;
  }
  return true;
}

PreferenceStore::OpenResult PreferenceStore::connect(std::string& reason) {
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, problem_.empty() ? kBusyTimeoutMs : kRetryBusyTimeoutMs);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return OpenResult::Failed;
  }
  auto fail = [&]() {
    int code = sqlite3_errcode(db_);
    return isCorruption(code) ? OpenResult::Corrupt : OpenResult::Failed;
  };
  // The integrity check comes first: it is the first read of the file, so a file that is no
  // database at all fails here too.
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return fail();
  }
  rc = sqlite3_step(check);
  bool intact =
      rc == SQLITE_ROW &&
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  if (!intact) reason = rc == SQLITE_ROW ? "integrity check failed" : sqlite3_errmsg(db_);
  bool corrupt = !intact && (rc == SQLITE_ROW || isCorruption(rc));
  sqlite3_finalize(check);
  if (!intact) return corrupt ? OpenResult::Corrupt : OpenResult::Failed;

  if (!exec("PRAGMA journal_mode=WAL", reason) || !exec("PRAGMA synchronous=FULL", reason) ||
      !exec(
          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
          reason))
    return fail();

  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) !=
          SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return fail();
  }
  return OpenResult::Ok;
}

bool PreferenceStore::readRows(sqlite3* db, Rows& rows, std::string& reason) {
  sqlite3_stmt* all = nullptr;
  // NOT INDEXED: a damaged key index must not hide rows that the table still holds.
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs NOT INDEXED", -1, &all, nullptr) !=
      SQLITE_OK) {
    reason = sqlite3_errmsg(db);
    sqlite3_finalize(all);
    return false;
  }
  size_t bad = 0;
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(all, 0);
    const int keyBytes = sqlite3_column_bytes(all, 0);
    const sqlite3_int64 v = sqlite3_column_int64(all, 1);
    if (k && sqlite3_column_type(all, 1) == SQLITE_INTEGER &&
        v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      rows.emplace_back(
          std::string(reinterpret_cast<const char*>(k), static_cast<size_t>(keyBytes)),
          static_cast<int>(v));
      continue;
    }
    // Written by something else; not a value this store can hold. Named, so it can be mended.
    if (++bad <= kNamedBadEntries) {
      const unsigned char* text = sqlite3_column_text(all, 1);
      console_.log("preferences: ignored the stored entry \"" + shown(k, keyBytes) + "\" = \"" +
                   shown(text, sqlite3_column_bytes(all, 1)) + "\": not a 32-bit integer");
    }
  }
  if (bad > kNamedBadEntries)
    console_.log("preferences: ignored " + std::to_string(bad - kNamedBadEntries) +
                 " more stored entries that are not 32-bit integers");
  const bool ok = rc == SQLITE_DONE;
  if (!ok) reason = sqlite3_errmsg(db);
  sqlite3_finalize(all);
  return ok;
}

bool PreferenceStore::readOnly(Rows& rows, std::string& reason) {
  // Plain read-only first (it sees a journal left by a crash); "immutable" where even that needs
  // a write (no journal index can be made in a read-only folder). The fullest read wins.
  const std::string uris[] = {fileUri(path_) + "?mode=ro", fileUri(path_) + "?immutable=1"};
  for (const std::string& uri : uris) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
      reason = db ? sqlite3_errmsg(db) : "cannot open";
      sqlite3_close_v2(db);
      continue;
    }
    Rows got;
    const bool complete = readRows(db, got, reason);
    sqlite3_close_v2(db);
    if (got.size() >= rows.size()) rows = std::move(got);
    if (complete) return true;
  }
  return false;
}

void PreferenceStore::close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PreferenceStore::setAsideCorruptFile(const std::string& reason) {
  std::string base = path_ + ".corrupt-" + timestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path_, target, ec);
  if (ec) {
    console_.log("preferences: the store file " + path_ + " is unreadable (" + reason +
                 ") and could not be moved aside: " + ec.message());
    return false;
  }
  // The journal files belong to the old file; a fresh store must not pick them up.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path_ + suffix, ignored)) fs::rename(path_ + suffix, target + suffix, ignored);
  }
  setAside_ = target;
  return true;
}

bool PreferenceStore::write(sqlite3_stmt* stmt, std::string_view key, const int* value,
                            std::string& reason) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (value) sqlite3_bind_int(stmt, 2, *value);
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  if (gKillAfterWrites > 0 && --gKillAfterWrites == 0) raise(SIGKILL);
  return true;
}

bool PreferenceStore::writePending(std::string& reason) {
  // One row is one statement, atomic on its own; more go in one transaction.
  const bool many = pending_.size() > 1;
  if (many && !exec("BEGIN IMMEDIATE", reason)) return false;
  for (const auto& [key, value] : pending_) {
    const bool ok =
        value ? write(upsert_, key, &*value, reason) : write(erase_, key, nullptr, reason);
    if (!ok) {
      std::string ignored;
      if (many) exec("ROLLBACK", ignored);
      return false;
    }
  }
  if (many && !exec("COMMIT", reason)) {
    std::string ignored;
    exec("ROLLBACK", ignored);
    return false;
  }
  return true;
}

void PreferenceStore::save() {
  if (pending_.empty() || path_.empty()) return;
  std::string reason;
  if (unreadable_) return;  // said at open; nothing is written over what could not be read
  if (!db_) {
    // The folder may have become writable, the disk may have room again.
    if (connect(reason) != OpenResult::Ok) {
      close();
      reportSaveFailure(reason);
      return;
    }
  }
  if (!writePending(reason)) {
    reportSaveFailure(reason);
    sqlite3_busy_timeout(db_, kRetryBusyTimeoutMs);
    return;
  }
  pending_.clear();
#ifdef __EMSCRIPTEN__
  // In the browser the file lives in memory until the page copies the data folder to IndexedDB
  // (web/pre.js); each saved batch asks for that copy. Nothing to do under node.
  EM_ASM({
    if (Module['persistData']) Module['persistData']();
  });
#endif
  if (!problem_.empty()) {
    problem_.clear();
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    console_.log("preferences: saving to " + path_ + " again; every change of this run is stored");
    console_.alert("progress is being saved again");
  }
}

void PreferenceStore::reportSaveFailure(const std::string& reason) {
  // Said once per cause; the changes wait in memory for the next save.
  if (problem_ == reason) return;
  const bool first = problem_.empty();
  problem_ = reason;
  console_.log("preferences: could not save " + quotedKeys(pending_) + " (" + reason +
               "); the new value holds until the game closes");
  if (first)
    console_.alert("progress will not be saved: cannot write " + path_ + " (" + reason +
                   "); the game goes on and tries again at every save");
}

int PreferenceStore::get(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool PreferenceStore::has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PreferenceStore::set(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  if (path_.empty()) return;
  pending_.insert_or_assign(std::string(key), value);
  if (batchDepth_ == 0) save();
}

void PreferenceStore::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (path_.empty()) return;
  pending_.insert_or_assign(std::string(key), std::nullopt);
  if (batchDepth_ == 0) save();
}

void PreferenceStore::beginBatch() {
  ++batchDepth_;
}

void PreferenceStore::commitBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ == 0) save();
}

std::vector<std::string> PreferenceStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace eng
