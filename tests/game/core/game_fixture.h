/*
 * Sets up what the game core tests share. The constructor opens the store, installs the recording
 * haptics backend and makes detached level templates with data entries pointing at them; Build()
 * then wires controller, settings and manager together and wakes them. A test that must change the
 * store, an entry or a template before the scene wakes passes `build` = false and calls Build()
 * itself. After that the test drives time through `world` and reads results through the raw
 * pointers, which stay null until Build() has run.
 */
#pragma once
// A game scene in miniature: a game manager, a gameplay controller with a
// list of placeholder levels, a frame-rate test and the SDK facade, on an
// in-memory store with recording haptics.

#include <memory>
#include <vector>

#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "game/core/level_data.h"
#include "libs/generic_utilities/dynamic_settings.h"
#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/services/haptics.h"
#include "platform/services/player_prefs.h"
#include "platform/services/recording_haptics.h"
#include "platform/core/time.h"
#include "tests/support/test_world.h"

class GameFixture {
 public:
  // `storedLevel` > 0 writes "Level" before the scene wakes.
  explicit GameFixture(int levelCount, int storedLevel = 0, bool build = true) {
    engine::PlayerPrefs::OpenInMemory();
    if (storedLevel > 0) engine::PlayerPrefs::SetInt("Level", storedLevel);
    haptics = &engine::Haptics::Current().UseBackend<engine::RecordingHaptics>();
    // Entry i has ID 100 + i and a template named "Level<i>", so ID 102 belongs to index 2; tests
    // rely on both patterns.
    for (int i = 0; i < levelCount; ++i) {
      auto tpl = engine::GameObject::CreateDetached("Level" + std::to_string(i));
      tpl->AddComponent<Level>().levelType = static_cast<Level::LevelType>(i % 3);
      auto data = std::make_unique<LevelData>();
      data->levelID = 100 + i;
      data->level = engine::Ref<engine::GameObject>(*tpl);
      templates.push_back(std::move(tpl));
      entries.push_back(std::move(data));
    }
    if (build) Build();
  }

  void Build() {
    // Built inactive and woken together, as a loaded scene is.
    engine::GameObject& root = world.Create("Game");
    // Waking must wait until the manager's references and the controller's level list are set
    // below.
    root.SetActive(false);
    engine::GameObject& sdkObject = world.Create("MarketingSDK");
    sdkObject.AddComponent<Quorvel::MarketingSDK::Core::MarketingSDK>();
    controller = &engine::GameObject::Create("GameplayController", &root.transform()).AddComponent<GameplayController>();
    for (auto& e : entries) controller->levels.emplace_back(*e);
    dynamicSettings = &engine::GameObject::Create("DynamicSettings", &root.transform())
                           .AddComponent<Quorvel::Utility::GenericUtilities::DynamicSettings>();
    manager = &root.AddComponent<GameManager>();
    manager->gameplayController = engine::Ref<GameplayController>(controller);
    manager->dynamicSettings = engine::Ref<Quorvel::Utility::GenericUtilities::DynamicSettings>(dynamicSettings);
    root.SetActive(true);
  }

  ~GameFixture() { engine::PlayerPrefs::Close(); }

  // Reads the index back from the instance's name by skipping the five letters of "Level"; -1
  // means there is no current level.
  int CurrentLevelIndexOfInstance() const {
    Level* level = controller->currentLevel.Get();
    return level ? std::stoi(level->gameObject().name().substr(5)) : -1;
  }

  // Declared first, so it exists before the constructor body creates objects and is destroyed
  // after the entries and templates.
  testing_support::TestWorld world;
  std::vector<std::unique_ptr<engine::GameObject>> templates;
  std::vector<std::unique_ptr<LevelData>> entries;
  engine::RecordingHaptics* haptics = nullptr;
  GameplayController* controller = nullptr;
  GameManager* manager = nullptr;
  Quorvel::Utility::GenericUtilities::DynamicSettings* dynamicSettings = nullptr;
};
