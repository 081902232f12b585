// Transform, object and array extensions.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "libs/generic_utilities/extensions.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/test_world.h"

using namespace engine;
using Quorvel::Utility::GenericUtilities::Extensions;

namespace {

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ExtensionsTest : public ::testing::Test {
 protected:
  testing_support::TestWorld world;
};

TEST_F(ExtensionsTest, RendererBoundsJoinTheActiveRenderersOfTheTree) {
  GameObject& root = world.Create("root");
  // Moved away from the origin so that the empty result can be told apart from bounds placed at
  // the object itself.
  root.transform().SetPosition({10, 10, 10});
  EXPECT_EQ(Extensions::CalculateCumulativeBoundsByRenderer(root), Bounds{}) << "none: size 0 at the origin";

  GameObject& a = CreatePrimitive(PrimitiveType::Cube, "a", Color{}, &root.transform());
  a.transform().SetPosition({0, 0, 0});
  GameObject& b = CreatePrimitive(PrimitiveType::Cube, "b", Color{}, &a.transform());
  // Scaled by 2 and centred at x = 3, this cube spans 2 to 4 along x and -1 to 1 along y and z.
  // Joined with the unit cube at the origin, that gives the minimum (-0.5, -1, -1) and the maximum
  // (4, 1, 1).
  b.transform().SetPosition({3, 0, 0});
  b.transform().SetLocalScale({2, 2, 2});
  b.GetComponent<MeshRenderer>()->SetEnabled(false);  // disabled, on an active object: counts
  GameObject& hidden = CreatePrimitive(PrimitiveType::Cube, "hidden", Color{}, &root.transform());
  hidden.transform().SetPosition({-50, 0, 0});
  // If this object were counted, the minimum x would be -50.5.
  hidden.SetActive(false);

  const Bounds total = Extensions::CalculateCumulativeBoundsByRenderer(root);
  ExpectNear(total.min(), {-0.5f, -1, -1});
  ExpectNear(total.max(), {4, 1, 1});
}

struct ColliderCase {
  const char* name;
  // Adds the collider under test; called after the pose is set, so the bounds must come from the
  // object's current transform.
  std::function<void(GameObject&)> add;
  Vector3 euler, scale;
  // Half the size of the expected world box along each axis, not the full size.
  Vector3 extents;
};

void PrintTo(const ColliderCase& c, std::ostream* os) { *os << c.name; }

class ColliderBounds : public ExtensionsTest, public ::testing::WithParamInterface<ColliderCase> {};

TEST_P(ColliderBounds, FitTheShapeAtItsPose) {
  const ColliderCase& c = GetParam();
  GameObject& go = world.Create("shape");
  go.transform().SetPosition({1, 2, 3});
  go.transform().SetEulerAngles(c.euler);
  go.transform().SetLocalScale(c.scale);
  c.add(go);
  const Bounds b = Extensions::CalculateCumulativeBoundsByCollider(go);
  ExpectNear(b.center, {1, 2, 3});
  ExpectNear(b.extents, c.extents);
}

// The cosine of 45 degrees. A unit box turned by 45 degrees reaches 0.5 * 0.7071 + 0.5 * 0.7071 =
// 0.7071 from its centre.
const float kHalfDiagonal = 0.70710678f;

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderBounds,
    ::testing::Values(
        ColliderCase{"Box", [](GameObject& g) { g.AddComponent<BoxCollider>().size = {2, 4, 6}; }, {0, 0, 0}, {1, 1, 1},
                     {1, 2, 3}},
        ColliderCase{"TurnedBox", [](GameObject& g) { g.AddComponent<BoxCollider>(); }, {0, 45, 0}, {1, 1, 1},
                     {kHalfDiagonal, 0.5f, kHalfDiagonal}},
        ColliderCase{"ScaledSphere", [](GameObject& g) { g.AddComponent<SphereCollider>(); }, {30, 60, 0}, {1, 3, 2},
                     {1.5f, 1.5f, 1.5f}},
        // Height 2, radius 0.5 along y, laid along x.
        ColliderCase{"LyingCapsule", [](GameObject& g) { g.AddComponent<CapsuleCollider>(); }, {0, 0, 90}, {1, 1, 1},
                     {1, 0.5f, 0.5f}},
        // A cylinder tilted 45 degrees: the rims, not the corners of a box around it.
        ColliderCase{"TiltedCylinder", [](GameObject& g) { g.AddComponent<CylinderCollider>(); }, {45, 0, 0}, {1, 1, 1},
                     {0.5f, kHalfDiagonal + 0.5f * kHalfDiagonal, kHalfDiagonal + 0.5f * kHalfDiagonal}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtensionsTest, ColliderBoundsSkipInactiveObjectsAndFollowTheCentreOffset) {
  GameObject& root = world.Create("root");
  auto& box = root.AddComponent<BoxCollider>();
  box.center = {0, 1, 0};
  root.transform().SetLocalScale({1, 2, 1});
  GameObject& child = GameObject::Create("child", &root.transform());
  child.transform().SetPosition({5, 0, 0});
  // The parent's y scale of 2 times 0.5 brings the sphere back to a uniform world scale, so it
  // reaches exactly 1 around (5, 0, 0) and sets the maximum x of 6.
  child.transform().SetLocalScale({1, 0.5f, 1});  // world scale 1
  child.AddComponent<SphereCollider>().radius = 1;
  GameObject& off = GameObject::Create("off", &root.transform());
  off.AddComponent<BoxCollider>().size = {100, 100, 100};
  // Its box is 100 wide and would swamp the result if inactive objects were counted.
  off.SetActive(false);

  const Bounds b = Extensions::CalculateCumulativeBoundsByCollider(root);
  ExpectNear(b.min(), {-0.5f, -1, -1});  // the box spans y 1..3 after the scaled offset; the sphere -1..1
  ExpectNear(b.max(), {6, 3, 1});
}

// The child starts with a position, rotation and scale of its own, all unlike the reset values, so
// a component left unreset would show. After the reset its world position is that of the parent.
TEST_F(ExtensionsTest, SetParentAndResetTransform) {
  GameObject& parent = world.Create("parent");
  parent.transform().SetPosition({1, 2, 3});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = world.Create("child");
  child.transform().SetPosition({7, 8, 9});
  child.transform().SetEulerAngles({10, 20, 30});
  child.transform().SetLocalScale({3, 1, 5});

  Extensions::SetParentAndResetTransform(child.transform(), &parent.transform());
  EXPECT_EQ(child.transform().parent(), &parent.transform());
  EXPECT_EQ(child.transform().localPosition(), Vector3(0));
  EXPECT_EQ(child.transform().localRotation(), math::kIdentity);
  EXPECT_EQ(child.transform().localScale(), Vector3(1));
  ExpectNear(child.transform().position(), {1, 2, 3});

  // A null parent makes the child a root object. Its local zero is then the world origin, so it
  // jumps there from (1, 2, 3).
  Extensions::SetParentAndResetTransform(child.transform(), nullptr);
  EXPECT_EQ(child.transform().parent(), nullptr);
  ExpectNear(child.transform().position(), {0, 0, 0});
}

TEST_F(ExtensionsTest, DestroyAllChildrenAtTheEndOfTheFrame) {
  GameObject& parent = world.Create("parent");
  // These references outlive the objects they point to and report that as stale, which lets the
  // test ask about children that are already gone.
  std::vector<Ref<GameObject>> children;
  for (int i = 0; i < 3; ++i) children.emplace_back(GameObject::Create("child", &parent.transform()));
  // A second level below the first child; it does not change the parent's child count of 3.
  GameObject::Create("grandchild", &children[0]->transform());

  Extensions::DestroyAllChildren(parent.transform());
  EXPECT_EQ(parent.transform().childCount(), 3) << "still there until the end of the frame";
  world.Step();
  EXPECT_EQ(parent.transform().childCount(), 0);
  for (const Ref<GameObject>& child : children) EXPECT_TRUE(child.IsStale());
  EXPECT_FALSE(parent.IsMarkedForDestroy());
}

struct SetterCase {
  const char* name;
  void (*set)(Transform&, float);
  // Pointer to the getter that matches the setter, so that one test body can serve position,
  // angles and scale, local as well as world.
  Vector3 (Transform::*read)() const;
  int axis;
};

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

class ComponentSetters : public ExtensionsTest, public ::testing::WithParamInterface<SetterCase> {};

// The parent is moved, turned and scaled, so local and world values differ and a setter that
// worked in the wrong space would fail.
TEST_P(ComponentSetters, ReplaceOneComponentOnly) {
  const SetterCase& c = GetParam();
  GameObject& parent = world.Create("parent");
  parent.transform().SetPosition({100, 200, 300});
  parent.transform().SetEulerAngles({0, 0, 15});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& go = GameObject::Create("object", &parent.transform());
  go.transform().SetLocalPosition({1, 2, 3});
  go.transform().SetLocalEulerAngles({10, 20, 30});
  go.transform().SetLocalScale({4, 5, 6});
  // Read before the setter runs: the two other components are expected to keep the values they
  // have now, and only the chosen axis becomes 40.
  Vector3 expected = (go.transform().*c.read)();
  expected[c.axis] = 40;
  c.set(go.transform(), 40);
  ExpectNear((go.transform().*c.read)(), expected, 2e-3f);
}

// Builds the case name and both function pointers from the same identifiers, so a name in the test
// report can't drift from the function it stands for.
#define SETTER(fn, read, axis) SetterCase{#fn, &Extensions::fn, &Transform::read, axis}
INSTANTIATE_TEST_SUITE_P(
    Setters, ComponentSetters,
    ::testing::Values(SETTER(SetPositionX, position, 0), SETTER(SetPositionY, position, 1),
                      SETTER(SetPositionZ, position, 2), SETTER(SetLocalPositionX, localPosition, 0),
                      SETTER(SetLocalPositionY, localPosition, 1), SETTER(SetLocalPositionZ, localPosition, 2),
                      SETTER(SetEulerAnglesX, eulerAngles, 0), SETTER(SetEulerAnglesY, eulerAngles, 1),
                      SETTER(SetEulerAnglesZ, eulerAngles, 2), SETTER(SetLocalEulerAnglesX, localEulerAngles, 0),
                      SETTER(SetLocalEulerAnglesY, localEulerAngles, 1),
                      SETTER(SetLocalEulerAnglesZ, localEulerAngles, 2), SETTER(SetLocalScaleX, localScale, 0),
                      SETTER(SetLocalScaleY, localScale, 1), SETTER(SetLocalScaleZ, localScale, 2)),
    [](const auto& info) { return std::string(info.param.name); });
#undef SETTER

// Two runs from the same seed are compared: the first draw without shuffling must equal the first
// draw after shuffling one item and none. A single number drawn inside Shuffle would move the
// sequence on and change it.
TEST(ExtensionsShuffle, FewerThanTwoItemsStayAndDrawNothing) {
  Random::InitState(3);
  const std::uint32_t expectedNext = Random::NextUInt();
  Random::InitState(3);
  int one[1] = {42};
  Extensions::Shuffle(one);
  std::vector<int> none;
  Extensions::Shuffle(none);
  EXPECT_EQ(one[0], 42);
  EXPECT_EQ(Random::NextUInt(), expectedNext);
}

TEST(ExtensionsShuffle, EveryOrderIsEquallyLikely) {
  // Catches the classic slips: k from [0, n - 1) never leaves an item in
  // place, and k from the whole range every time favours some orders.
  Random::InitState(9);
  // Keyed by the resulting order, so each of the 3! = 6 orders gets its own counter.
  std::map<std::vector<int>, int> seen;
  constexpr int kRuns = 6000;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<int> items{1, 2, 3};
    Extensions::Shuffle(items);
    ++seen[items];
  }
  // An order that never came up has no entry, so the loop below would not notice it; the count of
  // entries does.
  ASSERT_EQ(seen.size(), 6u);
  // Each order is expected 1000 times. Drawing from the whole range every time spreads 27 equal
  // paths over 6 orders, 4 or 5 each, so counts near 889 and 1111: 111 off, outside the tolerance
  // of 90.
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, kRuns / 6, 90) << order[0] << order[1] << order[2];

  std::array<int, 5> array{5, 4, 3, 2, 1};
  Extensions::Shuffle(std::span<int>(array));
  // Sorting the shuffled items must give back 1 to 5, which shows that nothing was lost or
  // duplicated.
  std::sort(array.begin(), array.end());
  EXPECT_EQ(array, (std::array<int, 5>{1, 2, 3, 4, 5}));
}

TEST_F(ExtensionsTest, RowAndColumnCopies) {
  const int grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(Extensions::GetRowCopy(grid, 1), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Extensions::GetColumnCopy(grid, 2), (std::vector<int>{3, 6}));
  EXPECT_EQ(Extensions::GetColumnCopy(grid, 0), (std::vector<int>{1, 4}));
  // Row 2 is the first index past the end and column -1 the last one before the start. Either
  // gives an empty vector and one log entry with the index and the valid count.
  EXPECT_TRUE(Extensions::GetRowCopy(grid, 2).empty());
  EXPECT_TRUE(Extensions::GetColumnCopy(grid, -1).empty());
  EXPECT_EQ(world.CountLogs("Extensions.GetRowCopy: row 2 is outside the 2 rows"), 1);
  EXPECT_EQ(world.CountLogs("Extensions.GetColumnCopy: column -1 is outside the 3 columns"), 1);
}

}  // namespace
