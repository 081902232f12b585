#pragma once
// A can roll level in miniature, built from code: a hand rig holding a can
// over a ground, a reward that catches the probe wherever the can stops,
// and the game around it (game manager, gameplay controller, in-memory
// store, recording haptics). The world steps one physics step per frame.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/canroll/can_controller.h"
#include "game/canroll/hand_controller.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "game/core/level_data.h"
#include "game/rewards/reward.h"
#include "platform/anim/biped_ik.h"
#include "platform/anim/humanoid_rig.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/haptics.h"
#include "platform/services/player_prefs.h"
#include "platform/services/recording_haptics.h"
#include "tests/support/test_world.h"

namespace canroll_test {

// A reward that counts how often it is given.
class CountingReward : public Reward {
 public:
  void GiveReward() override { ++given; }
  int given = 0;
};

class CanRollTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;  // seconds per frame by default: one physics step per frame

  CanRollTest() {
    engine::PlayerPrefs::OpenInMemory();
    ResetWorld();
  }
  ~CanRollTest() override {
    engine::Time::SetTimeScale(1.0f);
    _world.reset();
    engine::PlayerPrefs::Close();
  }

  // A fresh engine world stepping `frame` seconds per frame (the store is
  // kept): for tables whose cases each need a level of their own.
  void ResetWorld(float frame = kFrame) {
    controller = nullptr;
    manager = nullptr;
    results.clear();
    _world.reset();
    _world = std::make_unique<testing_support::TestWorld>(frame);
    haptics = &engine::Haptics::Current().UseBackend<engine::RecordingHaptics>();
  }
  testing_support::TestWorld& world() { return *_world; }

  // The level template: its root carries the Level and refers to the hand.
  engine::GameObject& LevelTemplate() {
    using namespace engine;
    auto root = GameObject::CreateDetached("Level");
    Level& level = root->AddComponent<Level>();
    level.levelType = Level::LevelType::CanRoll;

    GameObject& ground = GameObject::Create("Ground", &root->transform());
    ground.SetTag("Ground");
    ground.transform().SetLocalPosition({0, -0.5f, 10});
    ground.AddComponent<BoxCollider>().size = {20, 1, 60};

    GameObject& catcher = GameObject::Create("Catcher", &root->transform());
    catcher.SetLayer(PhysicsLayers::Find("Reward"));
    catcher.transform().SetLocalPosition({0, -5, 10});
    catcher.AddComponent<BoxCollider>().size = {100, 1, 100};
    catcher.AddComponent<CountingReward>();

    GameObject& rig = GameObject::Create("Hand", &root->transform());
    HumanoidRigOptions options;
    options.visuals = false;
    HumanoidRig bones = BuildHumanoidRig(rig, options);
    Transform& hand = *bones.bone(HumanoidBone::RightHand);
    GameObject& target = GameObject::Create("HandTarget", &rig.transform());
    target.transform().SetLocalPosition({0.35f, 1.0f, 0.1f});
    GameObject& swingEnd = GameObject::Create("SwingEnd", &rig.transform());
    swingEnd.transform().SetLocalPosition({0.35f, 1.25f, 0.2f});
    swingEnd.transform().SetLocalEulerAngles({-20, 0, 0});

    BipedIK& ik = rig.AddComponent<BipedIK>();
    ik.references = bones.ToBipedReferences();
    ik.rightHandEffector.target = Ref<Transform>(target.transform());
    ik.rightHandEffector.positionWeight = 1;

    GameObject& can = GameObject::Create("Can", &hand);
    can.transform().SetLocalPosition({0, -0.12f, 0.05f});
    can.transform().SetLocalEulerAngles({0, 0, 90});  // lying: rolls along z
    Rigidbody& body = can.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.mass = 0.35f;
    CylinderCollider& shape = can.AddComponent<CylinderCollider>();
    shape.radius = 0.05f;
    shape.height = 0.14f;
    can.AddComponent<CanController>();

    HandController& controller = rig.AddComponent<HandController>();
    controller.rightHandIKTransform = Ref<Transform>(target.transform());
    controller.rightHandIKTargetTransform = Ref<Transform>(swingEnd.transform());
    controller.can = Ref<Transform>(can.transform());
    controller.releaseVelocity = {0, 1.5f, 4.0f};
    controller.releaseTorque = {0.02f, 0, 0};
    controller.releaseForce = {0, 0, 5.0f};
    controller.loopDuration = 0.5f;
    level.handController = Ref<Component>(&controller);

    _templates.push_back(std::move(root));
    return *_templates.back();
  }

  // The game with `levels` as its list; the first level exists on return.
  void CreateGame(std::vector<engine::GameObject*> levels) {
    engine::GameObject& game = world().Create("Game");
    game.SetActive(false);
    controller = &game.AddComponent<GameplayController>();
    for (std::size_t i = 0; i < levels.size(); ++i) {
      auto data = std::make_unique<LevelData>();
      data->levelID = 30 + static_cast<int>(i);
      data->level = engine::Ref<engine::GameObject>(levels[i]);
      controller->levels.emplace_back(data.get());
      _levelData.push_back(std::move(data));
    }
    manager = &game.AddComponent<GameManager>();
    manager->gameplayController = engine::Ref<GameplayController>(controller);
    game.SetActive(true);
    controller->OnGameplayFinished.Subscribe([this](bool success) { results.push_back(success); });
    world().Step(2);
  }

  Level* level() const { return controller->currentLevel.Get(); }
  engine::GameObject& LevelObject(const char* path) const {
    engine::Transform* t = level()->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  HandController& hand() const { return *HandController::FromLevel(*level()); }
  engine::GameObject& can() const { return hand().can->gameObject(); }
  engine::Rigidbody& canBody() const { return *can().GetComponent<engine::Rigidbody>(); }
  CanController& canController() const { return *can().GetComponent<CanController>(); }
  CountingReward& catcher() const { return *LevelObject("Catcher").GetComponent<CountingReward>(); }

  // Steps until `done` holds or `seconds` have passed; true when it held.
  template <class F>
  bool StepUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / world().delta); ++i) {
      if (done()) return true;
      world().Step();
    }
    return done();
  }

  engine::RecordingHaptics* haptics = nullptr;
  GameplayController* controller = nullptr;
  GameManager* manager = nullptr;
  std::vector<bool> results;

 private:
  std::unique_ptr<testing_support::TestWorld> _world;
  std::vector<std::unique_ptr<LevelData>> _levelData;
  std::vector<std::unique_ptr<engine::GameObject>> _templates;
};

}  // namespace canroll_test
