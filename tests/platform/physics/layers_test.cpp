// Layer names from the settings asset, name lookups and masks.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_layers.h"
#include "tests/support/test_world.h"

namespace {

using engine::LayerMask;
using engine::PhysicsLayers;

// Checks that layer names read from JSON map to layer numbers and back, that masks are built from
// names, and that refused input leaves the current names in place. The name table is reached
// through static calls and outlives a test, so the fixture reloads the default file after every
// test and asserts that the reload worked. The test world counts log messages, which is how the
// tests tell why a load was refused.
class LayersTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(PhysicsLayers::Load(PhysicsLayers::DefaultPath())); }
  testing_support::TestWorld tw;
};

TEST_F(LayersTest, ShippedAssetNamesTheGameLayers) {
  ASSERT_TRUE(PhysicsLayers::Load(PhysicsLayers::DefaultPath()));
  EXPECT_EQ(PhysicsLayers::names(), PhysicsLayers::Defaults()) << "the built-in fallback matches the asset";
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), PhysicsLayers::kIgnoreRaycast);
  for (const char* name : {"Stairs", "Reward", "Player", "Ground"}) {
    const int layer = LayerMask::NameToLayer(name);
    // The bound also rules out -1, the result for an unknown name, before the number is turned
    // back into a name.
    ASSERT_GE(layer, 8) << name;
    EXPECT_EQ(LayerMask::LayerToName(layer), name);
  }
  EXPECT_EQ(LayerMask::NameToLayer("stairs"), -1) << "names are case-sensitive";
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  // An unnamed slot and numbers outside 0 to 31 give the same empty string, so the result alone
  // does not tell them apart.
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST_F(LayersTest, MasksByName) {
  const int stairs = LayerMask::NameToLayer("Stairs"), reward = LayerMask::NameToLayer("Reward");
  // Layer n contributes bit n: Stairs on layer 8 gives 1 << 8 = 256.
  EXPECT_EQ(LayerMask::GetMask({"Stairs", "Reward"}), (1 << stairs) | (1 << reward));
  EXPECT_EQ(LayerMask::GetMask({}), 0);
  // Checked before the unknown name below, whose lookup adds a log message.
  EXPECT_EQ(tw.CountLogs(engine::LogType::Error), 0);
  // An unknown name is reported and skipped; the known ones still make it into the mask.
  EXPECT_EQ(LayerMask::GetMask({"Stairs", "Nope"}), 1 << stairs);
  EXPECT_EQ(tw.CountLogs("no layer is named \"Nope\""), 1);
  LayerMask mask = LayerMask::GetMask({"Reward"});
  EXPECT_TRUE(mask.Contains(reward));
  EXPECT_FALSE(mask.Contains(stairs));
  EXPECT_FALSE(mask.Contains(40));
}

TEST_F(LayersTest, DamagedFilesAreRefusedAndTheNamesStay) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"{\"layers\": [", "not valid JSON"},
      {"[\"Default\"]", "expected an object"},
      {"{\"names\": []}", "expected an object"},
      {"{\"layers\": \"Default\"}", "not an array"},
      {"{\"layers\": [\"Default\", \"TransparentFX\", \"Ignore Raycast\", \"\", \"Water\", \"UI\", 7]}",
       "layer 6 is not a string"},
      {"{\"layers\": [\"Default\", \"TransparentFX\", \"Walls\"]}", "layer 2 is built in"},
      {"{\"layers\": [\"Default\", \"TransparentFX\", \"Ignore Raycast\", \"\", \"Water\", \"UI\", \"A\", \"A\"]}",
       "layer 7 repeats the name \"A\" of layer 6"},
  };
  for (const Case& c : cases) {
    // Clearing first makes the exact counts below belong to this case alone.
    tw.ClearLogs();
    EXPECT_FALSE(PhysicsLayers::LoadFromText(c.text, "bad.json")) << c.text;
    EXPECT_EQ(tw.CountLogs(engine::LogType::Error), 1) << c.text;
    EXPECT_EQ(tw.CountLogs("'bad.json'"), 1) << c.text;
    EXPECT_EQ(tw.CountLogs(c.message), 1) << c.text;
    // Some cases begin with valid names, so this shows that a refused list is not applied in part.
    EXPECT_EQ(LayerMask::NameToLayer("Stairs"), 8) << c.text;
  }
  // One entry more than the 32 layers. Empty names may repeat, as the next test's list shows, so
  // it is the count that is refused.
  std::string tooMany = "{\"layers\": [";
  for (int i = 0; i < 33; ++i) tooMany += std::string(i ? "," : "") + "\"\"";
  EXPECT_FALSE(PhysicsLayers::LoadFromText(tooMany + "]}", "big.json"));
  EXPECT_EQ(tw.CountLogs("33 entries"), 1);
  EXPECT_FALSE(PhysicsLayers::Load("/nonexistent/physics_layers.json"));
  EXPECT_EQ(tw.CountLogs("/nonexistent/physics_layers.json"), 1);
}

TEST_F(LayersTest, ProjectNamesReplaceTheDefaults) {
  ASSERT_TRUE(PhysicsLayers::LoadFromText(
      "{\"layers\": [\"Default\", \"TransparentFX\", \"Ignore Raycast\", \"\", \"Water\", \"UI\", \"\", \"\", "
      "\"Cans\"]}",
      "custom.json"));
  EXPECT_EQ(LayerMask::NameToLayer("Cans"), 8);
  // Loading replaces the whole table instead of merging, so names from the earlier file are gone.
  EXPECT_EQ(LayerMask::NameToLayer("Stairs"), -1);
  EXPECT_EQ(LayerMask::LayerToName(31), "");
}

}  // namespace

#include "platform/physics/capsule_collider.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/reflect/type_registry.h"

namespace {

// Data files set a capsule's or cylinder's size through fields both inherit.
TEST(PhysicsDataFiles, AxialCollidersOfferTheirSizeFields) {
  for (const char* name : {"CapsuleCollider", "CylinderCollider"}) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
    // A missing type must end the test here, because the field lookups go through this pointer.
    ASSERT_NE(type, nullptr) << name;
    for (const char* field : {"radius", "height", "direction", "isTrigger"})
      EXPECT_NE(type->FindField(field), nullptr) << name << "." << field;
  }
}

}  // namespace
