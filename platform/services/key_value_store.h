#pragma once
// KeyValueStore: persisted int, float and text values by key, in one SQLite
// file in write-ahead-log mode. Every Set/Delete is its own transaction,
// committed before the call returns, so a crash of the process loses
// nothing that was set. Values are also held in memory: reads never touch
// the file.
//
// Writes only append to the log and never sync, not even the first one
// after a checkpoint (which writes a new log header); moving the log into
// the database file (a checkpoint, which syncs to disk and takes
// milliseconds) happens in
// Checkpoint(), which the game calls at idle moments (loading screen, scene
// change, the end of every level), on Open and Close, and inside a write
// only when the log has grown past kMaxLogPages without an idle moment.
// Whatever damage a log takes can therefore cost at most the writes since
// the last checkpoint.
//
// Files. A store file carries a mark in its header (SQLite application_id
// "QRVL" and user_version 1, the format). Open accepts a marked file whose
// only content is the store's `prefs` table, and an unmarked one of that
// exact shape (written before the mark existed), which it marks; any other
// database (another program's file, a table or index of its own, a trigger
// or a view) is not written into: it is moved aside as
// `<file>.foreign-<time>` with one error line, and the store starts empty.
// Nothing a file holds ever runs: triggers, views and schema functions are
// disabled on the connection, and the shape is checked before any write.
//
// Damage. A file that fails its integrity check is moved aside as
// `<file>.damaged-<time>` (with its log), one error line names both files,
// and the store starts empty. A log with a frame that fails its checksum
// (SQLite would silently drop it and every write after it) is copied aside
// as `<file>-wal.damaged-<time>` with one error line, and the store opens
// with what was saved before the damage. A marked file of a newer format,
// or one that cannot be opened at all (no permission, in use by another
// process), leaves the store in memory only, with one error line and the
// file untouched.
//
// Read-only. A store file this process may read but not write (the file or
// its folder is not writable) is read from a private copy: its values are
// loaded and used, one warning says that progress will not be saved, and
// writes change the values in memory only, without further messages.
//
// Integers are kept as 64-bit values; GetInt saturates a stored value
// beyond the 32-bit range (one warning at Open names the key) and never
// truncates it. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  enum class OpenResult {
    Opened,     // the file was opened or created
    Recovered,  // the file was damaged or not a store: moved aside, a fresh one created
    ReadOnly,   // the file's values are loaded; nothing will be written
    InMemory,   // the file could not be used: values live in memory only
  };

  static constexpr const char* kFileName = "prefs.sqlite";
  // Log size (pages of 1 KiB) at which a write checkpoints by itself.
  static constexpr int kMaxLogPages = 16384;

  // An empty store in memory.
  KeyValueStore();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens (creating when absent) the store file `file`; the folder must
  // exist. Closes any file open before. Any file may be given: what is not
  // a sound store of ours is refused as described above, never trusted.
  OpenResult Open(const std::filesystem::path& file);
  // Drops any file and starts an empty store in memory.
  void OpenInMemory();
  void Close();

  // True while a file takes the writes.
  bool isPersistent() const;
  // True after Open gave ReadOnly (until Close or the next Open).
  bool isReadOnly() const;
  // The open file, or the read-only file the values came from; empty in
  // memory.
  const std::filesystem::path& file() const;

  bool HasKey(std::string_view key) const;
  // The value under `key`, or `defaultValue` when there is none or it is
  // of another type (an int key read with GetFloat gives the default).
  // GetInt saturates a stored integer beyond the int range.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // Stores `value`, replacing a value of any type. Setting the value a key
  // already holds writes nothing. A failed write keeps the value in memory
  // and writes one error line (until a write succeeds again).
  void SetInt(std::string_view key, int value);
  void SetInt64(std::string_view key, std::int64_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Moves committed writes from the log into the database file and syncs
  // it. Cheap when nothing was written since the last one.
  void Checkpoint();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
