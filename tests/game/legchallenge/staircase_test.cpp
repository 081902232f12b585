// The staircase dressing: the active stairs lose their plain boxes to one
// mesh on the holder that spans them (treads, nosings, carpet, banister);
// hidden stairs and untagged children are left alone.

#include "game/legchallenge/staircase.h"

#include <gtest/gtest.h>

#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "tests/game/legchallenge/leg_test_support.h"

namespace leg_test {
namespace {

using StaircaseTest = LegTest;

TEST_F(StaircaseTest, DressesTheActiveStairsOnlyWithOneMesh) {
  using namespace engine;
  GameObject& holder = world.Create("Stairs");
  auto box = [&](const char* name, const char* tag, Vector3 position, Vector3 scale, bool active) -> GameObject& {
    GameObject& stair = GameObject::Create(name, &holder.transform());
    stair.SetTag(tag);
    stair.transform().SetLocalPosition(position);
    stair.transform().SetLocalScale(scale);
    stair.AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Cube));
    stair.AddComponent<MeshRenderer>();
    stair.SetActive(active);
    return stair;
  };
  GameObject& low = box("Stair1", "Stairs", {0, 0.06f, 0.3f}, {1.1f, 0.12f, 0.3f}, true);
  GameObject& high = box("Stair2", "Stairs", {0, 0.12f, 0.6f}, {1.1f, 0.24f, 0.3f}, true);
  GameObject& hidden = box("Stair3", "Stairs", {0, 0.18f, 0.9f}, {1.1f, 0.36f, 0.3f}, false);
  GameObject& rug = box("Rug", "Untagged", {0, 0, -1.0f}, {1, 0.01f, 1}, true);

  // Set up while inactive, so the dressing (Awake) comes with the fields set.
  holder.SetActive(false);
  Staircase& stairs = holder.AddComponent<Staircase>();
  stairs.railSide = 0;  // no banister: the mesh ends where the stairs do
  holder.SetActive(true);

  const MeshFilter* filter = holder.GetComponent<MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_TRUE(filter->sharedMesh());
  EXPECT_GT(filter->sharedMesh()->triangles().size(), 0u);
  EXPECT_FALSE(low.GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(high.GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(hidden.GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(rug.GetComponent<MeshRenderer>()->enabled());
  const Bounds& bounds = filter->sharedMesh()->bounds();
  EXPECT_NEAR(bounds.max().z, 0.75f, 0.01f) << "the hidden third stair is not dressed";
  EXPECT_NEAR(bounds.max().y, 0.24f, 0.02f) << "the tallest dressed stair, carpet included";
  EXPECT_LT(bounds.min().z, 0.15f) << "the first nosing juts out over its riser";

  // Dressing again (a copy of built stairs) adds nothing.
  const auto built = filter->sharedMesh();
  stairs.Awake();
  EXPECT_EQ(holder.GetComponent<MeshFilter>()->sharedMesh(), built);
}

}  // namespace
}  // namespace leg_test
