#include "platform/services/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/services/player_prefs.h"
#include "tests/support/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the system temp dir, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-store-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class StoreTest : public ::testing::Test {
 protected:
  testing_support::TestWorld world;  // captures the log
  TempDir dir;
  fs::path file() const { return dir.path / KeyValueStore::kFileName; }
};

TEST_F(StoreTest, Semantics) {
  KeyValueStore store;
  ASSERT_EQ(store.Open(file()), KeyValueStore::OpenResult::Opened);
  EXPECT_TRUE(store.isPersistent());

  struct Step {
    const char* what;
    std::function<void(KeyValueStore&)> act;
    std::function<bool(const KeyValueStore&)> check;
  };
  const Step steps[] = {
      {"absent key reads the caller's default", [](auto&) {},
       [](auto& s) { return !s.HasKey("Level") && s.GetInt("Level", 1) == 1 && s.GetString("Level", "d") == "d"; }},
      {"int round trip", [](auto& s) { s.SetInt("Level", 7); },
       [](auto& s) { return s.HasKey("Level") && s.GetInt("Level", 1) == 7; }},
      {"int read as float or string gives the default", [](auto&) {},
       [](auto& s) { return s.GetFloat("Level", 0.25f) == 0.25f && s.GetString("Level", "x") == "x"; }},
      {"float round trip, exact", [](auto& s) { s.SetFloat("Speed", 0.1f); },
       [](auto& s) { return s.GetFloat("Speed") == 0.1f && s.GetInt("Speed", -1) == -1; }},
      {"string round trip", [](auto& s) { s.SetString("Name", "Zoë's \"run\"; DROP TABLE prefs"); },
       [](auto& s) { return s.GetString("Name") == "Zoë's \"run\"; DROP TABLE prefs" && s.GetInt("Name", 5) == 5; }},
      {"a set replaces a value of another type", [](auto& s) { s.SetString("Level", "ten"); },
       [](auto& s) { return s.GetString("Level") == "ten" && s.GetInt("Level", -1) == -1; }},
      {"extreme values", [](auto& s) { s.SetInt("Min", INT32_MIN); s.SetString("Empty", ""); },
       [](auto& s) { return s.GetInt("Min") == INT32_MIN && s.HasKey("Empty") && s.GetString("Empty", "d").empty(); }},
      {"delete one key", [](auto& s) { s.DeleteKey("Speed"); s.DeleteKey("Never"); },
       [](auto& s) { return !s.HasKey("Speed") && s.HasKey("Name"); }},
      {"delete all", [](auto& s) { s.DeleteAll(); },
       [](auto& s) { return !s.HasKey("Name") && !s.HasKey("Level") && !s.HasKey("Min"); }},
      {"usable after delete all", [](auto& s) { s.SetInt("Coin", 50); }, [](auto& s) { return s.GetInt("Coin") == 50; }},
  };
  for (const Step& step : steps) {
    step.act(store);
    EXPECT_TRUE(step.check(store)) << step.what;
    // Everything set is in the file at once.
    store.Close();
    ASSERT_EQ(store.Open(file()), KeyValueStore::OpenResult::Opened);
    EXPECT_TRUE(step.check(store)) << step.what << " (read back from the file)";
  }
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);
}

TEST_F(StoreTest, ValuesSurviveAProcessKilledRightAfterTheSet) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    KeyValueStore store;
    store.Open(file());
    store.SetInt("Level", 12);
    store.SetFloat("Volume", 0.75f);
    store.SetString("Consent", "Accepted");
    char done = 1;
    (void)!write(ready[1], &done, 1);
    pause();  // killed here, without closing or checkpointing
    _exit(0);
  }
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  KeyValueStore store;
  ASSERT_EQ(store.Open(file()), KeyValueStore::OpenResult::Opened);
  EXPECT_EQ(store.GetInt("Level"), 12);
  EXPECT_EQ(store.GetFloat("Volume"), 0.75f);
  EXPECT_EQ(store.GetString("Consent"), "Accepted");
}

TEST_F(StoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Damage {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Damage damages[] = {
      {"not a database", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "garbage \x01\x02 not a database"; }},
      {"a database with a broken page",
       [](const fs::path& f) {
         {
           KeyValueStore s;
           s.Open(f);
           for (int i = 0; i < 400; ++i) s.SetString("Key" + std::to_string(i), std::string(100, 'x'));
         }
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(3 * 1024 + 10);  // inside a b-tree page, past the header
         const std::string junk(600, '\xA5');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
  };
  for (const Damage& d : damages) {
    TempDir where;
    const fs::path f = where.path / KeyValueStore::kFileName;
    d.make(f);
    const std::string before = ReadFile(f);
    world.ClearLogs();

    KeyValueStore store;
    EXPECT_EQ(store.Open(f), KeyValueStore::OpenResult::Recovered) << d.what;
    ASSERT_EQ(world.CountLogs(LogType::Error), 1) << d.what;
    const std::string& line = world.logs().back().text;
    fs::path aside;
    for (const auto& entry : fs::directory_iterator(where.path))
      if (entry.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0 &&
          entry.path().extension() != ".sqlite-wal")
        aside = entry.path();
    ASSERT_FALSE(aside.empty()) << d.what;
    EXPECT_EQ(ReadFile(aside), before) << d.what << ": the damaged file is kept as it was";
    EXPECT_NE(line.find("'" + f.string() + "'"), std::string::npos) << line;
    EXPECT_NE(line.find("'" + aside.string() + "'"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;

    // The fresh store works and persists.
    EXPECT_FALSE(store.HasKey("Key1")) << d.what;
    store.SetInt("Level", 3);
    store.Close();
    KeyValueStore again;
    EXPECT_EQ(again.Open(f), KeyValueStore::OpenResult::Opened) << d.what;
    EXPECT_EQ(again.GetInt("Level"), 3) << d.what;
    EXPECT_EQ(world.CountLogs(LogType::Error), 1) << d.what;
  }
}

TEST_F(StoreTest, WritesLeaveCheckpointsToIdleMoments) {
  KeyValueStore store;
  ASSERT_EQ(store.Open(file()), KeyValueStore::OpenResult::Opened);
  const fs::path log = fs::path(file()) += "-wal";
  // Past SQLite's usual automatic checkpoint threshold (1000 pages): no
  // write may stop to checkpoint.
  for (int i = 0; i < 1500; ++i) store.SetInt("Key", i);
  ASSERT_TRUE(fs::exists(log));
  EXPECT_GT(fs::file_size(log), 1400u * 1024u);
  store.Checkpoint();
  EXPECT_EQ(fs::file_size(log), 0u);

  // A value set to what it already holds writes nothing.
  store.SetInt("Key", 1499);
  EXPECT_EQ(fs::file_size(log), 0u);
  store.Close();
  KeyValueStore reader;
  reader.Open(file());
  EXPECT_EQ(reader.GetInt("Key"), 1499);
}

TEST_F(StoreTest, AFileInUseIsLeftAloneAndTheSecondStoreRunsInMemory) {
  KeyValueStore owner;
  ASSERT_EQ(owner.Open(file()), KeyValueStore::OpenResult::Opened);
  owner.SetInt("Level", 4);
  KeyValueStore second;
  EXPECT_EQ(second.Open(file()), KeyValueStore::OpenResult::InMemory);
  EXPECT_FALSE(second.isPersistent());
  EXPECT_EQ(world.CountLogs("it is in use by another process"), 1);
  EXPECT_EQ(world.CountLogs(LogType::Error), 1);
  second.SetInt("Level", 9);  // memory only
  EXPECT_EQ(owner.GetInt("Level"), 4);
  owner.Close();
  ASSERT_EQ(second.Open(file()), KeyValueStore::OpenResult::Opened);
  EXPECT_EQ(second.GetInt("Level"), 4);  // nothing was moved aside or lost
}

TEST_F(StoreTest, PlayerPrefsUsesTheDataDirectory) {
  const fs::path dataDir = dir.path / "nested" / "data";
  EXPECT_EQ(PlayerPrefs::Open(dataDir), KeyValueStore::OpenResult::Opened);
  PlayerPrefs::SetInt("IsVibrationEnabled", 0);
  EXPECT_EQ(PlayerPrefs::GetInt("IsVibrationEnabled", 1), 0);
  EXPECT_EQ(PlayerPrefs::Store().file(), dataDir / "prefs.sqlite");
  EXPECT_TRUE(fs::exists(dataDir / "prefs.sqlite"));
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::Open(dataDir), KeyValueStore::OpenResult::Opened);
  EXPECT_EQ(PlayerPrefs::GetInt("IsVibrationEnabled", 1), 0);
  PlayerPrefs::OpenInMemory();
  EXPECT_FALSE(PlayerPrefs::HasKey("IsVibrationEnabled"));

  // A data directory that cannot be created: memory only, one error line.
  { std::ofstream(dir.path / "file") << "x"; }
  EXPECT_EQ(PlayerPrefs::Open(dir.path / "file" / "sub"), KeyValueStore::OpenResult::InMemory);
  EXPECT_EQ(world.CountLogs(LogType::Error), 1);
  PlayerPrefs::SetInt("Coin", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 5);
  PlayerPrefs::OpenInMemory();
}

TEST(PlayerPrefsDataDir, FollowsXdgDataHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const std::string saved = savedXdg ? savedXdg : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(PlayerPrefs::DefaultDataDir(), fs::path("/srv/data/quorvel-game"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(PlayerPrefs::DefaultDataDir(), fs::path("/home/player/.local/share/quorvel-game"));
  if (savedXdg)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
