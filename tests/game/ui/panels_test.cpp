/*
 * Steps real UI components through simulated time to check the loading wait, the settings toggles
 * and the emoji loop of a finish panel. Each test builds the game core first and then a UI root
 * that stays inactive until its components and references are in place, so that start-up code
 * finds them set. The loading tests watch the game state change, while the popup test compares the
 * toggle, the stored setting and its effect. Time scale and stored settings are global, so their
 * order relative to the steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_audio.h"
#include "game/ui/finish_fail_panel.h"
#include "game/ui/finish_success_panel.h"
#include "game/ui/loading_panel.h"
#include "game/ui/settings_popup.h"
#include "game/ui/ui_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "tests/game/core/game_fixture.h"

using namespace engine;

namespace {

// The RectTransform and CanvasGroup go on before T, so they are already there when T is added. The
// scene owns the result.
template <class T>
T& Panel(GameObject& parent, const char* name) {
  GameObject& o = GameObject::Create(name, &parent.transform());
  o.AddComponent<RectTransform>();
  o.AddComponent<CanvasGroup>();
  return o.AddComponent<T>();
}

// The game core plus a UI manager with its five panels, as the game scene has them.
struct UiFixture {
  explicit UiFixture(float remoteFetchDelay) : game(2, 0, false) {
    game.Build();
    // Set before the UI is activated, so the loading wait runs against this delay from its start.
    Quorvel::MarketingSDK::Core::MarketingSDK::RemoteConfig()->InitializeDelay = remoteFetchDelay;
    GameObject& ui = game.world.Create("UI");
    ui.SetActive(false);
    loading = &Panel<LoadingPanel>(ui, "Loading");
    menu = &Panel<UIPanel>(ui, "Menu");
    auto& manager = ui.AddComponent<UIManager>();
    manager.gameManager = Ref<GameManager>(game.manager);
    manager.loadingPanel = Ref<LoadingPanel>(loading);
    manager.menuPanel = Ref<UIPanel>(menu);
    manager.gameplayPanel = Ref<UIPanel>(Panel<UIPanel>(ui, "Gameplay"));
    manager.finishSuccessPanel = Ref<UIPanel>(Panel<UIPanel>(ui, "Success"));
    manager.finishFailPanel = Ref<UIPanel>(Panel<UIPanel>(ui, "Fail"));
    ui.SetActive(true);
  }
  // Holds the world in which the panels live, so the two pointers below are valid only as long as
  // this member.
  GameFixture game;
  LoadingPanel* loading = nullptr;
  UIPanel* menu = nullptr;
};

struct LoadingCase {
  float remoteFetchDelay;  // seconds until remote values arrive
  float menuAfter;         // seconds until the menu shows
  // How many OnLoadingFinished reports are expected to carry true.
  int extensions;
};

class LoadingFlow : public ::testing::TestWithParam<LoadingCase> {};

// The wait is checked in blocks of 3 s. Values arriving at 4 s miss the first block, so the menu
// comes at 6 s and not at 4 s; values due at 100 s also give 6 s, because the wait is extended
// once at most.
TEST_P(LoadingFlow, EndsOnceRemoteValuesAreThereOrAfterOneExtension) {
  const LoadingCase c = GetParam();
  UiFixture f(c.remoteFetchDelay);
  int extended = 0;
  f.loading->OnLoadingFinished.Subscribe([&](bool ext) { extended += ext; });
  // Brackets the change to within 0.1 s on either side: for a menu at 3 s, still Loading at 2.9 s
  // and Menu at 3.1 s.
  f.game.world.StepSeconds(c.menuAfter - 0.1f);
  EXPECT_EQ(f.game.manager->CurrentGameState(), GameState::Loading);
  f.game.world.StepSeconds(0.2f);
  EXPECT_EQ(f.game.manager->CurrentGameState(), GameState::Menu);
  EXPECT_TRUE(f.menu->IsShown());
  EXPECT_FALSE(f.loading->IsShown());
  // Longer than another 3 s block, so a second extension or a repeated report would still be
  // counted.
  f.game.world.StepSeconds(4.0f);
  EXPECT_EQ(extended, c.extensions);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingFlow,
                         ::testing::Values(LoadingCase{1.0f, 3.0f, 0},     // fetched before the first wait ends
                                           LoadingCase{4.0f, 6.0f, 1},     // fetched during the extension
                                           LoadingCase{100.0f, 6.0f, 1}));  // never fetched: one extension only

// TEST derives from plain ::testing::Test and not from the class LoadingFlow, so this case has no
// parameter.
TEST(LoadingFlow, TimeScaleZeroHoldsTheWait) {
  UiFixture f(1.0f);
  f.game.world.Step();
  Time::SetTimeScale(0);
  // Well past the 3 s wait: one that ran on unscaled time would have ended here.
  f.game.world.StepSeconds(5.0f);
  EXPECT_EQ(f.game.manager->CurrentGameState(), GameState::Loading);
  Time::SetTimeScale(1);
  f.game.world.StepSeconds(3.1f);
  EXPECT_EQ(f.game.manager->CurrentGameState(), GameState::Menu);
}

// The popup's two toggles: which one, its stored key and what it switches.
struct PopupToggle {
  const char* key;
  // A pointer to member lets one test body drive either toggle; `applied` reads back the effect,
  // and its lambdas must capture nothing to convert to a function pointer.
  Ref<Toggle> SettingsPopup::*toggle;
  bool (*applied)();
};

class SettingsPopupToggle : public ::testing::TestWithParam<PopupToggle> {};

TEST_P(SettingsPopupToggle, ShowMirrorsTheSettingWithoutWritingAndChangesWriteWhileShown) {
  const PopupToggle& p = GetParam();
  GameFixture game(1);
  game.world.Step();
  GameObject& root = game.world.Create("Popup");
  root.SetActive(false);
  root.AddComponent<RectTransform>();
  root.AddComponent<CanvasGroup>();
  GameObject& toggleObject = GameObject::Create("Toggle", &root.transform());
  toggleObject.AddComponent<RectTransform>();
  Toggle& toggle = toggleObject.AddComponent<Toggle>();
  // Starts on while the stored value will be 0, so Show has a real difference to correct.
  toggle.SetIsOnWithoutNotify(true);
  SettingsPopup& popup = root.AddComponent<SettingsPopup>();
  popup.*p.toggle = Ref<Toggle>(toggle);
  root.SetActive(true);
  std::vector<std::string> played;
  GameAudio::Instance()->OnSoundPlayed.Subscribe([&](const std::string& clip) { played.push_back(clip); });

  PlayerPrefs::SetInt(p.key, 0);
  popup.Show();
  EXPECT_FALSE(toggle.isOn()) << "the toggle follows the stored setting";
  EXPECT_EQ(PlayerPrefs::GetInt(p.key, -1), 0);
  // Shows an already shown popup. Had this hooked up the toggle a second time, the single tap
  // expected below would be two.
  popup.Show();
  EXPECT_FALSE(toggle.isOn());
  EXPECT_TRUE(played.empty()) << "bringing the toggle in line is no tap";
  toggle.SetIsOn(true);
  EXPECT_EQ(PlayerPrefs::GetInt(p.key, -1), 1) << "written at once while shown";
  EXPECT_TRUE(p.applied());
  EXPECT_EQ(played, std::vector<std::string>{GameAudio::Tap});
  toggle.SetIsOn(false);
  EXPECT_FALSE(p.applied());
  popup.Hide();
  // The stored value is 0 from the change before hiding, so a write made while hidden would turn
  // it into 1.
  toggle.SetIsOn(true);
  EXPECT_EQ(PlayerPrefs::GetInt(p.key, -1), 0) << "ignored while hidden";
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, SettingsPopupToggle,
    ::testing::Values(PopupToggle{"IsVibrationEnabled", &SettingsPopup::vibrationToggle,
                                  [] { return Haptics::Current().isActive(); }},
                      PopupToggle{"IsSoundEnabled", &SettingsPopup::soundToggle,
                                  [] { return World::Current().GetService<AudioSystem>().masterVolume() == 1.0f; }}),
    [](const ::testing::TestParamInfo<PopupToggle>& info) { return std::string(info.param.key); });

TEST(FinishPanel, HidingMidLoopPutsTheEmojiBack) {
  GameFixture game(1);
  GameObject& root = game.world.Create("Success");
  root.SetActive(false);
  root.AddComponent<RectTransform>();
  root.AddComponent<CanvasGroup>();
  GameObject& emoji = GameObject::Create("Emoji", &root.transform());
  emoji.AddComponent<RectTransform>();
  // A start away from zero separates returning to the remembered place from a plain reset to the
  // origin.
  emoji.transform().SetLocalPosition({0, 60, 0});
  UIImage& image = emoji.AddComponent<UIImage>();
  auto& panel = root.AddComponent<FinishFailPanel>();
  panel.emojiImage = Ref<UIImage>(image);
  root.SetActive(true);
  game.world.Step();

  panel.ShowPanel();
  game.world.StepSeconds(1.0f);
  EXPECT_GT(emoji.transform().localPosition().y, 70.0f) << "the loop moves the emoji up";
  panel.HidePanel();
  // Time goes on after hiding, so a loop that was still running would move the emoji away again.
  game.world.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(emoji.transform().localPosition().y, 60.0f);
  EXPECT_EQ(emoji.transform().localScale(), Vector3(1));
  // Shown again, the loop starts afresh from the remembered place.
  panel.ShowPanel();
  // Had the panel taken the mid-loop height as its new start, a full loop would end there instead
  // of near 60. The tolerance of 1 covers steps that do not land exactly on the loop's end.
  game.world.StepSeconds(3.0f);
  EXPECT_NEAR(emoji.transform().localPosition().y, 60.0f, 1.0f) << "one 3 s loop ends where it began";
}

}  // namespace
