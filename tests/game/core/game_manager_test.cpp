/*
 * Drives a whole miniature game through the manager and checks what follows from each state: the
 * order of transitions, stored settings, music and jingles, time scale and shadow quality. Each
 * test builds its own fixture and steps the world by hand, because several effects arrive on a
 * later frame rather than inside the call. InitializeAfterLoading() is what takes the game from
 * Loading to Menu, so tests that start gameplay call it first. Settings and the frame-rate verdict
 * go through the in-memory store, while quality settings are global and have to be reset around
 * their test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_audio.h"
#include "game/core/remote_configs.h"
#include "platform/audio/audio_system.h"
#include "platform/core/application.h"
#include "platform/render/quality_settings.h"
#include "platform/services/debug_panel.h"
#include "tests/game/core/game_fixture.h"

using namespace engine;
using Quorvel::Utility::GenericUtilities::DynamicSettings;

namespace {

TEST(GameManager, RunsTheMainLoopThroughItsStates) {
  GameFixture game(3);
  std::vector<std::pair<GameState, GameState>> changes;
  // Subscribed before the first step so that the None to Loading change is recorded too.
  game.manager->OnGameStateChanged.Subscribe([&](GameState a, GameState b) { changes.emplace_back(a, b); });
  EXPECT_EQ(GameManager::Instance(), game.manager);
  EXPECT_EQ(game.manager->CurrentGameState(), GameState::None);
  game.world.Step();
  EXPECT_EQ(game.manager->CurrentGameState(), GameState::Loading);
  EXPECT_FALSE(game.manager->IsLoadingFinished());
  game.world.Step();
  game.manager->InitializeAfterLoading();
  EXPECT_TRUE(game.manager->IsLoadingFinished());
  EXPECT_EQ(Application::targetFrameRate(), RemoteConfigs::TargetFrameRate);
  EXPECT_TRUE(Quorvel::MarketingSDK::Core::MarketingSDK::RemoteConfig()->IsLoadingCompleted());
  // Records the state seen inside the event, since after StartGameplay() returns the state has
  // already moved on to Gameplay.
  bool startedInMenu = false;
  game.controller->OnGameplayStarted.Subscribe(
      [&] { startedInMenu = game.manager->CurrentGameState() == GameState::Menu; });
  game.manager->StartGameplay();
  EXPECT_TRUE(startedInMenu) << "level subscribers run before the state changes";
  // The level reports its end to the controller, and the manager's state is checked only after a
  // step because the finish is delivered on a later update.
  game.controller->currentLevel->FinishLevel(false);
  game.world.Step();
  EXPECT_EQ(game.manager->CurrentGameState(), GameState::FinishFail);
  game.manager->FullyFinishGameplay();
  EXPECT_EQ(game.manager->CurrentGameState(), GameState::Menu);
  using S = GameState;
  // Comparing the whole list also catches a repeated or extra transition that the single state
  // checks above would miss.
  EXPECT_EQ(changes, (std::vector<std::pair<S, S>>{{S::None, S::Loading},
                                                    {S::Loading, S::Menu},
                                                    {S::Menu, S::Gameplay},
                                                    {S::Gameplay, S::FinishFail},
                                                    {S::FinishFail, S::Menu}}));
}

TEST(GameManager, StartWithoutALevelStaysInTheMenu) {
  GameFixture game(0);  // an empty level list
  game.world.Step(2);
  game.manager->InitializeAfterLoading();
  bool started = false;
  // With no level the start is refused as a whole: no event, no active gameplay, no state change,
  // just one log line.
  game.controller->OnGameplayStarted.Subscribe([&] { started = true; });
  game.manager->StartGameplay();
  EXPECT_EQ(game.manager->CurrentGameState(), GameState::Menu);
  EXPECT_FALSE(started);
  EXPECT_FALSE(game.controller->IsActive());
  EXPECT_EQ(game.world.CountLogs("no level is ready to play"), 1);
}

// The two stored on/off settings: the key, its accessors and what it switches.
struct OnOffSetting {
  const char* key;
  bool (GameManager::*get)() const;
  void (GameManager::*set)(bool);
  bool (*applied)();  // the switched service is on
};

// Both rows run through the same tests. The lambdas capture nothing, so they convert to plain
// function pointers, and they look up the service at call time, when the current test's world
// exists.
const OnOffSetting kSettings[] = {
    {"IsVibrationEnabled", &GameManager::IsVibrationEnabled, &GameManager::SetIsVibrationEnabled,
     [] { return Haptics::Current().isActive(); }},
    {"IsSoundEnabled", &GameManager::IsSoundEnabled, &GameManager::SetIsSoundEnabled,
     [] { return World::Current().GetService<AudioSystem>().masterVolume() == 1.0f; }},
};

class StoredSetting : public ::testing::TestWithParam<OnOffSetting> {};

TEST_P(StoredSetting, DefaultsOnWritesOnlyChangesAndSwitchesItsService) {
  const OnOffSetting& s = GetParam();
  GameFixture game(1);
  game.world.Step();
  EXPECT_TRUE((game.manager->*s.get)());
  EXPECT_TRUE(s.applied());
  (game.manager->*s.set)(true);
  // The setting is on by default without a key, so a key here would mean that the setter had
  // stored an unchanged value.
  EXPECT_FALSE(PlayerPrefs::HasKey(s.key)) << "setting the current value writes nothing";
  (game.manager->*s.set)(false);
  EXPECT_EQ(PlayerPrefs::GetInt(s.key, -1), 0);
  EXPECT_FALSE(s.applied());
  (game.manager->*s.set)(true);
  EXPECT_TRUE(s.applied());
  // Written behind the manager's back: the getter has to reflect the store's present content, not
  // the last value passed to the setter.
  PlayerPrefs::SetInt(s.key, 2);
  EXPECT_FALSE((game.manager->*s.get)()) << "anything but 1 reads as off";
}

TEST_P(StoredSetting, AStoredOffIsAppliedAtTheFirstFrame) {
  const OnOffSetting& s = GetParam();
  GameFixture game(1, 0, false);
  // The store is opened by the fixture's constructor, so the value goes in after that and before
  // Build() wakes the manager.
  PlayerPrefs::SetInt(s.key, 0);
  game.Build();
  game.world.Step();
  EXPECT_FALSE(s.applied());
}

// The key doubles as the test name, which works because both keys consist of letters alone.
INSTANTIATE_TEST_SUITE_P(Keys, StoredSetting, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<OnOffSetting>& info) { return std::string(info.param.key); });

// Music in the menu only, a jingle on each finish screen, each sound once.
TEST(GameAudio, MenuMusicAndFinishJinglesFollowTheState) {
  GameFixture game(2);
  GameAudio* audio = GameAudio::Instance();
  ASSERT_NE(audio, nullptr) << "the game manager brings the game's sounds";
  std::vector<std::string> played;
  // Reports one-shot clips but not music: the list checked at the end holds the two jingles
  // although the menu music started twice.
  audio->OnSoundPlayed.Subscribe([&](const std::string& clip) { played.push_back(clip); });
  game.world.Step(2);
  EXPECT_EQ(audio->currentMusic(), "") << "no music while loading";
  game.manager->InitializeAfterLoading();
  EXPECT_EQ(audio->currentMusic(), GameAudio::MenuMusic);
  EXPECT_TRUE(World::Current().GetService<AudioSystem>().isMusicPlaying()) << "the dummy device plays it";
  game.manager->StartGameplay();
  EXPECT_EQ(audio->currentMusic(), "");
  EXPECT_FALSE(World::Current().GetService<AudioSystem>().isMusicPlaying());
  game.controller->currentLevel->FinishLevel(true);
  game.world.Step();
  game.manager->FullyFinishGameplay();
  EXPECT_EQ(audio->currentMusic(), GameAudio::MenuMusic);
  // Back in the menu, the next level needs these frames to be created before gameplay can start
  // again.
  game.world.Step(2);
  game.manager->StartGameplay();
  game.controller->currentLevel->FinishLevel(false);
  game.world.Step();
  EXPECT_EQ(played, (std::vector<std::string>{GameAudio::Success, GameAudio::Fail}));
  EXPECT_EQ(game.world.CountLogs(LogType::Error), 0);
}

TEST(GameAudio, AClipWithinItsMinimumIntervalIsSkipped) {
  GameFixture game(1);
  game.world.Step();
  int coins = 0;
  // The comparison yields 0 or 1, so other clips leave the count unchanged.
  GameAudio::Instance()->OnSoundPlayed.Subscribe([&](const std::string& clip) { coins += clip == GameAudio::Coin; });
  for (int frame = 0; frame < 30; ++frame) {  // 30 frames of 1/60 s: 0.5 s
    GameAudio::Play(GameAudio::Coin, 0.1f);
    game.world.Step();
  }
  // The first call plays at frame 0 and the next once 0.1 s has passed, six frames later: 0, 6,
  // 12, 18, 24. If rounding delays each by a frame, they fall at 0, 7, 14, 21, 28, which is still
  // five.
  EXPECT_EQ(coins, 5);
  GameAudio::Play(GameAudio::Coin);
  GameAudio::Play(GameAudio::Coin);
  EXPECT_EQ(coins, 7) << "without an interval every call plays";
}

TEST(GameManager, DebugPanelFreezesAndRestoresTimeScale) {
  GameFixture game(1);
  game.world.Step();
  // Neither 0 nor 1, so the test can tell a restored scale from one simply set to 1.
  Time::SetTimeScale(0.5f);
  DebugPanel::Current().Show();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  DebugPanel::Current().Hide();
  EXPECT_EQ(Time::timeScale(), 1.0f) << "any other scale is overwritten";
}

TEST(GameManager, FailedStoredFrameRateVerdictDisablesShadows) {
  for (auto [result, expectShadows] : {std::pair{DynamicSettings::TestResult::Failed, false},
                                        std::pair{DynamicSettings::TestResult::Passed, true}}) {
    QualitySettings::ResetToDefaults();
    GameFixture game(1);
    // The verdict and the minimum frame rate it was measured against are stored together, after
    // the fixture has opened the store and before the first step.
    DynamicSettings::SetSavedTestResult(result);
    DynamicSettings::SetSavedTestMinRequiredFPS(RemoteConfigs::PerformanceMinFPS);
    game.world.Step();
    game.manager->InitializeAfterLoading();
    EXPECT_EQ(QualitySettings::shadows() != ShadowQuality::Disable, expectShadows);
  }
  // Quality settings outlive the fixture, so shadows turned off here would carry over into later
  // tests.
  QualitySettings::ResetToDefaults();
}

}  // namespace
