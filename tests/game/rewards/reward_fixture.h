#pragma once
// Rewards in isolation: a world of physics-step frames (0.02 s) on an
// in-memory store, the physics layers by name, and a record of every
// Level::OnLevelFinished report.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "game/core/level.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/layer_names.h"
#include "platform/services/player_prefs.h"
#include "tests/support/test_world.h"

namespace rewards_test {

class RewardFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  RewardFixture() {
    engine::PlayerPrefs::OpenInMemory();
    engine::LayerNames::SetLookup([](std::string_view name) { return engine::PhysicsLayers::Find(name); });
    results = &world.Create("Results");
    Level::OnLevelFinished().Subscribe(*results, [this](bool success) { finished.push_back(success); });
  }
  ~RewardFixture() override {
    engine::Time::SetTimeScale(1.0f);
    engine::LayerNames::SetLookup(nullptr);
    engine::PlayerPrefs::Close();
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
  engine::GameObject* results = nullptr;
  std::vector<bool> finished;  // Level::OnLevelFinished, in order
};

}  // namespace rewards_test
