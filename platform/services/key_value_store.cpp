#include "platform/services/key_value_store.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <unordered_map>
#include <variant>

#include "platform/core/log.h"

namespace engine {

namespace {

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Value = std::variant<int, float, std::string>;
using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// What went wrong while opening a file.
enum class OpenFailure { None, Damaged, InUse, Unusable };

OpenFailure Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_OK: return OpenFailure::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:     // a database of another shape (not ours)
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

std::filesystem::path SidePath(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  std::filesystem::path file;
  Values values;
  bool writeFailing = false;
  bool dirty = false;  // written since the last checkpoint

  ~Impl() { CloseFile(); }

  void CloseFile(bool checkpoint = true) {
    if (!db) return;
    if (checkpoint && dirty) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_finalize(put);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    put = remove = removeAll = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
    file.clear();
    dirty = false;
  }

  static int WalHook(void* self, sqlite3* db, const char*, int pages) {
    if (pages >= kMaxLogPages) {
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      static_cast<Impl*>(self)->dirty = false;
    }
    return SQLITE_OK;
  }

  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Opens `path` and reads every value. On failure the connection is closed
  // again and `reason` says why.
  OpenFailure TryOpen(const std::filesystem::path& path, std::string& reason) {
    auto fail = [&](int code) {
      reason = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(code);
      OpenFailure f = Classify(code);
      if (db) {
        sqlite3_finalize(put);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        put = remove = removeAll = nullptr;
        sqlite3_close_v2(db);
        db = nullptr;
      }
      values.clear();
      return f == OpenFailure::None ? OpenFailure::Unusable : f;
    };
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, 200);
    // One process owns the store while the game runs: an exclusive lock
    // keeps the log index in this process's memory (no shared-memory file,
    // no lock traffic per commit). Small pages make each commit's log
    // frame small (applies to new files).
    if ((rc = Exec("PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec("PRAGMA page_size=1024")) != SQLITE_OK) return fail(rc);

    // Journal mode first: it reads the header, so a file that is not a
    // database fails here.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      bool wal = rc == SQLITE_ROW && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
      sqlite3_finalize(stmt);
      if (rc == SQLITE_ROW && !wal) {
        rc = SQLITE_CANTOPEN;  // WAL refused (a file system without shared memory)
      } else if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
      }
    }
    if (rc != SQLITE_OK) return fail(rc);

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
    if (verdict != "ok") {
      fail(SQLITE_CORRUPT);
      reason = "integrity check: " + OneLine(verdict);
      return OpenFailure::Damaged;
    }

    // Commits append to the log without syncing (a process crash keeps
    // them); checkpoints sync. Automatic checkpoints are off: see WalHook.
    if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec("PRAGMA wal_autocheckpoint=0")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")) !=
        SQLITE_OK)
      return fail(rc);
    sqlite3_wal_hook(db, &WalHook, this);

    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (!key) continue;
      std::string k(key, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
      switch (sqlite3_column_type(stmt, 1)) {
        case SQLITE_INTEGER: values[k] = static_cast<int>(sqlite3_column_int64(stmt, 1)); break;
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
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return OpenFailure::None;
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
    if (auto* i = std::get_if<int>(&value))
      sqlite3_bind_int64(put, 2, *i);
    else if (auto* f = std::get_if<float>(&value))
      sqlite3_bind_double(put, 2, *f);
    else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(put, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    Run(put, key);
  }
};

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() = default;

KeyValueStore::OpenResult KeyValueStore::Open(const std::filesystem::path& path) {
  Close();
  std::string reason;
  OpenFailure failure = _impl->TryOpen(path, reason);
  if (failure == OpenFailure::None) return OpenResult::Opened;

  if (failure == OpenFailure::Damaged) {
    std::filesystem::path aside = SidePath(path, (".damaged-" + Timestamp()).c_str());
    for (int n = 2; std::filesystem::exists(aside); ++n)
      aside = SidePath(path, (".damaged-" + Timestamp() + "-" + std::to_string(n)).c_str());
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (!ec) {
      std::error_code ignore;
      if (std::filesystem::exists(SidePath(path, "-wal"), ignore))
        std::filesystem::rename(SidePath(path, "-wal"), SidePath(aside, "-wal"), ignore);
      std::filesystem::remove(SidePath(path, "-shm"), ignore);
      std::string retryReason;
      if (_impl->TryOpen(path, retryReason) == OpenFailure::None) {
        Debug::LogError("Persisted store '" + path.string() + "' is damaged (" + reason + "): moved it to '" +
                        aside.string() + "' and started with an empty store");
        return OpenResult::Recovered;
      }
      Debug::LogError("Persisted store '" + path.string() + "' is damaged (" + reason + "): moved it to '" +
                      aside.string() + "', but a new store could not be created (" + retryReason +
                      "); values are kept in memory only");
      return OpenResult::InMemory;
    }
    Debug::LogError("Persisted store '" + path.string() + "' is damaged (" + reason +
                    ") and could not be moved aside (" + ec.message() +
                    "); it is left untouched and values are kept in memory only");
    return OpenResult::InMemory;
  }
  const char* why = failure == OpenFailure::InUse ? "it is in use by another process" : "it cannot be opened";
  Debug::LogError("Persisted store '" + path.string() + "': " + why + " (" + reason +
                  "); values are kept in memory only");
  return OpenResult::InMemory;
}

void KeyValueStore::OpenInMemory() { Close(); }

void KeyValueStore::Close() {
  _impl->CloseFile();
  _impl->values.clear();
  _impl->writeFailing = false;
}

bool KeyValueStore::isPersistent() const { return _impl->db != nullptr; }

const std::filesystem::path& KeyValueStore::file() const { return _impl->file; }

bool KeyValueStore::HasKey(std::string_view key) const { return _impl->values.find(key) != _impl->values.end(); }

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = _impl->values.find(key);
  if (it == _impl->values.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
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

void KeyValueStore::SetInt(std::string_view key, int value) { _impl->Put(key, value); }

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
  if (sqlite3_wal_checkpoint_v2(_impl->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK)
    _impl->dirty = false;
}

}  // namespace engine
