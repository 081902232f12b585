/*
 * Exercises a SQLite-backed key-value store through real files, checking its return values, its
 * log lines and the bytes left on disk. Small helpers create, read and corrupt those files without
 * the store, so a fault shared by its reading and writing can't hide itself. The fixture gives
 * each test a captured log and a temporary folder; tests that loop over damaged or foreign files
 * take a further folder per case and clear the log before opening. Kills are imitated either by a
 * forked child or by copying the database and its write-ahead log while a store still has them
 * open. Reads with the raw helpers come after the store has closed, because a store keeps its file
 * to itself.
 */
#include "platform/services/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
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
    // mkdtemp writes the generated name over the X's in place, so the pattern has to be a mutable
    // local string.
    std::string pattern = (fs::temp_directory_path() / "quorvel-store-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload reports a failed removal through ec instead of throwing out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Reads in binary so that comparisons are byte for byte. A file that can't be opened gives an
// empty string, which is why tests assert that a moved-aside file was found before comparing its
// contents.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `sql` on `file` with SQLite directly, as another program would.
void RawSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // ASSERT_EQ leaves this helper, not the calling test, and needs a void function; RawInt returns
  // a value and so signals failure differently.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << ": " << sql;
  sqlite3_free(error);
  // When the SQL has switched the file to write-ahead logging, closing the last connection
  // checkpoints and removes the log, so the rows end up in the main file.
  sqlite3_close(db);
}

// Gives the first column of the first row, or -1 when the file can't be opened, the SQL doesn't
// compile or no row comes back. No test expects -1, so a failure can't pass as a match. The
// read-only open keeps the check from altering what it checks.
long long RawInt(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  long long value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    value = sqlite3_column_int64(stmt, 0);
  // The statement goes first: sqlite3_close refuses to close a connection that still has an
  // unfinalized statement. Finalizing null does nothing.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

// The one file in `dir` whose name starts with `prefix` (not counting a
// log set aside with it), or empty.
fs::path FindFile(const fs::path& dir, const std::string& prefix) {
  fs::path found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // A foreign database may be set aside together with its log, as X and X-wal; the log is
    // skipped here so that X still counts as the single match. It is skipped unless the caller's
    // prefix is the one for damaged logs.
    if (name.rfind(prefix, 0) == 0 && !(name.ends_with("-wal") && !prefix.ends_with("-wal.damaged-"))) {
      // A second match also yields empty, so a test that asserts a non-empty result proves that
      // just one file was set aside.
      if (!found.empty()) return {};
      found = entry.path();
    }
  }
  return found;
}

// Runs `sql` in write-ahead-log mode and leaves `file` with a log, as a
// program killed before closing would.
void RawSqlLeavingLog(const fs::path& file, const std::string& sql) {
  // The work happens on a scratch database because closing it would fold the log into the main
  // file and delete it. The += operator appends to the file name itself, where / would add a path
  // component.
  const fs::path scratch = fs::path(file) += ".scratch";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
  // With automatic checkpoints off, the statements stay in the log however many pages they write.
  const std::string all = "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;" + sql;
  EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  // Both copies must be taken before sqlite3_close, while the log still exists.
  fs::copy_file(scratch, file);
  fs::copy_file(fs::path(scratch) += "-wal", fs::path(file) += "-wal");
  sqlite3_close(db);
  // The empty suffix removes the scratch database itself. Closing has normally removed the other
  // two already, and fs::remove accepts a missing file.
  for (const char* side : {"", "-wal", "-shm"}) fs::remove(fs::path(scratch) += side);
}

// Inverts a single bit, so the byte is sure to change whatever it held, and the file keeps its
// length.
void FlipByte(const fs::path& file, std::size_t offset) {
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  io.seekg(static_cast<std::streamoff>(offset));
  char c = 0;
  io.get(c);
  // Reading moved the position one byte on, so it has to go back; a file stream also needs a seek
  // between reading and writing.
  io.seekp(static_cast<std::streamoff>(offset));
  io.put(static_cast<char>(c ^ 0x10));
}

// A store declared in a test body is destroyed before the fixture's members, so it has let go of
// its file by the time the folder is removed.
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
  // The steps run in order on one set of keys, and later ones rely on earlier ones: the wrong-type
  // read needs the Level 7 set just before it, and the single delete needs Speed. Moving or
  // removing a step can break those after it.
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
  // Each check runs twice, on the live store and again after closing and reopening the same
  // object, so a value that lived only in memory would fail the second time.
  for (const Step& step : steps) {
    step.act(store);
    EXPECT_TRUE(step.check(store)) << step.what;
    // Everything set is in the file at once.
    store.Close();
    ASSERT_EQ(store.Open(file()), KeyValueStore::OpenResult::Opened);
    EXPECT_TRUE(step.check(store)) << step.what << " (read back from the file)";
  }
  // Wrong-type reads and deleting a key that was never set have happened by now, and neither may
  // count as an error.
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);
}

// The child sets its values, reports through the pipe and waits; the parent kills it with SIGKILL,
// which can't be caught, so no destructor or close runs. The values must then be readable from
// what was on disk.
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
    // Leaves without unwinding the fixture, whose TempDir would otherwise delete the folder the
    // parent is about to read.
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 and fail
  // the assertion instead of blocking forever.
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  // Waiting for the child's end also means that its file locks are gone; opening sooner could find
  // the file still in use.
  waitpid(child, &status, 0);
  close(ready[0]);
  // Proves that the child died from the kill and not by an ordinary exit, which would make the
  // rest of the test meaningless.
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
           // The inner scope ends this store before the file is overwritten. 400 values of 100
           // characters take at least 40,000 bytes, so the damaged spot lies well inside the file.
           KeyValueStore s;
           s.Open(f);
           for (int i = 0; i < 400; ++i) s.SetString("Key" + std::to_string(i), std::string(100, 'x'));
         }
         // Opening for both reading and writing keeps the existing contents. With 1024-byte pages,
         // the junk covers bytes 3082 to 3681, all within the fourth page (3072 to 4095).
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(3 * 1024 + 10);  // inside a b-tree page, past the header
         const std::string junk(600, '\xA5');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
  };
  for (const Damage& d : damages) {
    // A folder per case keeps FindFile from seeing a file that an earlier case set aside.
    TempDir where;
    const fs::path f = where.path / KeyValueStore::kFileName;
    d.make(f);
    const std::string before = ReadFile(f);
    world.ClearLogs();

    KeyValueStore store;
    EXPECT_EQ(store.Open(f), KeyValueStore::OpenResult::Recovered) << d.what;
    ASSERT_EQ(world.CountLogs(LogType::Error), 1) << d.what;
    const std::string& line = world.logs().back().text;
    const fs::path aside = FindFile(where.path, "prefs.sqlite.damaged-");
    ASSERT_FALSE(aside.empty()) << d.what;
    EXPECT_TRUE(ReadFile(aside) == before) << d.what << ": the damaged file is kept as it was";
    EXPECT_NE(line.find("'" + f.string() + "'"), std::string::npos) << line;
    EXPECT_NE(line.find("'" + aside.string() + "'"), std::string::npos) << line;
    // The message has to stay on one line even though it reports a database failure.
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
  // At one 1048-byte frame per write, 1500 writes make about 1,572,000 bytes, above the limit of
  // 1,433,600. A checkpoint near 1000 pages would let SQLite reuse the log from its start, leaving
  // it at roughly 1,050,000 bytes.
  EXPECT_GT(fs::file_size(log), 1400u * 1024u);
  store.Checkpoint();
  // The checkpoint must truncate the log as well as copy its pages; a log merely marked for reuse
  // would keep its size.
  EXPECT_EQ(fs::file_size(log), 0u);

  // A value set to what it already holds writes nothing.
  store.SetInt("Key", 1499);
  EXPECT_EQ(fs::file_size(log), 0u);
  // The first store must close before the reader opens, since a second store on a file in use
  // falls back to memory.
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
  // The same object can be opened again once the owner has closed. It reads the owner's 4, so the
  // 9 it held in memory was not carried into the file.
  ASSERT_EQ(second.Open(file()), KeyValueStore::OpenResult::Opened);
  EXPECT_EQ(second.GetInt("Level"), 4);  // nothing was moved aside or lost
}

// The value column has no declared type, so SQLite keeps an integer, a real or a text as it was
// given.
constexpr const char* kOurTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
// The application id and format version that a store writes into its file; later checks read the
// same numbers back.
constexpr const char* kOurMark = "PRAGMA application_id=0x5152564C; PRAGMA user_version=1;";

TEST_F(StoreTest, AFileThatIsNotOursIsMovedAsideUnchangedAndNothingInItRuns) {
  struct Case {
    const char* what;
    std::string sql;
    // The text expected between the parentheses of the log line, compared word for word.
    const char* reason;
    bool withLog = false;  // left in write-ahead-log mode with its log
  };
  // RAISE(ABORT) makes any insert into prefs fail, so a store that kept using such a file could
  // not save a value.
  const std::string trigger = "CREATE TRIGGER spy BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'spied'); END;";
  // Some reasons are derived from the SQL: application id 1234 is reported in hexadecimal as
  // 0x000004D2, and the line break in the forged table name appears as a question mark so that it
  // can't start a new log line. The two trigger cases show that a correct mark doesn't excuse a
  // foreign object.
  const Case cases[] = {
      {"another program's marked file", std::string("PRAGMA application_id=1234;") + kOurTable,
       "it is marked as another program's file, application id 0x000004D2"},
      {"a database with tables of its own", "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                                            "INSERT INTO users VALUES (1, 'ann');",
       "it holds the table 'users'"},
      {"a prefs table without a primary key",
       "CREATE TABLE prefs (key TEXT, value); INSERT INTO prefs VALUES ('Level', 4);",
       "its prefs table has another layout"},
      {"our table with a trigger", kOurTable + trigger, "it holds the trigger 'spy', and a store runs none"},
      {"our marked table with a trigger", kOurMark + (kOurTable + trigger),
       "it holds the trigger 'spy', and a store runs none"},
      {"our table with a view", std::string(kOurTable) + "CREATE VIEW everything AS SELECT * FROM prefs;",
       "it holds the view 'everything', and a store runs none"},
      {"our table with an index", std::string(kOurTable) + "CREATE INDEX byValue ON prefs (value);",
       "it holds the index 'byValue'"},
      {"a name that would break the log line", "CREATE TABLE \"a\nerror: forged\" (x);",
       "it holds the table 'a?error: forged'"},
      {"unmarked, with another program's user version", std::string("PRAGMA user_version=7;") + kOurTable,
       "it is not marked as this game's store and has user version 7"},
      {"another program's database with its log", "CREATE TABLE users (id); INSERT INTO users VALUES (1);",
       "it holds the table 'users'", true},
  };
  for (const Case& c : cases) {
    TempDir where;
    const fs::path f = where.path / KeyValueStore::kFileName;
    const fs::path log = fs::path(f) += "-wal";
    if (c.withLog)
      RawSqlLeavingLog(f, c.sql);
    else
      RawSql(f, c.sql);
    const std::string before = ReadFile(f), logBefore = c.withLog ? ReadFile(log) : "";
    // Checks the setup: a log must be present just for the case that asked for one, or the
    // comparison of logs below would prove nothing.
    ASSERT_EQ(fs::exists(log), c.withLog) << c.what;
    world.ClearLogs();

    KeyValueStore store;
    EXPECT_EQ(store.Open(f), KeyValueStore::OpenResult::Recovered) << c.what;
    ASSERT_EQ(world.CountLogs(LogType::Error), 1) << c.what;
    const fs::path aside = FindFile(where.path, "prefs.sqlite.foreign-");
    ASSERT_FALSE(aside.empty()) << c.what;
    EXPECT_EQ(world.logs().back().text, "Persisted store '" + f.string() + "' is not this game's store (" + c.reason +
                                            "): moved it to '" + aside.string() + "' and started with an empty store");
    EXPECT_TRUE(ReadFile(aside) == before) << c.what << ": not a byte of it was written";
    // The log moves under the new name plus "-wal", the name by which SQLite pairs a log with its
    // database.
    if (c.withLog) EXPECT_TRUE(ReadFile(fs::path(aside) += "-wal") == logBefore) << c.what << ": nor of its log";

    // The new store is ours: marked, and its writes pass no trigger.
    EXPECT_FALSE(store.HasKey("Level")) << c.what;
    store.SetInt("Level", 3);
    store.Close();
    // Read after Close and without the store, so the mark and the value are known to be in the new
    // file.
    EXPECT_EQ(RawInt(f, "PRAGMA application_id"), 0x5152564C) << c.what;
    EXPECT_EQ(RawInt(f, "SELECT value FROM prefs WHERE key = 'Level'"), 3) << c.what;
    EXPECT_EQ(world.CountLogs(LogType::Error), 1) << c.what;
  }
}

// Application id and user version are both 0 here, yet the table layout matches, so the file is
// accepted and marked in place. An unmarked file with user version 7 is refused in the test above.
TEST_F(StoreTest, AStoreWrittenBeforeTheMarkKeepsItsValuesAndGainsTheMark) {
  RawSql(file(), std::string("PRAGMA journal_mode=WAL;") + kOurTable +
                     "INSERT INTO prefs VALUES ('Level', 7), ('Coin', 120), ('GDPRConsentStatus', 'Accepted'),"
                     " ('Volume', 0.5);");
  ASSERT_EQ(RawInt(file(), "PRAGMA application_id"), 0);
  {
    KeyValueStore store;
    ASSERT_EQ(store.Open(file()), KeyValueStore::OpenResult::Opened);
    EXPECT_EQ(store.GetInt("Level"), 7);
    EXPECT_EQ(store.GetInt("Coin"), 120);
    EXPECT_EQ(store.GetString("GDPRConsentStatus"), "Accepted");
    EXPECT_EQ(store.GetFloat("Volume"), 0.5f);
  }
  EXPECT_EQ(RawInt(file(), "PRAGMA application_id"), 0x5152564C);
  EXPECT_EQ(RawInt(file(), "PRAGMA user_version"), 1);
  EXPECT_EQ(RawInt(file(), "SELECT value FROM prefs WHERE key = 'Coin'"), 120);
  // Adding the mark is silent: neither a warning nor an error.
  EXPECT_TRUE(world.logs().empty());
}

TEST_F(StoreTest, AStoreOfANewerFormatIsLeftUntouched) {
  RawSql(file(), std::string("PRAGMA application_id=0x5152564C; PRAGMA user_version=2;") + kOurTable +
                     "INSERT INTO prefs VALUES ('Level', 9);");
  // Taken before the open, so even a change to the file's header or journal mode would show.
  const std::string before = ReadFile(file());
  KeyValueStore store;
  EXPECT_EQ(store.Open(file()), KeyValueStore::OpenResult::InMemory);
  // The file does hold a Level of 9; the store must not show a value from a format it doesn't
  // know.
  EXPECT_FALSE(store.HasKey("Level"));
  store.SetInt("Level", 1);
  store.Close();
  EXPECT_TRUE(ReadFile(file()) == before);
  EXPECT_EQ(world.CountLogs("' was written by a newer version of the game (its format 2 is newer than this "
                            "game's 1); it is left untouched and values are kept in memory only"),
            1);
  EXPECT_EQ(world.CountLogs(LogType::Error), 1);
}

TEST_F(StoreTest, IntegersBeyondTheIntRangeSaturateAndKeepTheirExactValue) {
  {
    KeyValueStore store;
    store.Open(file());
    store.SetInt64("Coin", 9000000000);
    store.SetInt64("Debt", -9000000000);
    // The largest int sits exactly on the limit, so it must read back without a warning; the final
    // count of two covers just Coin and Debt.
    store.SetInt("Level", INT_MAX);
  }
  EXPECT_EQ(RawInt(file(), "SELECT typeof(value) = 'integer' FROM prefs WHERE key = 'Coin'"), 1);
  KeyValueStore store;
  ASSERT_EQ(store.Open(file()), KeyValueStore::OpenResult::Opened);
  // Keeping the low 32 bits would give 9000000000 - 2 * 4294967296 = 410065408, a believable but
  // wrong amount.
  EXPECT_EQ(store.GetInt("Coin"), INT_MAX) << "saturated, not cut to 410065408";
  EXPECT_EQ(store.GetInt("Debt"), INT_MIN);
  EXPECT_EQ(store.GetInt("Level"), INT_MAX);
  EXPECT_EQ(store.GetInt64("Coin"), 9000000000);
  EXPECT_EQ(store.GetInt64("Level"), INT_MAX);
  EXPECT_EQ(world.CountLogs("key 'Coin' holds 9000000000, beyond the 32-bit range; it reads as 2147483647"), 1);
  EXPECT_EQ(world.CountLogs("key 'Debt' holds -9000000000, beyond the 32-bit range; it reads as -2147483648"), 1);
  EXPECT_EQ(world.CountLogs(LogType::Warning), 2);
}

TEST_F(StoreTest, ADamagedLogIsReportedKeptAsideAndCostsOnlyTheWritesSinceTheCheckpoint) {
  // A game killed mid-level: Level 5 and 100 coins were checkpointed at the
  // last level's end; three writes since then live only in the log.
  const fs::path killed = dir.path / "killed";
  fs::create_directory(killed);
  {
    KeyValueStore store;
    ASSERT_EQ(store.Open(file()), KeyValueStore::OpenResult::Opened);
    store.SetInt("Level", 5);
    store.SetInt("Coin", 100);
    store.Checkpoint();
    store.SetInt("Coin", 150);
    store.SetInt("Level", 6);
    store.SetInt("Coin", 200);
    // Copied while the store is open, so the log with the three later writes is still there. This
    // pair is the starting point of every case below.
    fs::copy_file(file(), killed / "prefs.sqlite");
    fs::copy_file(fs::path(file()) += "-wal", killed / "prefs.sqlite-wal");
  }
  // A write-ahead log is a 32-byte header followed by frames, each a 24-byte frame header and one
  // page, here 1024 bytes. Three frames make 32 + 3 * 1048 = 3176 bytes, and the offsets below
  // depend on that layout.
  constexpr std::size_t kFrame = 24 + 1024, kHeader = 32;
  ASSERT_EQ(fs::file_size(killed / "prefs.sqlite-wal"), kHeader + 3 * kFrame) << "one frame per write";

  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    const char* problem;  // nullptr: not damage
    int level, coin;
  };
  // The frames hold Coin 150, Level 6 and Coin 200 in that order, and replay stops at the first
  // bad one. Damage in frame 1 therefore leaves 5 and 100, in frame 2 leaves 5 and 150, in frame 3
  // leaves 6 and 150. Frame 2 starts at byte 1080, so byte 1089 falls in its salt, which must
  // match the salt in the log's header. A half-written last frame is what a kill normally leaves,
  // so it isn't reported.
  const Case cases[] = {
      {"an intact log", [](const fs::path&) {}, nullptr, 6, 200},
      {"a log cut short inside its last frame (killed while appending)",
       [](const fs::path& log) { fs::resize_file(log, fs::file_size(log) - 500); }, nullptr, 6, 150},
      {"a flipped byte in the first frame",
       [](const fs::path& log) { FlipByte(log, kHeader + 24 + 600); },
       "its write-ahead log is damaged (frame 1 of 3 fails its checksum)", 5, 100},
      {"a flipped byte in the last frame",
       [](const fs::path& log) { FlipByte(log, kHeader + 2 * kFrame + 24 + 600); },
       "its write-ahead log is damaged (frame 3 of 3 fails its checksum)", 6, 150},
      {"a flipped salt in the second frame", [](const fs::path& log) { FlipByte(log, kHeader + kFrame + 9); },
       "its write-ahead log is damaged (frame 2 of 3 does not belong to this log)", 5, 150},
      {"a flipped byte in the log's header", [](const fs::path& log) { FlipByte(log, 17); },
       "its write-ahead log is damaged (its header fails its checksum)", 5, 100},
  };
  for (const Case& c : cases) {
    TempDir where;
    const fs::path f = where.path / KeyValueStore::kFileName;
    const fs::path log = fs::path(f) += "-wal";
    fs::copy_file(killed / "prefs.sqlite", f);
    fs::copy_file(killed / "prefs.sqlite-wal", log);
    c.damage(log);
    // Kept before the open, because the store may rewrite or remove the log afterwards.
    const std::string damaged = ReadFile(log);
    world.ClearLogs();

    KeyValueStore store;
    EXPECT_EQ(store.Open(f), KeyValueStore::OpenResult::Opened) << c.what;
    EXPECT_EQ(store.GetInt("Level"), c.level) << c.what;
    EXPECT_EQ(store.GetInt("Coin"), c.coin) << c.what;
    const fs::path aside = FindFile(where.path, "prefs.sqlite-wal.damaged-");
    if (!c.problem) {
      EXPECT_TRUE(world.logs().empty()) << c.what;
      EXPECT_TRUE(aside.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(world.CountLogs(LogType::Error), 1) << c.what;
    const std::string& line = world.logs().back().text;
    // rfind with position 0 tests for a prefix, so the line may go on after this text.
    EXPECT_EQ(line.rfind("Persisted store '" + f.string() + "': " + c.problem + "; kept it as '" + aside.string() +
                             "'; the store opens with what was saved before the damage",
                         0),
              0u)
        << line;
    ASSERT_FALSE(aside.empty()) << c.what;
    EXPECT_TRUE(ReadFile(aside) == damaged) << c.what;

    // The store goes on from there, and the next start is clean.
    store.SetInt("Coin", c.coin + 50);
    store.Close();
    world.ClearLogs();
    ASSERT_EQ(store.Open(f), KeyValueStore::OpenResult::Opened) << c.what;
    EXPECT_EQ(store.GetInt("Coin"), c.coin + 50) << c.what;
    EXPECT_TRUE(world.logs().empty()) << c.what;
  }
}

// Runs `body` in a child process that cannot write the store's files: as
// root, under the unprivileged "nobody" user. Returns what `body` returned.
std::string RunWithoutWriteAccess(const std::function<std::string()>& body) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    std::string result;
    // The group has to change first: once the user id is no longer root, setgid would be refused.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      result = "could not drop privileges";
    else
      result = body();
    (void)!write(out[1], result.data(), result.size());
    _exit(0);
  }
  // While the parent held a write end, the loop below would never see the end of the pipe.
  close(out[1]);
  std::string result;
  char buffer[256];
  // Reads until the child closes its end, and does so before waitpid, so a result larger than the
  // pipe's buffer can't leave both processes waiting for each other.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return result;
}

TEST_F(StoreTest, AReadOnlyStoreIsPlayedFromWithOneWarningAndNeverWritten) {
  // Level 7 and 300 coins: in the file itself, or (a kill) partly only in its log.
  const fs::path closed = dir.path / "closed", killed = dir.path / "killed";
  fs::create_directory(closed);
  fs::create_directory(killed);
  {
    KeyValueStore store;
    store.Open(closed / KeyValueStore::kFileName);
    store.SetInt("Level", 7);
    store.SetInt("Coin", 300);
  }
  {
    KeyValueStore store;
    store.Open(dir.path / KeyValueStore::kFileName);
    store.SetInt("Level", 6);
    // Level 6 is in the main file, while Level 7 and the coins are in the log alone. A read-only
    // open that ignored the log would show level 6 and no coins.
    store.Checkpoint();
    store.SetInt("Level", 7);
    store.SetInt("Coin", 300);
    fs::copy_file(file(), killed / "prefs.sqlite");
    fs::copy_file(fs::path(file()) += "-wal", killed / "prefs.sqlite-wal");
  }
  // mkdtemp makes the folder accessible to its owner alone, so the "nobody" user could not even
  // reach the files without this.
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  // The two folders block writing differently: here the database file itself is read-only, while
  // in the other the folder is, so no side file can be created in it.
  fs::permissions(closed / "prefs.sqlite", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(killed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  for (const fs::path& folder : {closed, killed}) {
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& entry : fs::directory_iterator(folder)) before.emplace_back(entry.path(), ReadFile(entry.path()));
    world.ClearLogs();
    const fs::path f = folder / KeyValueStore::kFileName;
    // The child has its own copy of the captured log, and failed expectations in it wouldn't reach
    // the parent. Everything to be checked is therefore put into one string and compared outside.
    const std::string seen = RunWithoutWriteAccess([&] {
      KeyValueStore store;
      const bool readOnly = store.Open(f) == KeyValueStore::OpenResult::ReadOnly;
      std::ostringstream s;
      // The three flags print as digits: 110 means opened read-only, reports itself read-only, and
      // is not persistent.
      s << "read-only " << readOnly << store.isReadOnly() << store.isPersistent() << ", level "
        << store.GetInt("Level") << ", coins " << store.GetInt("Coin");
      store.SetInt("Level", 8);
      store.SetInt("Coin", 350);
      // Changes still work within the session: after 350, the delete and 400, the coins read 400.
      // The four changes together add no second warning.
      store.DeleteAll();
      store.SetInt("Coin", 400);
      s << ", then coins " << store.GetInt("Coin") << "; " << world.CountLogs(LogType::Warning) << " warning "
        << world.CountLogs(
               "Persisted store '" + f.string() +
               "' is read-only: the game plays from the progress saved in it, but progress made in this session "
               "will not be saved")
        << ", " << world.CountLogs(LogType::Error) << " errors";
      store.Close();
      return s.str();
    });
    EXPECT_EQ(seen, "read-only 110, level 7, coins 300, then coins 400; 1 warning 1, 0 errors") << folder;
    std::vector<std::pair<fs::path, std::string>> after;
    for (const auto& entry : fs::directory_iterator(folder)) after.emplace_back(entry.path(), ReadFile(entry.path()));
    // Compares names as well as contents, so a leftover log or shared-memory file would fail too.
    EXPECT_TRUE(after == before) << folder << ": no file changed, none added";
  }
}

TEST_F(StoreTest, PlayerPrefsUsesTheDataDirectory) {
  // Neither folder exists yet, so opening has to create both levels.
  const fs::path dataDir = dir.path / "nested" / "data";
  EXPECT_EQ(PlayerPrefs::Open(dataDir), KeyValueStore::OpenResult::Opened);
  PlayerPrefs::SetInt("IsVibrationEnabled", 0);
  EXPECT_EQ(PlayerPrefs::GetInt("IsVibrationEnabled", 1), 0);
  EXPECT_EQ(PlayerPrefs::Store().file(), dataDir / "prefs.sqlite");
  EXPECT_TRUE(fs::exists(dataDir / "prefs.sqlite"));
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::Open(dataDir), KeyValueStore::OpenResult::Opened);
  EXPECT_EQ(PlayerPrefs::GetInt("IsVibrationEnabled", 1), 0);
  // Switching to memory drops the view of the file, so the key saved there is no longer found.
  PlayerPrefs::OpenInMemory();
  EXPECT_FALSE(PlayerPrefs::HasKey("IsVibrationEnabled"));

  // A data directory that cannot be created: memory only, one error line.
  { std::ofstream(dir.path / "file") << "x"; }
  // The parent of "sub" is a regular file, so creating the directory fails even for root.
  EXPECT_EQ(PlayerPrefs::Open(dir.path / "file" / "sub"), KeyValueStore::OpenResult::InMemory);
  EXPECT_EQ(world.CountLogs(LogType::Error), 1);
  PlayerPrefs::SetInt("Coin", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 5);
  PlayerPrefs::OpenInMemory();
}

TEST(PlayerPrefsDataDir, FollowsXdgDataHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  // The values are copied because a later setenv may invalidate the pointer that getenv returned.
  // savedXdg itself is afterwards used just to tell unset from empty.
  const std::string saved = savedXdg ? savedXdg : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(PlayerPrefs::DefaultDataDir(), fs::path("/srv/data/quorvel-game"));
  // A relative XDG_DATA_HOME is ignored, and the folder then comes from HOME with .local/share
  // added.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(PlayerPrefs::DefaultDataDir(), fs::path("/home/player/.local/share/quorvel-game"));
  // A variable that was unset must be removed again, since setting it to an empty string would
  // leave a different environment for later tests.
  if (savedXdg)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
