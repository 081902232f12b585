#include <gtest/gtest.h>

#include "game/core/remote_configs.h"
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
  bool startedInMenu = false;
  game.controller->OnGameplayStarted.Subscribe(
      [&] { startedInMenu = game.manager->CurrentGameState() == GameState::Menu; });
  game.manager->StartGameplay();
  EXPECT_TRUE(startedInMenu) << "level subscribers run before the state changes";
  game.controller->currentLevel->FinishLevel(false);
  game.world.Step();
  EXPECT_EQ(game.manager->CurrentGameState(), GameState::FinishFail);
  game.manager->FullyFinishGameplay();
  EXPECT_EQ(game.manager->CurrentGameState(), GameState::Menu);
  using S = GameState;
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
  game.controller->OnGameplayStarted.Subscribe([&] { started = true; });
  game.manager->StartGameplay();
  EXPECT_EQ(game.manager->CurrentGameState(), GameState::Menu);
  EXPECT_FALSE(started);
  EXPECT_FALSE(game.controller->IsActive());
  EXPECT_EQ(game.world.CountLogs("no level is ready to play"), 1);
}

TEST(GameManager, VibrationDefaultsOnAndWritesOnlyChanges) {
  GameFixture game(1);
  game.world.Step();
  EXPECT_TRUE(game.manager->IsVibrationEnabled());
  EXPECT_TRUE(Haptics::Current().isActive());
  game.manager->SetIsVibrationEnabled(true);
  EXPECT_FALSE(PlayerPrefs::HasKey("IsVibrationEnabled")) << "setting the current value writes nothing";
  game.manager->SetIsVibrationEnabled(false);
  EXPECT_EQ(PlayerPrefs::GetInt("IsVibrationEnabled", -1), 0);
  EXPECT_FALSE(Haptics::Current().isActive());
  PlayerPrefs::SetInt("IsVibrationEnabled", 2);
  EXPECT_FALSE(game.manager->IsVibrationEnabled()) << "anything but 1 reads as off";
}

TEST(GameManager, DebugPanelFreezesAndRestoresTimeScale) {
  GameFixture game(1);
  game.world.Step();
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
    DynamicSettings::SetSavedTestResult(result);
    DynamicSettings::SetSavedTestMinRequiredFPS(RemoteConfigs::PerformanceMinFPS);
    game.world.Step();
    game.manager->InitializeAfterLoading();
    EXPECT_EQ(QualitySettings::shadows() != ShadowQuality::Disable, expectShadows);
  }
  QualitySettings::ResetToDefaults();
}

}  // namespace
