#include "engine/platform/preference_store.h"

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

// How long a write waits for another program holding the file's lock.
constexpr int kBusyTimeoutMs = 2000;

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

}  // namespace

PreferenceStore::PreferenceStore(Console& console, const std::string& folder) : console_(console) {
  if (folder.empty()) return;
  path_ = (fs::path(folder) / kFileName).string();
  std::string reason;
  OpenResult r = open(reason);
  if (r == OpenResult::Corrupt) {
    close();
    setAsideCorruptFile(reason);
    r = open(reason);
  }
  if (r != OpenResult::Ok) {
    close();
    values_.clear();
    console_.log("preferences: cannot open " + path_ + " (" + reason +
                 "); settings are kept in memory for this run only");
  }
}

PreferenceStore::~PreferenceStore() {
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

PreferenceStore::OpenResult PreferenceStore::open(std::string& reason) {
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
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

  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return fail();
  }
  values_.clear();
  size_t skipped = 0;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(all, 0);
    sqlite3_int64 v = sqlite3_column_int64(all, 1);
    if (!k || sqlite3_column_type(all, 1) != SQLITE_INTEGER ||
        v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      ++skipped;  // written by something else; not a value this store can hold
      continue;
    }
    values_.emplace(std::string(reinterpret_cast<const char*>(k),
                                static_cast<size_t>(sqlite3_column_bytes(all, 0))),
                    static_cast<int>(v));
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    return fail();
  }
  if (skipped)
    console_.log("preferences: ignored " + std::to_string(skipped) +
                 " stored entries that are not 32-bit integers");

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

void PreferenceStore::close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void PreferenceStore::setAsideCorruptFile(const std::string& reason) {
  std::string base = path_ + ".corrupt-" + timestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path_, target, ec);
  if (ec) {
    console_.log("preferences: the store file " + path_ + " is unreadable (" + reason +
                 ") and could not be moved aside: " + ec.message());
    return;
  }
  // The journal files belong to the old file; a fresh store must not pick them up.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path_ + suffix, ignored)) fs::rename(path_ + suffix, target + suffix, ignored);
  }
  setAside_ = target;
  console_.log("preferences: the store file " + path_ + " is unreadable (" + reason +
               "); kept aside as " + target + ", starting with an empty store");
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
  return true;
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
  if (!db_) return;
  std::string reason;
  if (!write(upsert_, key, &value, reason))
    console_.log("preferences: could not save \"" + std::string(key) + "\" (" + reason +
                 "); the new value holds until the game closes");
}

void PreferenceStore::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (!db_) return;
  std::string reason;
  if (!write(erase_, key, nullptr, reason))
    console_.log("preferences: could not delete \"" + std::string(key) + "\" (" + reason +
                 "); it stays deleted until the game closes");
}

std::vector<std::string> PreferenceStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace eng
