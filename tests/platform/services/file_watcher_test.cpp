#include "platform/services/file_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::string>;

class FileWatcherTest : public ::testing::TestWithParam<FileWatcher::Method> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quorvel-watch-XXXXXX").string();
    root = mkdtemp(pattern.data());
    Write("old.json", "{}");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  }
  // The changes after enough time for a poll.
  Files Take(FileWatcher& watcher) { return watcher.TakeChanges(FileWatcher::kPollSeconds); }

  fs::path root;
};

TEST_P(FileWatcherTest, ReportsSavedRenamedNewAndDeletedFilesOnce) {
  FileWatcher watcher(root, GetParam());
  ASSERT_TRUE(watcher.available()) << watcher.error();
  EXPECT_EQ(Take(watcher), Files{});

  Write("a.json", "{\"x\": 1}");
  Write("old.json", "{\"y\": 22}");  // a file that was there before
  EXPECT_EQ(Take(watcher), (Files{"a.json", "old.json"}));
  EXPECT_EQ(Take(watcher), Files{});  // each change once

  // An editor's save: a new file renamed over the old one.
  Write("b.json.tmp", "{}");
  if (GetParam() == FileWatcher::Method::Polling) Take(watcher);
  fs::rename(root / "b.json.tmp", root / "a.json");
  Files renamed = Take(watcher);
  EXPECT_NE(std::find(renamed.begin(), renamed.end(), "a.json"), renamed.end());

  // A folder made after the start, written into before anyone asked.
  Write("sub/deep/c.json", "{}");
  EXPECT_EQ(Take(watcher), Files{"sub/deep/c.json"});
  Write("sub/deep/c.json", "{\"later\": true}");
  EXPECT_EQ(Take(watcher), Files{"sub/deep/c.json"});

  fs::remove(root / "old.json");
  EXPECT_EQ(Take(watcher), Files{"old.json"});
}

TEST_P(FileWatcherTest, AMissingFolderIsNotWatched) {
  FileWatcher watcher(root / "nowhere", GetParam());
  EXPECT_FALSE(watcher.available());
  EXPECT_NE(watcher.error().find("is not a folder"), std::string::npos);
  EXPECT_EQ(Take(watcher), Files{});
}

TEST(FileWatcherPolling, LooksAtTheFilesOnlyOncePerPollTime) {
  std::string pattern = (fs::temp_directory_path() / "quorvel-watch-XXXXXX").string();
  const fs::path root = mkdtemp(pattern.data());
  FileWatcher watcher(root, FileWatcher::Method::Polling);
  std::ofstream(root / "a.json") << "{}";
  EXPECT_EQ(watcher.TakeChanges(FileWatcher::kPollSeconds * 0.6f), Files{});
  EXPECT_EQ(watcher.TakeChanges(FileWatcher::kPollSeconds * 0.6f), Files{"a.json"});
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Methods, FileWatcherTest,
                         ::testing::Values(FileWatcher::Method::Kernel, FileWatcher::Method::Polling),
                         [](const auto& info) { return info.param == FileWatcher::Method::Kernel ? "Kernel" : "Polling"; });

}  // namespace
