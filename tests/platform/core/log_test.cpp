#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Debug;
using engine::LogType;

struct Captured {
  std::vector<std::pair<LogType, std::string>> lines;
  int id = 0;
  Captured() {
    id = Debug::AddSink([this](LogType t, std::string_view m) { lines.emplace_back(t, std::string(m)); });
  }
  ~Captured() { Debug::RemoveSink(id); }
};

struct QuietLog : ::testing::Test {
  void SetUp() override { Debug::SetConsoleEnabled(false); }
  void TearDown() override {
    Debug::SetTraceEnabled(false);
    Debug::SetConsoleEnabled(true);
  }
};

TEST_F(QuietLog, ManyPartLinesJoinTextNumbersAndFlags) {
  Captured log;
  const std::string name = "Success";
  Debug::Log("Haptic: ", name, " (no rumble device)");
  Debug::LogWarning("level ", 3, " id ", -12, " of ", 40000000000LL);
  Debug::LogError("score ", 0.25f, ", ", 1.5, " ", true, ' ', false, ' ', 'x');
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0], std::make_pair(LogType::Log, std::string("Haptic: Success (no rumble device)")));
  EXPECT_EQ(log.lines[1], std::make_pair(LogType::Warning, std::string("level 3 id -12 of 40000000000")));
  EXPECT_EQ(log.lines[2], std::make_pair(LogType::Error, std::string("score 0.25, 1.5 true false x")));
}

TEST_F(QuietLog, TraceLinesAreWrittenOnlyWhileTracing) {
  Captured log;
  Debug::Trace("level ", 3, " created");
  Debug::Trace("one part");
  EXPECT_TRUE(log.lines.empty());
  Debug::SetTraceEnabled(true);
  Debug::Trace("level ", 3, " created");
  Debug::Trace("one part");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], std::make_pair(LogType::Trace, std::string("trace: level 3 created")));
  EXPECT_EQ(log.lines[1], std::make_pair(LogType::Trace, std::string("trace: one part")));
}

// A sink may log, remove itself or another sink, or add one, while a line
// is being written: the outer line stays intact, a removed sink is not called
// after its removal, and an added one sees the next line only.
TEST_F(QuietLog, SinksMayLogAndChangeTheSinksWhileALineIsWritten) {
  std::vector<std::string> first, second, added;
  int secondId = 0, addedId = 0;
  bool nested = false;
  const int firstId = Debug::AddSink([&](LogType, std::string_view m) {
    first.emplace_back(m);
    if (!nested) {
      nested = true;
      Debug::Log("inner ", 2);  // a many-part line inside a many-part line
      Debug::RemoveSink(secondId);
      addedId = Debug::AddSink([&](LogType, std::string_view m2) { added.emplace_back(m2); });
    }
  });
  secondId = Debug::AddSink([&](LogType, std::string_view m) { second.emplace_back(m); });
  Debug::Log("outer ", 1);
  Debug::Log("next ", 3);
  Debug::RemoveSink(firstId);
  Debug::RemoveSink(addedId);
  EXPECT_EQ(first, (std::vector<std::string>{"outer 1", "inner 2", "next 3"}));
  // The second sink saw the inner line (it was still there), then was removed
  // before its turn for the outer one.
  EXPECT_EQ(second, (std::vector<std::string>{"inner 2"}));
  EXPECT_EQ(added, (std::vector<std::string>{"next 3"}));
}

}  // namespace
