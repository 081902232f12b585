#include <gtest/gtest.h>

#include "game/core/player_pref_keys.h"
#include "tests/game/core/game_fixture.h"

using namespace engine;

namespace {

// Lines that are exactly `text` (the level id is logged alone).
int CountExact(const testing_support::TestWorld& world, const std::string& text) {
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
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.stored + 1) << "a lost level advances too";
  EXPECT_EQ(game.controller->levelCount, c.stored + 1);
  game.controller->PrepareNewLevel();
  game.world.Step(2);
  EXPECT_EQ(game.CurrentLevelIndexOfInstance(), c.nextIndex);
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
    game.controller->testLevelID = 999;
    game.world.Step(2);
    EXPECT_EQ(game.CurrentLevelIndexOfInstance(), 0);
    EXPECT_EQ(game.world.CountLogs("Level finded"), 0);
    EXPECT_EQ(CountExact(game.world, "100"), 1);
  }
}

TEST(PlayerPrefKeys, ResetRemovesEveryKey) {
  testing_support::TestWorld world;
  PlayerPrefs::OpenInMemory();
  PlayerPrefKeys::SetLevel(9);
  PlayerPrefs::SetInt(PlayerPrefKeys::IsVibrationEnabled, 0);
  PlayerPrefs::SetString("MarketingSDK_LastExperimentID", "x");
  PlayerPrefKeys::ResetGameData();
  EXPECT_FALSE(PlayerPrefs::HasKey("MarketingSDK_LastExperimentID"));
  EXPECT_EQ(PlayerPrefKeys::GetLevel(), 1);
  EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
  EXPECT_EQ(PlayerPrefKeys::GetCoin(), 0);
  PlayerPrefs::Close();
}

}  // namespace
