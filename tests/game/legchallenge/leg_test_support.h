#pragma once
// A leg challenge in miniature for tests: the game manager with its gameplay
// controller on an in-memory store, and a leg level built from code (a
// character from LegCharacter over one stair with a recording reward on it)
// or loaded from the level files. Frames last one physics step (0.02 s), so
// every frame advances the step routine exactly once at time scale 1.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "game/core/level_data.h"
#include "game/legchallenge/leg_character.h"
#include "game/legchallenge/leg_ik_controller.h"
#include "game/rewards/reward.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/layer_names.h"
#include "platform/services/player_prefs.h"
#include "tests/support/test_world.h"

namespace leg_test {

// A reward that records when it was given, in real time.
class RecordingReward : public Reward {
 public:
  void GiveReward() override { givenAt.push_back(engine::Time::unscaledTime()); }
  std::vector<float> givenAt;
};

// Where the code-built level puts things (metres, the character at the origin facing +z).
struct LegLayout {
  engine::Vector3 footTarget{-0.1f, 0.45f, 0.25f};  // the swing's near end
  engine::Vector3 swingEnd{-0.1f, 0.47f, 0.35f};    // the swing's far end
  float stairTop = 0.12f;                           // the stair spans z 0.15..0.45
  float stairNear = 0.15f, stairFar = 0.45f;
  float loopDuration = 0.5f;
  float rotationSpeed = 0.5f;
  float moveSpeed = 0.01f;
  bool reward = true;  // a RecordingReward on the stair's tread
};

class LegTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  LegTest() {
    engine::PlayerPrefs::OpenInMemory();
    engine::LayerNames::SetLookup([](std::string_view name) { return engine::PhysicsLayers::Find(name); });
    input = &world.world().GetService<engine::InputSystem>();
    results = &world.Create("Results");
    Level::OnLevelFinished().Subscribe(*results, [this](bool success) { finished.push_back(success); });
  }
  ~LegTest() override {
    engine::Time::SetTimeScale(1.0f);
    engine::LayerNames::SetLookup(nullptr);
    engine::PlayerPrefs::Close();
  }

  // The game manager and its controller with `level` as the only entry;
  // steps until the level instance exists and has run its first frame.
  void CreateGame(engine::GameObject& levelTemplate) {
    engine::GameObject& game = world.Create("Game");
    game.SetActive(false);
    controller = &game.AddComponent<GameplayController>();
    _levelData = std::make_unique<LevelData>();
    _levelData->levelID = 20;
    _levelData->level = engine::Ref<engine::GameObject>(levelTemplate);
    controller->levels.emplace_back(_levelData.get());
    manager = &game.AddComponent<GameManager>();
    manager->gameplayController = engine::Ref<GameplayController>(controller);
    game.SetActive(true);
    for (int i = 0; i < 10 && !controller->currentLevel; ++i) world.Step();
    ASSERT_TRUE(controller->currentLevel) << "the level was not created";
    world.Step(3);  // Start, and the IK has put the foot on its target
  }

  // A leg level template built from code, the layout's way.
  engine::GameObject& LegLevelTemplate(const LegLayout& layout = {}) {
    using namespace engine;
    auto root = GameObject::CreateDetached("Level");
    root->AddComponent<Level>().levelType = Level::LevelType::LegChallenge;

    GameObject& stair = GameObject::Create("Stair", &root->transform());
    stair.SetTag("Stairs");
    stair.SetLayer(PhysicsLayers::Find("Stairs"));
    const float depth = layout.stairFar - layout.stairNear;
    stair.transform().SetLocalPosition({0, layout.stairTop - 0.5f, layout.stairNear + depth / 2});
    stair.AddComponent<BoxCollider>().size = {1.5f, 1.0f, depth};

    if (layout.reward) {
      GameObject& zone = GameObject::Create("Prize", &root->transform());
      zone.SetLayer(PhysicsLayers::Find("Reward"));
      zone.transform().SetLocalPosition({0, layout.stairTop + 0.01f, layout.stairNear + depth / 2});
      zone.AddComponent<BoxCollider>().size = {0.6f, 0.02f, depth};
      zone.AddComponent<RecordingReward>();
    }

    GameObject& target = GameObject::Create("FootTarget", &root->transform());
    target.transform().SetLocalPosition(layout.footTarget);
    GameObject& end = GameObject::Create("SwingEnd", &root->transform());
    end.transform().SetLocalPosition(layout.swingEnd);

    GameObject& character = GameObject::Create("Character", &root->transform());
    character.AddComponent<LegCharacter>();
    character.AddComponent<Animator>();
    LegIKController& legs = character.AddComponent<LegIKController>();
    legs.leftIKTransform = Ref<Transform>(target.transform());
    legs.leftIkTargetPositionTransform = Ref<Transform>(end.transform());
    legs.loopDuration = layout.loopDuration;
    legs.rotationSpeed = layout.rotationSpeed;
    legs.moveSpeed = layout.moveSpeed;
    _templates.push_back(std::move(root));
    return *_templates.back();
  }

  Level& level() const { return *controller->currentLevel.Get(); }
  LegIKController& legs() const { return *level().gameObject().GetComponentInChildren<LegIKController>(); }
  engine::Transform& footTarget() const { return *legs().leftIKTransform.Get(); }
  RecordingReward* prize() const { return level().gameObject().GetComponentInChildren<RecordingReward>(); }

  // A press of the primary button seen by the next frame's Update; released a frame later.
  void Tap() {
    input->QueueMouseButton(engine::MouseButton::Primary, true, {20, 20});
    world.Step();
    input->QueueMouseButton(engine::MouseButton::Primary, false, {20, 20});
  }

  // Steps until `done` holds or `seconds` of real time have passed; true when it held.
  template <class F>
  bool StepUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      world.Step();
    }
    return done();
  }

  testing_support::TestWorld world{kFrame};
  engine::InputSystem* input = nullptr;
  engine::GameObject* results = nullptr;
  GameplayController* controller = nullptr;
  GameManager* manager = nullptr;
  std::vector<bool> finished;  // Level::OnLevelFinished, in order

 private:
  std::unique_ptr<LevelData> _levelData;
  std::vector<std::unique_ptr<engine::GameObject>> _templates;
};

}  // namespace leg_test
