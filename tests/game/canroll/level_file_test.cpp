// The can roll levels shipped in assets/: each loads, and from every phase
// of the swing a perfect tap rolls the can onto the cash (won, 50 coins)
// while a poor one stops short on the cake (lost).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rewards/cash_reward.h"
#include "platform/core/log.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/layer_names.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/resources.h"
#include "tests/game/canroll/can_roll_fixture.h"

namespace canroll_test {
namespace {

const char* const kLevels[] = {"levels/can_01", "levels/can_02", "levels/can_03", "levels/can_04"};

class LevelFileTest : public CanRollTest {
 protected:
  LevelFileTest() {
    engine::LayerNames::SetLookup([](std::string_view name) { return engine::PhysicsLayers::Find(name); });
  }

  // The level files give the can its body and collider and the hand its IK
  // target in data; they load once the engine registers those fields.
  static bool EngineTypesInDataFiles() {
    const engine::TypeInfo* ik = engine::TypeRegistry::Find("BipedIK");
    return engine::TypeRegistry::Find("Rigidbody") && engine::TypeRegistry::Find("SphereCollider") &&
           engine::TypeRegistry::Find("BoxCollider") && ik && ik->FindField("rightHandEffector");
  }
  void SetUp() override {
    if (!EngineTypesInDataFiles())
      GTEST_SKIP() << "Rigidbody, SphereCollider, BoxCollider and BipedIK.rightHandEffector are not registered for data files";
  }
  ~LevelFileTest() override { engine::LayerNames::SetLookup(nullptr); }

  struct Outcome {
    bool finished = false;
    bool won = false;
    int coins = 0;
    float restZ = 0;  // where the can came to rest, world z
  };

  // Starts the level in a world stepping `frame` seconds per frame, throws
  // with `score` `tapAfter` seconds into the swing and plays until the
  // level ends.
  Outcome Play(const char* name, float frame, float score, float tapAfter) {
    ResetWorld(frame);
    engine::GameObject* level = engine::Resources::Load<engine::GameObject>(name);
    EXPECT_NE(level, nullptr) << name;
    Outcome out;
    if (!level) return out;
    CreateGame({level});
    CashReward::createCoin.Subscribe(*controller, [&out](int coins) { out.coins += coins; });
    manager->StartGameplay();
    world().Step(static_cast<int>(tapAfter / frame + 0.5f));
    hand().ThrowCan(score);
    bool rested = false;
    StepUntil(
        [&] {
          if (!rested && hand().IsReleased() && !canController().checkSpeed) {
            rested = true;
            out.restZ = can().transform().position().z;
          }
          return !results.empty();
        },
        30.0f);
    out.finished = !results.empty();
    out.won = out.finished && results.front();
    // The whole show, the cake's slow motion and the cash's coins included,
    // runs without a complaint.
    for (const testing_support::LogLine& line : world().logs())
      EXPECT_TRUE(line.type != engine::LogType::Error && line.type != engine::LogType::Warning) << line.text;
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    return out;
  }
};

TEST_F(LevelFileTest, LevelListEntriesNameTheTemplates) {
  const struct {
    const char* data;
    int id;
  } entries[] = {{"levels/level_30", 30}, {"levels/level_31", 31}, {"levels/level_32", 32}, {"levels/level_33", 33}};
  for (const auto& e : entries) {
    LevelData* data = engine::Resources::Load<LevelData>(e.data);
    ASSERT_NE(data, nullptr) << e.data;
    EXPECT_EQ(data->levelID, e.id);
    ASSERT_TRUE(data->level) << e.data;
    const Level* level = data->level->GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelType, Level::LevelType::CanRoll);
    // The panel finds the hand through the level, as a data file sets it.
    EXPECT_NE(HandController::FromLevel(*level), nullptr) << e.data;
  }
}

TEST_F(LevelFileTest, APerfectTapWinsTheCashAndAPoorOneStopsShortOnTheCake) {
  // The game's headless frame time and one physics step per frame; taps
  // spread over more than a full swing.
  for (const char* name : kLevels)
    for (float frame : {1.0f / 60.0f, kFrame})
      for (float tapAfter : {0.3f, 0.65f, 1.0f, 1.35f}) {
        SCOPED_TRACE(std::string(name) + " frame " + std::to_string(frame) + " tap after " + std::to_string(tapAfter));
        const Outcome perfect = Play(name, frame, 1.0f, tapAfter);
        EXPECT_TRUE(perfect.finished);
        EXPECT_TRUE(perfect.won);
        EXPECT_EQ(perfect.coins, 50);
        const Outcome poor = Play(name, frame, 0.5f, tapAfter);
        EXPECT_TRUE(poor.finished);
        EXPECT_FALSE(poor.won);
        EXPECT_EQ(poor.coins, 0);
        EXPECT_LT(poor.restZ, perfect.restZ);
      }
}

TEST_F(LevelFileTest, TheCakeShowPlaysTheFaceClipOnTheFaceBuiltAtWaking) {
  // The face clip grows Face/Smear, which the thrower's face builds when it
  // wakes: bound any earlier, the clip finds no smear and the cake never
  // shows on the face.
  for (const char* name : kLevels) {
    SCOPED_TRACE(name);
    const Outcome lost = Play(name, kFrame, 0.5f, 0.65f);
    ASSERT_TRUE(lost.finished);
    ASSERT_FALSE(lost.won);
    engine::Transform* smear = hand().transform().Find(
        std::string(engine::HumanoidBonePath(engine::HumanoidBone::Head)) + "/Face/Smear");
    ASSERT_NE(smear, nullptr);
    // Built at scale 0; the clip ends with it at full size.
    EXPECT_NEAR(smear->localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(smear->localScale().y, 1.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace canroll_test
