#include "platform/services/key_value_store.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/key_value_store_log.h"

namespace engine {

namespace {

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Value = std::variant<std::int64_t, float, std::string>;
using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// The mark in every store file's header ("QRVL") and the layout's version.
constexpr int kApplicationId = 0x5152564C;
constexpr int kFormatVersion = 1;
// The one table of a store, exactly as SQLite keeps its definition. Files
// written before the mark existed are recognised by it.
constexpr const char* kSchema = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// What went wrong while opening a file.
enum class OpenFailure { None, Damaged, Foreign, Newer, InUse, Unusable };

OpenFailure Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_OK: return OpenFailure::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:
    case SQLITE_MISMATCH:
    case SQLITE_SCHEMA: return OpenFailure::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return OpenFailure::InUse;
    default: return OpenFailure::Unusable;
  }
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
  return buffer;
}

// SQLite's integrity report spans lines ("*** in database main ***\nOn
// tree page 4 ..."): one log line carries its first problem.
std::string OneLine(std::string text) {
  const std::string banner = "*** in database main ***";
  if (text.rfind(banner, 0) == 0) text.erase(0, banner.size());
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (!out.empty() && out.back() != ' ') out += "; ";
    } else {
      out += c;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
  // The first problem is enough to say what is wrong.
  std::size_t more = out.find("; ");
  if (more != std::string::npos) out = out.substr(0, more) + "; ...";
  return out;
}

std::filesystem::path SidePath(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

// `file` + `suffix` + "-<time>", with a counter when that name is taken.
std::filesystem::path FreeSidePath(const std::filesystem::path& file, const std::string& suffix) {
  const std::string stamp = suffix + "-" + Timestamp();
  std::filesystem::path aside = SidePath(file, stamp);
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = SidePath(file, stamp + "-" + std::to_string(n));
  return aside;
}

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// A name read from a file, fit for one log line: control characters become
// '?', and a long name is cut.
std::string Printable(std::string text) {
  if (text.size() > 64) text = text.substr(0, 64) + "...";
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

// An existing file that this process may read but not change: the file or
// its folder (where the log is created) is not writable.
bool IsReadOnly(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  return access(file.c_str(), R_OK) == 0 &&
         (access(file.c_str(), W_OK) != 0 || access(folder.c_str(), W_OK | X_OK) != 0);
}

int SaturatedInt(std::int64_t v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  std::filesystem::path file;   // the open store; for a read-only store, the file it was read from
  std::filesystem::path shown;  // the file that messages name
  Values values;
  bool readOnly = false;  // values come from a read-only file; nothing is written
  bool writeFailing = false;
  bool dirty = false;  // written since the last checkpoint
  int logPages = 0;    // pages in the log after the last commit

  ~Impl() { CloseFile(); }

  void Finalize() {
    sqlite3_finalize(put);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    put = remove = removeAll = nullptr;
  }

  void CloseFile(bool checkpoint = true) {
    if (!db) return;
    if (checkpoint && dirty) CheckpointNow();
    // Whatever SQLite folds in while closing is synced too.
    Exec("PRAGMA synchronous=NORMAL");
    Finalize();
    sqlite3_close_v2(db);
    db = nullptr;
    file.clear();
    dirty = false;
  }

  // Records the log's size after each commit; Run checkpoints once the
  // commit is complete.
  static int WalHook(void* self, sqlite3*, const char*, int pages) {
    static_cast<Impl*>(self)->logPages = pages;
    return SQLITE_OK;
  }

  // Folds the log into the file and syncs it. Commits run with
  // synchronous=OFF: SQLite would otherwise sync the new log header inside
  // the first write after every checkpoint (milliseconds in a Set). The
  // checkpoint alone runs with NORMAL, so it syncs the log before copying
  // it and the file after, as before. Truncating keeps every log a single
  // generation of frames (see key_value_store_log.h).
  void CheckpointNow() {
    Exec("PRAGMA synchronous=NORMAL");
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK) {
      dirty = false;
      logPages = 0;
    }
    Exec("PRAGMA synchronous=OFF");
  }

  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  int QueryInt(const char* sql, int& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      out = sqlite3_column_int(stmt, 0);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
  }

  // Says why the file is not a store of ours, or nothing when it is (or is
  // empty). Reads only the header and the schema table: nothing of the
  // file runs.
  int ForeignReason(int applicationId, int version, bool& empty, std::string& why) {
    if (applicationId != 0 && applicationId != kApplicationId) {
      char id[16];
      std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(applicationId));
      why = std::string("it is marked as another program's file, application id ") + id;
      return SQLITE_OK;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    empty = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      empty = false;
      auto text = [&](int column) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return std::string(t ? t : "");
      };
      const std::string type = Printable(text(0)), name = Printable(text(1)), sql = text(2);
      if (type == "table" && name == "prefs" && sql == kSchema) continue;
      if (!why.empty()) continue;
      if (type == "table" && name == "prefs")
        why = "its prefs table has another layout";
      else if (type == "trigger" || type == "view")
        why = "it holds the " + type + " '" + name + "', and a store runs none";
      else
        why = "it holds the " + type + " '" + name + "'";
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    if (why.empty() && applicationId == 0 && version != 0)
      why = "it is not marked as this game's store and has user version " + std::to_string(version);
    return SQLITE_OK;
  }

  // Keeps a copy of a damaged log next to the store (or moves it, when
  // SQLite cannot open the store with it) and says so in one line.
  void SetLogAside(const std::filesystem::path& path, const StoreLogCheck& check, bool move) {
    const std::filesystem::path log = SidePath(path, "-wal");
    const std::filesystem::path shownLog = SidePath(shown, "-wal");
    std::string line = "Persisted store " + Quoted(shown) + ": its write-ahead log is damaged (" + check.problem + ")";
    const std::string lost = check.lostCommits == 1 ? "the last saved write in it is lost"
                             : check.lostCommits > 1
                                 ? "the last " + std::to_string(check.lostCommits) + " saved writes in it are lost"
                                 : "the writes after the damage are lost";
    if (readOnly) {
      Debug::LogError(line + "; the store is read-only, so the log is left in place and " + lost);
      return;
    }
    const std::filesystem::path aside = FreeSidePath(shownLog, ".damaged");
    std::error_code ec;
    if (move)
      std::filesystem::rename(log, aside, ec);
    else
      std::filesystem::copy_file(log, aside, ec);
    if (ec)
      line += "; it could not be kept aside (" + ec.message() + ")";
    else
      line += "; kept it as " + Quoted(aside);
    line += "; the store opens with what was saved before the damage, and " + lost;
    Debug::LogError(line);
  }

  // Opens `path` and reads every value. On failure the connection is closed
  // again and `reason` says why.
  OpenFailure TryOpen(const std::filesystem::path& path, std::string& reason) {
    auto fail = [&](int code) {
      reason = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(code);
      OpenFailure f = Classify(code);
      if (db) {
        Finalize();
        sqlite3_close_v2(db);
        db = nullptr;
      }
      values.clear();
      return f == OpenFailure::None ? OpenFailure::Unusable : f;
    };
    auto refuse = [&](OpenFailure f, std::string why) {
      fail(SQLITE_OK);
      reason = std::move(why);
      return f;
    };

    // Read before SQLite replays the log, which it does on the first read.
    const StoreLogCheck log = CheckStoreLogFile(SidePath(path, "-wal"));
    int rc = SQLITE_OK;
    int applicationId = 0;
    for (int attempt = 0;; ++attempt) {
      rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
      if (rc != SQLITE_OK) return fail(rc);
      sqlite3_extended_result_codes(db, 0);
      sqlite3_busy_timeout(db, 200);
      // Nothing a file holds runs: no triggers, no views, no functions from
      // its schema, no writes to the schema itself.
      sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
      // Closing a file refused below must not fold its log into it.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      // One process owns the store while the game runs: an exclusive lock
      // keeps the log index in this process's memory (no shared-memory
      // file, no lock traffic per commit). Small pages make each commit's
      // log frame small (applies to new files).
      if ((rc = Exec("PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return fail(rc);
      if ((rc = Exec("PRAGMA page_size=1024")) != SQLITE_OK) return fail(rc);
      // The first read takes the lock and replays the log; a file that is
      // not a database fails here.
      rc = QueryInt("PRAGMA application_id", applicationId);
      if (rc == SQLITE_OK) break;
      // A log SQLite refuses outright: set it aside and try once more.
      if (!log.damaged || attempt > 0 || readOnly || Classify(rc) == OpenFailure::InUse) return fail(rc);
      Finalize();
      sqlite3_close_v2(db);
      db = nullptr;
      SetLogAside(path, log, true);
    }

    int version = 0;
    if ((rc = QueryInt("PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    bool empty = true;
    std::string foreign;
    if ((rc = ForeignReason(applicationId, version, empty, foreign)) != SQLITE_OK) return fail(rc);
    if (!foreign.empty()) return refuse(OpenFailure::Foreign, foreign);
    if (version > kFormatVersion)
      return refuse(OpenFailure::Newer, "its format " + std::to_string(version) + " is newer than this game's " +
                                            std::to_string(kFormatVersion));
    if (log.damaged && std::filesystem::exists(SidePath(path, "-wal")))
      SetLogAside(path, log, false);

    sqlite3_stmt* stmt = nullptr;
    std::string verdict;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        verdict = text ? text : "failed";
        rc = SQLITE_OK;
      }
      sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_OK) return fail(rc);
    if (verdict != "ok") return refuse(OpenFailure::Damaged, "integrity check: " + OneLine(verdict));

    // The file is ours: closing it may checkpoint again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      const char* mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : nullptr;
      const bool wal = mode && std::strcmp(mode, "wal") == 0;
      sqlite3_finalize(stmt);
      if (rc == SQLITE_ROW && !wal) {
        rc = SQLITE_CANTOPEN;  // WAL refused (a file system without shared memory)
      } else if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
      }
    }
    if (rc != SQLITE_OK) return fail(rc);

    // Commits append to the log without syncing (a process crash keeps
    // them); checkpoints sync (see CheckpointNow). Automatic checkpoints
    // are off: see Run.
    if ((rc = Exec("PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec("PRAGMA wal_autocheckpoint=0")) != SQLITE_OK) return fail(rc);
    // A new file gets the table; a new or unmarked one the mark.
    if (empty || applicationId != kApplicationId || version != kFormatVersion) {
      const std::string mark = "BEGIN IMMEDIATE; " + std::string(empty ? kSchema : "SELECT 1") +
                               "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                               "; PRAGMA user_version=" + std::to_string(kFormatVersion) + "; COMMIT";
      if ((rc = Exec(mark.c_str())) != SQLITE_OK) {
        Exec("ROLLBACK");
        return fail(rc);
      }
    }
    sqlite3_wal_hook(db, &WalHook, this);

    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (!key) continue;
      std::string k(key, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
      switch (sqlite3_column_type(stmt, 1)) {
        case SQLITE_INTEGER: {
          const std::int64_t v = sqlite3_column_int64(stmt, 1);
          if (v != SaturatedInt(v))
            Debug::LogWarning("Persisted store " + Quoted(shown) + ": key '" + k + "' holds " + std::to_string(v) +
                              ", beyond the 32-bit range; it reads as " + std::to_string(SaturatedInt(v)));
          values[k] = Value(std::in_place_type<std::int64_t>, v);
          break;
        }
        case SQLITE_FLOAT: values[k] = static_cast<float>(sqlite3_column_double(stmt, 1)); break;
        case SQLITE_TEXT: {
          const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
          values[k] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
          break;
        }
        default: break;  // not a value this store writes
      }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return fail(rc);

    if ((rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1,
                                 SQLITE_PREPARE_PERSISTENT, &put, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &removeAll, nullptr)) !=
            SQLITE_OK)
      return fail(rc);

    file = path;
    // Fold a log left by an earlier run (or a crash) into the file now.
    CheckpointNow();
    return OpenFailure::None;
  }

  // Reads a store this process may not write: a private copy (with its
  // log) is opened and checked like any store, its values kept, and the
  // copy removed. The file itself is never touched.
  OpenResult OpenReadOnly(const std::filesystem::path& path) {
    auto refuse = [&](const std::string& why) {
      Debug::LogError("Persisted store " + Quoted(path) + " is read-only and " + why +
                      "; it is left untouched and values are kept in memory only");
      values.clear();
      return OpenResult::InMemory;
    };
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "quorvel-store-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return refuse("could not be read (no temporary folder for a copy)");
    const std::filesystem::path copyDir = pattern;
    const std::filesystem::path copy = copyDir / kFileName;
    std::filesystem::copy_file(path, copy, ec);
    if (!ec && std::filesystem::exists(SidePath(path, "-wal")))
      std::filesystem::copy_file(SidePath(path, "-wal"), SidePath(copy, "-wal"), ec);
    // The copies keep the originals' modes; this process owns them and writes them.
    for (const char* side : {"", "-wal"})
      if (!ec && std::filesystem::exists(SidePath(copy, side)))
        std::filesystem::permissions(SidePath(copy, side), std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write, ec);
    std::string reason;
    OpenFailure failure = OpenFailure::Unusable;
    if (ec) {
      reason = ec.message();
    } else {
      readOnly = true;
      failure = TryOpen(copy, reason);
      readOnly = false;
      CloseFile(false);
    }
    std::filesystem::remove_all(copyDir, ec);
    switch (failure) {
      case OpenFailure::None:
        readOnly = true;
        file = path;
        Debug::LogWarning("Persisted store " + Quoted(path) +
                          " is read-only: the game plays from the progress saved in it, but progress made in "
                          "this session will not be saved");
        return OpenResult::ReadOnly;
      case OpenFailure::Damaged: return refuse("damaged (" + reason + ")");
      case OpenFailure::Foreign: return refuse("not this game's store (" + reason + ")");
      case OpenFailure::Newer: return refuse("was written by a newer version of the game (" + reason + ")");
      default: return refuse("could not be read (" + reason + ")");
    }
  }

  // Runs a prepared write; reports the first failure of a series.
  void Run(sqlite3_stmt* stmt, std::string_view key) {
    if (!db) return;
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) {
      writeFailing = false;
      dirty = true;
      // Only a log that grew past its bound without an idle moment is
      // folded in inside a write.
      if (logPages >= kMaxLogPages) CheckpointNow();
      return;
    }
    if (writeFailing) return;
    writeFailing = true;
    std::string line = "Persisted store '" + file.string() + "': could not write";
    if (!key.empty()) line += " key '" + std::string(key) + "'";
    line += ": ";
    line += sqlite3_errmsg(db);
    line += " (the value is kept for this session)";
    Debug::LogError(line);
  }

  void Put(std::string_view key, const Value& value) {
    auto it = values.find(key);
    if (it != values.end() && it->second == value) return;
    if (it == values.end())
      values.emplace(std::string(key), value);
    else
      it->second = value;
    if (!db) return;
    sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<std::int64_t>(&value))
      sqlite3_bind_int64(put, 2, *i);
    else if (auto* f = std::get_if<float>(&value))
      sqlite3_bind_double(put, 2, *f);
    else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(put, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    Run(put, key);
  }

  const std::int64_t* Int(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
  }
};

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() = default;

KeyValueStore::OpenResult KeyValueStore::Open(const std::filesystem::path& path) {
  Close();
  _impl->shown = path;
  if (IsReadOnly(path)) return _impl->OpenReadOnly(path);
  std::string reason;
  OpenFailure failure = _impl->TryOpen(path, reason);
  if (failure == OpenFailure::None) return OpenResult::Opened;

  const std::string store = "Persisted store " + Quoted(path);
  if (failure == OpenFailure::Damaged || failure == OpenFailure::Foreign) {
    const bool damaged = failure == OpenFailure::Damaged;
    const std::string what = store + (damaged ? " is damaged (" : " is not this game's store (") + reason + ")";
    const std::filesystem::path aside = FreeSidePath(path, damaged ? ".damaged" : ".foreign");
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (!ec) {
      // Its log goes with it; an empty one (SQLite creates it on opening) is only removed.
      std::error_code ignore;
      const std::filesystem::path log = SidePath(path, "-wal");
      if (std::filesystem::exists(log, ignore)) {
        if (std::filesystem::file_size(log, ignore) > 0)
          std::filesystem::rename(log, SidePath(aside, "-wal"), ignore);
        else
          std::filesystem::remove(log, ignore);
      }
      std::filesystem::remove(SidePath(path, "-shm"), ignore);
      std::string retryReason;
      if (_impl->TryOpen(path, retryReason) == OpenFailure::None) {
        Debug::LogError(what + ": moved it to " + Quoted(aside) + " and started with an empty store");
        return OpenResult::Recovered;
      }
      Debug::LogError(what + ": moved it to " + Quoted(aside) + ", but a new store could not be created (" +
                      retryReason + "); values are kept in memory only");
      return OpenResult::InMemory;
    }
    Debug::LogError(what + " and could not be moved aside (" + ec.message() +
                    "); it is left untouched and values are kept in memory only");
    return OpenResult::InMemory;
  }
  if (failure == OpenFailure::Newer) {
    Debug::LogError(store + " was written by a newer version of the game (" + reason +
                    "); it is left untouched and values are kept in memory only");
    return OpenResult::InMemory;
  }
  const char* why = failure == OpenFailure::InUse ? "it is in use by another process" : "it cannot be opened";
  Debug::LogError(store + ": " + why + " (" + reason + "); values are kept in memory only");
  return OpenResult::InMemory;
}

void KeyValueStore::OpenInMemory() { Close(); }

void KeyValueStore::Close() {
  _impl->CloseFile();
  _impl->file.clear();
  _impl->values.clear();
  _impl->readOnly = false;
  _impl->writeFailing = false;
}

bool KeyValueStore::isPersistent() const { return _impl->db != nullptr; }

bool KeyValueStore::isReadOnly() const { return _impl->readOnly; }

const std::filesystem::path& KeyValueStore::file() const { return _impl->file; }

bool KeyValueStore::HasKey(std::string_view key) const { return _impl->values.find(key) != _impl->values.end(); }

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const std::int64_t* v = _impl->Int(key);
  return v ? SaturatedInt(*v) : defaultValue;
}

std::int64_t KeyValueStore::GetInt64(std::string_view key, std::int64_t defaultValue) const {
  const std::int64_t* v = _impl->Int(key);
  return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = _impl->values.find(key);
  if (it == _impl->values.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = _impl->values.find(key);
  if (it == _impl->values.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) { SetInt64(key, value); }

void KeyValueStore::SetInt64(std::string_view key, std::int64_t value) {
  _impl->Put(key, Value(std::in_place_type<std::int64_t>, value));
}

void KeyValueStore::SetFloat(std::string_view key, float value) { _impl->Put(key, value); }

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  _impl->Put(key, std::string(value));
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = _impl->values.find(key);
  if (it == _impl->values.end()) return;
  _impl->values.erase(it);
  if (!_impl->db) return;
  sqlite3_bind_text(_impl->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  _impl->Run(_impl->remove, key);
}

void KeyValueStore::DeleteAll() {
  _impl->values.clear();
  if (_impl->db) _impl->Run(_impl->removeAll, {});
}

void KeyValueStore::Checkpoint() {
  if (!_impl->db || !_impl->dirty) return;
  _impl->CheckpointNow();
}

}  // namespace engine
