#pragma once
// KeyValueStore: persisted int, float and text values by key, in one SQLite
// file in write-ahead-log mode. Every Set/Delete is its own transaction,
// committed before the call returns, so a crash of the process loses
// nothing that was set. Values are also held in memory: reads never touch
// the file.
//
// Writes only append to the log; moving the log into the database file
// (a checkpoint, which syncs to disk and takes milliseconds) happens in
// Checkpoint(), which the game calls at idle moments (loading screen, scene
// change), on Open and Close, and inside a write only when the log has
// grown past kMaxLogPages without an idle moment.
//
// The open store holds an exclusive lock on its file: one process (one
// KeyValueStore) uses a file at a time. A damaged file is moved aside next
// to the store, one error line names both files, and the store starts
// empty. A file that cannot be opened at all (no permission, in use by
// another process) leaves the store in memory only, with one error line
// and the file untouched. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  enum class OpenResult {
    Opened,     // the file was opened or created
    Recovered,  // the file was damaged: moved aside, a fresh one created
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
  // exist. Closes any file open before.
  OpenResult Open(const std::filesystem::path& file);
  // Drops any file and starts an empty store in memory.
  void OpenInMemory();
  void Close();

  bool isPersistent() const;
  // The open file; empty in memory.
  const std::filesystem::path& file() const;

  bool HasKey(std::string_view key) const;
  // The value under `key`, or `defaultValue` when there is none or it is
  // of another type (an int key read with GetFloat gives the default).
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // Stores `value`, replacing a value of any type. Setting the value a key
  // already holds writes nothing. A failed write keeps the value in memory
  // and writes one error line (until a write succeeds again).
  void SetInt(std::string_view key, int value);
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
