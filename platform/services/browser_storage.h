#pragma once
// BrowserStorage: where the web build keeps the store's file. The page
// mounts IndexedDB-backed storage at kDataDir before the game starts (see
// web/quorvel.js); Flush copies what changed there into IndexedDB, which
// ends asynchronously (a flush asked for while one runs follows it). A
// browser without IndexedDB (private modes, storage turned off) leaves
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
