#pragma once
// FileWatcher: tells which files below a folder were saved since it was
// last asked. On Linux it listens to the kernel (inotify): a file counts as
// saved when a writer closes it or when it is renamed or moved into place
// (how most editors save), and a deletion counts too; folders created later
// below the watched one are watched from then on (the files already in
// such a folder count as saved). Elsewhere, or with Method::Polling, it
// compares modification times and sizes, at most once per kPollSeconds of
// the caller's clock. In the browser nothing is ever saved: it watches
// nothing and available() is false.
//
//   FileWatcher watcher(root / "levels");
//   for (const std::string& file : watcher.TakeChanges()) ...  // "can_base.json", "sub/x.json"
//
// Events are gathered without blocking; nothing runs on another thread.
// Main thread only.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class FileWatcher {
 public:
  static constexpr float kPollSeconds = 0.25f;

  // Kernel: the kernel's notices where there are (Linux), polling
  // elsewhere. Polling: compare times and sizes everywhere.
  enum class Method { Kernel, Polling };

  // Starts watching `folder` and its subfolders. When it cannot (no such
  // folder, the kernel refuses), available() is false and error() says why.
  explicit FileWatcher(std::filesystem::path folder, Method method = Method::Kernel);
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  bool available() const { return _error.empty(); }
  const std::string& error() const { return _error; }
  const std::filesystem::path& folder() const { return _folder; }

  // The files saved or deleted since the previous call, as generic paths
  // relative to the folder, each once, sorted. `elapsedSeconds` is the time
  // since the previous call; only the polling fallback uses it.
  std::vector<std::string> TakeChanges(float elapsedSeconds = kPollSeconds);

 private:
  void AddFolder(const std::filesystem::path& folder);
  void Poll(float elapsedSeconds, std::set<std::string>& changed);
  void Scan(std::map<std::string, std::pair<long long, long long>>& into) const;

  std::filesystem::path _folder;
  std::string _error;
  int _fd = -1;                                   // inotify descriptor (Linux); -1 when polling
  std::map<int, std::filesystem::path> _watches;  // watch descriptor -> folder
  std::map<std::string, std::pair<long long, long long>> _seen;  // polling: file -> (mtime, size)
  float _sincePoll = 0;
};

}  // namespace engine
