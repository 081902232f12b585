#pragma once
// BrowserStorage: where the web build keeps the store's file. The page
// mounts IndexedDB-backed storage at kDataDir before the game starts and
// puts its localStorage copy of the store's files there (see
// web/quorvel.js). Flush first copies the store's files to localStorage,
// synchronously: what was committed before the call is kept by a reload or
// a closed tab that comes right after it. It then copies what changed in
// kDataDir into IndexedDB, which ends asynchronously (a flush asked for
// while one runs follows it). The page flushes by itself when it is hidden.
// A browser with neither (private modes, storage turned off) leaves
// kDataDir in memory: Available() is false and the game says so once.
// Off the web, Available() is false and Flush does nothing. Main thread only.

namespace engine {

class BrowserStorage {
 public:
  static constexpr const char* kDataDir = "/data";

  static bool Available();
  static void Flush();
};

}  // namespace engine
