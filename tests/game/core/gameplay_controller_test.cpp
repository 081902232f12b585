/*
 * Checks how the controller picks, creates, finishes and replaces levels, and how the stored
 * "Level" number moves with them. The number starts at 1 and entry (number - 1) % entries is
 * played, so finishing a level raises the number and PrepareNewLevel() brings in the next entry.
 * Creation is delayed, which is why tests step the world before looking at `currentLevel`, and why
 * settings made right after Build() still count. Test mode, broken entries and the int limits are
 * the cases where number and index follow special rules.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/core/player_pref_keys.h"
#include "tests/game/core/game_fixture.h"

using namespace engine;

namespace {

// Lines that are exactly `text` (the level id is logged alone).
int CountExact(const testing_support::TestWorld& world, const std::string& text) {
  // Whole-line equality keeps longer messages that merely contain the same digits out of the
  // count.
  int n = 0;
  for (const auto& line : world.logs()) n += line.text == text;
  return n;
}

TEST(GameplayController, FirstRunStoresLevelOneAndPreparesFirstEntry) {
  GameFixture game(5);
  EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 1);
  EXPECT_FALSE(game.controller->currentLevel) << "creation is delayed by one frame time";
  game.world.Step(2);
  EXPECT_EQ(game.CurrentLevelIndexOfInstance(), 0);
  EXPECT_EQ(game.controller->currentLevelID, 100);
}

// One finished level: the number and list size before it, its outcome, and the index expected
// before and after. Stored 7 with 5 entries gives (7 - 1) % 5 = 1, and the raised number 8 gives
// 2.
struct ProgressCase {
  int stored;
  int entries;
  bool won;
  int preparedIndex;
  int nextIndex;
};

class GameplayProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(GameplayProgress, FinishingAdvancesNumberAndIndexTogether) {
  const ProgressCase c = GetParam();
  GameFixture game(c.entries, c.stored);
  game.world.Step(2);
  EXPECT_EQ(game.CurrentLevelIndexOfInstance(), c.preparedIndex);
  game.controller->StartGameplay();
  game.controller->currentLevel->FinishLevel(c.won);
  // The number is stored within FinishLevel() itself, before the next level is requested, so
  // progress doesn't depend on PrepareNewLevel().
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.stored + 1) << "a lost level advances too";
  EXPECT_EQ(game.controller->levelCount, c.stored + 1);
  game.controller->PrepareNewLevel();
  game.world.Step(2);
  EXPECT_EQ(game.CurrentLevelIndexOfInstance(), c.nextIndex);
  // In the case with one entry the index is 0 both before and after, so the index alone can't show
  // that the old instance was replaced.
  int live = 0;
  for (const auto& child : game.controller->gameObject().children())
    if (child->GetComponent<Level>()) ++live;
  EXPECT_EQ(live, 1) << "the previous level was destroyed";
}

INSTANTIATE_TEST_SUITE_P(Cases, GameplayProgress,
                         ::testing::Values(ProgressCase{7, 5, true, 1, 2},   // stored 7 of 5 entries
                                           ProgressCase{5, 5, true, 4, 0},   // the last entry wraps
                                           ProgressCase{3, 5, false, 2, 3},  // a lost level advances
                                           ProgressCase{1, 1, true, 0, 0}));

TEST(GameplayController, FinishWithDelayZeroArrivesOnALaterUpdateWithHaptic) {
  GameFixture game(3);
  game.world.Step(2);
  std::vector<bool> finished;
  game.controller->OnGameplayFinished.Subscribe([&](bool s) { finished.push_back(s); });
  game.controller->StartGameplay();
  EXPECT_TRUE(game.controller->IsActive());
  bool callback = false;
  // Even with no delay the controller becomes inactive at once, while the callback, the event and
  // the haptic wait for the next step.
  game.controller->FinishGameplay(true, 0, [&] { callback = true; });
  EXPECT_FALSE(game.controller->IsActive());
  EXPECT_TRUE(finished.empty()) << "never inside the call";
  EXPECT_FALSE(callback);
  game.world.Step();
  EXPECT_TRUE(callback);
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_EQ(game.haptics->Count(HapticType::Success), 1);

  game.controller->FinishGameplay(false, 0.5f, nullptr);
  Time::SetTimeScale(0);  // the finish callback runs on unscaled time
  // Steps to 0.45 s, just short of the 0.5 s delay; the further 0.1 s below passes it.
  game.world.StepSeconds(0.45f);
  EXPECT_EQ(finished.size(), 1u);
  game.world.StepSeconds(0.1f);
  EXPECT_EQ(finished, (std::vector<bool>{true, false}));
  EXPECT_EQ(game.haptics->Count(HapticType::Failure), 1);
}

TEST(GameplayController, TestModeMatchedAndUnmatched) {
  {
    GameFixture game(4, 1, false);
    game.Build();
    // Set after Build() but before the first step, in time for the delayed creation. ID 102 is
    // index 2, while the stored number 1 would give index 0.
    game.controller->testActive = true;
    game.controller->testLevelID = 102;
    game.world.Step(2);
    EXPECT_EQ(game.CurrentLevelIndexOfInstance(), 2);
    EXPECT_EQ(game.world.CountLogs("Level finded"), 1);
    EXPECT_EQ(CountExact(game.world, "102"), 1);
    game.controller->FinishGameplay(true, 0, nullptr);
    game.controller->PrepareNewLevel();
    game.world.Step(2);
    EXPECT_EQ(game.CurrentLevelIndexOfInstance(), 2) << "the test level every time";
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2) << "while the number still advances";
  }
  {
    GameFixture game(4, 3, false);
    game.Build();
    game.controller->testActive = true;
    // No entry has this ID, so the first entry is played. Stored number 3 would give index 2,
    // which shows that the fallback ignores progress.
    game.controller->testLevelID = 999;
    game.world.Step(2);
    EXPECT_EQ(game.CurrentLevelIndexOfInstance(), 0);
    EXPECT_EQ(game.world.CountLogs("Level finded"), 0);
    EXPECT_EQ(CountExact(game.world, "100"), 1);
  }
}

// A component that cannot be copied: a template that carries one cannot be
// instantiated.
class Uncopyable : public engine::Component {
 public:
  // Declaring the copy constructor suppresses the implicit default one, which is needed to add the
  // component to a template.
  Uncopyable() = default;
  Uncopyable(const Uncopyable&) = delete;
};

// The ways an entry can fail: Empty clears the reference in the controller's list, NoTemplate
// leaves data without a template, Uninstantiable makes copying the template fail, and NoLevel has
// a template whose root carries no Level.
enum class Entry { Good, Empty, NoTemplate, Uninstantiable, NoLevel };

// `storedAfter` is the number once the first playable level is ready, one higher per skipped
// entry; when nothing can be played it equals `stored`. `errors` counts all error lines, so it can
// exceed the number of skipped entries.
struct BrokenListCase {
  const char* name;
  std::vector<Entry> entries;
  int stored;
  int preparedIndex;  // -1: no level can be played
  int storedAfter;
  int errors;
};

class BrokenLevelList : public ::testing::TestWithParam<BrokenListCase> {};

// A broken entry is skipped with an error and the number moves past it; a
// list with nothing to create leaves no level, the number alone, and says so.
TEST_P(BrokenLevelList, SkipsWhatCannotBeCreatedAndNeverStalls) {
  const BrokenListCase& c = GetParam();
  // Not built yet, so that entries and templates are damaged before the controller first uses
  // them.
  GameFixture game(static_cast<int>(c.entries.size()), c.stored, false);
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    const std::string name = "Level" + std::to_string(i);
    switch (c.entries[i]) {
      case Entry::NoTemplate: game.entries[i]->level = {}; break;
      case Entry::Uninstantiable: game.templates[i]->AddComponent<Uncopyable>(); break;
      case Entry::NoLevel:
        // Replacing the pointer destroys the old template, so the entry must be pointed at the new
        // one right after.
        game.templates[i] = GameObject::CreateDetached(name);
        game.entries[i]->level = Ref<GameObject>(*game.templates[i]);
        break;
      default: break;
    }
  }
  game.Build();
  // Build() fills the controller's list, so a reference can be cleared only afterwards, and still
  // before the first step creates a level.
  for (std::size_t i = 0; i < c.entries.size(); ++i)
    if (c.entries[i] == Entry::Empty) game.controller->levels[i] = {};
  game.world.Step(3);

  EXPECT_EQ(game.CurrentLevelIndexOfInstance(), c.preparedIndex);
  EXPECT_EQ(game.controller->HasPlayableLevel(), c.preparedIndex >= 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.storedAfter);
  EXPECT_EQ(game.controller->levelCount, c.storedAfter);
  EXPECT_EQ(game.world.CountLogs(LogType::Error), c.errors);
  // With nothing playable the number must stay as it was, or it would climb without a level ever
  // being played.
  if (c.preparedIndex < 0) {
    EXPECT_EQ(game.world.CountLogs("no level can be played"), 1);
    EXPECT_EQ(game.controller->transform().childCount(), 0);
    return;
  }
  EXPECT_EQ(game.world.CountLogs("it is skipped"), c.storedAfter - c.stored) << "one line per skipped entry";
  EXPECT_EQ(game.controller->transform().childCount(), 1) << "a rootless instance is destroyed";
  // Number and index still move together through the rest of the cycle.
  const int entries = static_cast<int>(c.entries.size());
  // As many rounds as entries, so the cycle meets the broken entries again, this time from
  // PrepareNewLevel(). In TwoInARowWrapping, finishing at number 4 gives 5 and then 6, both
  // broken, and 7 lands on index 0 again.
  for (int round = 0; round < entries; ++round) {
    game.controller->StartGameplay();
    game.controller->currentLevel->FinishLevel(true);
    game.controller->PrepareNewLevel();
    game.world.Step(3);
    ASSERT_TRUE(game.controller->currentLevel);
    EXPECT_EQ((PlayerPrefs::GetInt("Level") - 1) % entries, game.CurrentLevelIndexOfInstance());
    EXPECT_EQ(c.entries[game.CurrentLevelIndexOfInstance()], Entry::Good);
  }
}

// TwoInARowWrapping starts at number 2, index 1: two entries are skipped, and number 4 wraps to (4
// - 1) % 3 = 0. EveryEntryBroken logs one error per entry plus the final one, while EmptyList logs
// the final one alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevelList,
    ::testing::Values(
        BrokenListCase{"NoTemplate", {Entry::Good, Entry::NoTemplate, Entry::Good}, 2, 2, 3, 1},
        BrokenListCase{"EmptyEntry", {Entry::Empty, Entry::Good}, 1, 1, 2, 1},
        // The engine's own refusal and ours.
        BrokenListCase{"Uninstantiable", {Entry::Uninstantiable, Entry::Good}, 1, 1, 2, 2},
        BrokenListCase{"NoLevelOnTheRoot", {Entry::NoLevel, Entry::Good}, 1, 1, 2, 1},
        BrokenListCase{"TwoInARowWrapping", {Entry::Good, Entry::NoTemplate, Entry::NoTemplate}, 2, 0, 4, 2},
        BrokenListCase{"EveryEntryBroken", {Entry::NoTemplate, Entry::Empty}, 5, -1, 5, 3},
        BrokenListCase{"EmptyList", {}, 3, -1, 3, 1}),
    [](const ::testing::TestParamInfo<BrokenListCase>& info) { return std::string(info.param.name); });

TEST(GameplayController, TestModeWithABrokenTestLevelHasNothingToPlay) {
  GameFixture game(2, 4, false);
  // ID 101 still matches entry 1, but its template is gone. Unlike an unknown ID, this doesn't
  // fall back to the good entry 0, and the stored number stays at 4.
  game.entries[1]->level = {};
  game.Build();
  game.controller->testActive = true;
  game.controller->testLevelID = 101;
  game.world.Step(3);
  EXPECT_FALSE(game.controller->currentLevel);
  EXPECT_FALSE(game.controller->HasPlayableLevel());
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
  EXPECT_EQ(game.world.CountLogs("the test level cannot be created; no level can be played"), 1);
}

// The stored number stops at the int limit (an edited store may also hold
// the lowest int) while the index keeps cycling through the entries.
TEST(GameplayController, LevelNumberSaturatesAtTheIntLimitsAndTheCycleGoesOn) {
  struct Case {
    int stored;
    std::vector<std::pair<int, int>> indexAndStored;  // after creation, then after each finish
  };
  // INT_MAX - 1 gives index (INT_MAX - 2) % 3 = 2 and INT_MAX gives 0. From there the number can't
  // grow, so the index has to advance on its own to 1 and 2. At INT_MIN, subtracting 1 would
  // overflow; index 0 is expected there, and the number then rises normally.
  const Case cases[] = {
      {INT_MAX - 1, {{2, INT_MAX - 1}, {0, INT_MAX}, {1, INT_MAX}}},
      {INT_MAX, {{0, INT_MAX}, {1, INT_MAX}, {2, INT_MAX}}},
      {INT_MIN, {{0, INT_MIN}, {1, INT_MIN + 1}, {2, INT_MIN + 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GameFixture game(3, 0, false);
    // Written directly, because the fixture's constructor stores positive numbers only and would
    // drop INT_MIN.
    PlayerPrefs::SetInt("Level", c.stored);
    game.Build();
    game.world.Step(2);
    std::vector<std::pair<int, int>> seen{{game.CurrentLevelIndexOfInstance(), PlayerPrefs::GetInt("Level")}};
    for (int round = 0; round < 2; ++round) {
      game.controller->StartGameplay();
      // The first round is won and the second lost; both advance the cycle.
      game.controller->currentLevel->FinishLevel(round == 0);
      EXPECT_EQ(game.controller->levelCount, PlayerPrefs::GetInt("Level"));
      game.controller->PrepareNewLevel();
      game.world.Step(2);
      seen.emplace_back(game.CurrentLevelIndexOfInstance(), PlayerPrefs::GetInt("Level"));
    }
    EXPECT_EQ(seen, c.indexAndStored);
  }
  // Never built: it serves to open a fresh in-memory store for the key functions and to close it
  // again.
  GameFixture store(0, 0, false);
  PlayerPrefKeys::SetLevel(INT_MAX);
  EXPECT_EQ(PlayerPrefKeys::IncreaseLevel(), INT_MAX);
  EXPECT_EQ(PlayerPrefKeys::GetLevel(), INT_MAX);
}

TEST(PlayerPrefKeys, ResetRemovesEveryKey) {
  testing_support::TestWorld world;
  // No fixture here, so the test opens the store itself and has to close it at the end.
  PlayerPrefs::OpenInMemory();
  PlayerPrefKeys::SetLevel(9);
  PlayerPrefs::SetInt(PlayerPrefKeys::IsVibrationEnabled, 0);
  PlayerPrefs::SetString("MarketingSDK_LastExperimentID", "x");
  PlayerPrefKeys::ResetGameData();
  // This key is written by its literal name rather than through PlayerPrefKeys, and the reset
  // clears it as well.
  EXPECT_FALSE(PlayerPrefs::HasKey("MarketingSDK_LastExperimentID"));
  // Level reads as 1 instead of the 9 set above, and its key is present in the store again
  // afterwards.
  EXPECT_EQ(PlayerPrefKeys::GetLevel(), 1);
  EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
  EXPECT_EQ(PlayerPrefKeys::GetCoin(), 0);
  PlayerPrefs::Close();
}

}  // namespace
