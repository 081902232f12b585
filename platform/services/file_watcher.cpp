/*
 * Collects the names of changed files below a folder, from inotify or by comparing snapshots. The
 * constructor picks the way: a valid _fd means kernel events, while -1 without an error means
 * polling. TakeChanges then either drains the event queue or lets Poll compare a new Scan with
 * _seen. Both gather names in a set, which sorts them and drops duplicates. A non-empty _error
 * marks the watcher as unavailable and makes TakeChanges return nothing.
 */
#include "platform/services/file_watcher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define QUORVEL_INOTIFY 1
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string Relative(const fs::path& file, const fs::path& folder) {
  // Works on the path text alone, so it also serves files that are already deleted. An empty
  // result means no relative path exists, and the full one is used.
  fs::path relative = file.lexically_relative(folder);
  return relative.empty() ? file.generic_string() : relative.generic_string();
}

}  // namespace

FileWatcher::FileWatcher(fs::path folder, Method method) : _folder(std::move(folder)) {
#ifdef __EMSCRIPTEN__
  _error = "files are not watched in the browser";
  return;
#endif
  std::error_code ec;
  if (!fs::is_directory(_folder, ec)) {
    _error = "'" + _folder.string() + "' is not a folder";
    return;
  }
#ifdef QUORVEL_INOTIFY
  if (method == Method::Kernel) {
    // Non-blocking, so the read in TakeChanges returns when the queue is empty instead of stalling
    // the main thread.
    _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (_fd < 0) {
      _error = std::string("inotify: ") + std::strerror(errno);
      return;
    }
    // An inotify watch covers one folder and not what lies below it, so each subfolder needs its
    // own.
    AddFolder(_folder);
    for (auto it = fs::recursive_directory_iterator(_folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec)) AddFolder(it->path());
    return;
  }
#endif
  (void)method;
  // The first snapshot is the baseline; without it the first poll would report every existing file
  // as changed.
  Scan(_seen);
}

FileWatcher::~FileWatcher() {
#ifdef QUORVEL_INOTIFY
  if (_fd >= 0) close(_fd);
#endif
}

void FileWatcher::AddFolder(const fs::path& folder) {
#ifdef QUORVEL_INOTIFY
  const int wd = inotify_add_watch(_fd, folder.c_str(),
                                   IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ONLYDIR);
  // Events carry just the watch descriptor, and this map turns it back into a path. A failure
  // counts as an error for the root folder alone; a subfolder may have vanished since it was
  // listed.
  if (wd >= 0) _watches[wd] = folder;
  else if (folder == _folder) _error = std::string("inotify: ") + std::strerror(errno);
#else
  (void)folder;
#endif
}

void FileWatcher::Scan(std::map<std::string, std::pair<long long, long long>>& into) const {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(_folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto time = fs::last_write_time(it->path(), ec).time_since_epoch().count();
    const auto size = static_cast<long long>(fs::file_size(it->path(), ec));
    into[Relative(it->path(), _folder)] = {static_cast<long long>(time), size};
  }
}

std::vector<std::string> FileWatcher::TakeChanges(float elapsedSeconds) {
  std::set<std::string> changed;
  if (!available()) return {};
  if (_fd < 0) {
    Poll(elapsedSeconds, changed);
    return {changed.begin(), changed.end()};
  }
#ifdef QUORVEL_INOTIFY
  // Aligned so that the events can be read in place.
  alignas(inotify_event) char buffer[16 * 1024];
  bool overflow = false;
  for (;;) {
    const ssize_t n = read(_fd, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more queued
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events vary in length, since the name follows the struct and len counts its padding.
      // Stepping on before the checks below keeps each continue from meeting the same event again.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        overflow = true;
        continue;
      }
      auto folder = _watches.find(event->wd);
      // A length of 0 means the event concerns the watched folder itself and names no file.
      if (folder == _watches.end() || event->len == 0) continue;
      const fs::path path = folder->second / event->name;
      if (event->mask & IN_ISDIR) {
        // A folder that was removed or moved away gives no file name to report; one that appeared
        // has to be watched and searched.
        if (!(event->mask & (IN_CREATE | IN_MOVED_TO))) continue;
        // Files written into a new folder before its watch began count as saved.
        AddFolder(path);
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
          if (it->is_directory(ec)) AddFolder(it->path());
          else changed.insert(Relative(it->path(), _folder));
        }
        continue;
      }
      if (event->mask & IN_CREATE) continue;  // a close or a rename follows when it is written
      changed.insert(Relative(path, _folder));
    }
  }
  if (overflow) {
    // Events were lost: every file may have changed.
    std::map<std::string, std::pair<long long, long long>> all;
    Scan(all);
    for (const auto& [file, stamp] : all) changed.insert(file);
  }
#endif
  return {changed.begin(), changed.end()};
}

void FileWatcher::Poll(float elapsedSeconds, std::set<std::string>& changed) {
  _sincePoll += elapsedSeconds;
  // Calls 0.1 seconds apart scan on the third, at about 0.3. The default argument equals the
  // limit, so a call without a time scans at once.
  if (_sincePoll < kPollSeconds) return;
  _sincePoll = 0;
  std::map<std::string, std::pair<long long, long long>> now;
  Scan(now);
  for (const auto& [file, stamp] : now) {
    auto old = _seen.find(file);
    if (old == _seen.end() || old->second != stamp) changed.insert(file);
  }
  // Files in the old snapshot but not in the new one were deleted or moved away.
  for (const auto& [file, stamp] : _seen)
    if (!now.count(file)) changed.insert(file);
  _seen = std::move(now);
}

}  // namespace engine
