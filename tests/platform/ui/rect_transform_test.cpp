/*
 * Checks how a rectangle's size and position follow from its anchors, pivot, offsets and parent. A
 * table covers the basic arithmetic with one parent and one child. The single tests then change
 * something afterwards, such as the parent's size, the local position or the parent itself, and
 * check which values stay and which are worked out again. Expected rectangles are in the child's
 * own space, where the pivot is the origin, while local positions are measured from the parent's
 * pivot. The last test uses a global stamp to show that calls without effect change nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Compares within a thousandth of a unit to absorb float rounding; `what` names the failing row or
// step.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// One row of the table: a parent, the child's settings and the layout they must give.
struct LayoutCase {
  const char* name;
  Vector2 parentSize, parentPivot;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // Its x and y are the lower left corner seen from the pivot, that is -pivot times size. A
  // centred 100 x 50 rectangle starts at (-50, -25).
  Rect rect;              // expected, child local space
  Vector2 localPosition;  // expected, parent local space
};

class RectLayoutTest : public testing::TestWithParam<LayoutCase> {
 protected:
  testing_support::TestWorld tw;
};

TEST_P(RectLayoutTest, RectAndPositionFollowAnchorsPivotAndParent) {
  const LayoutCase& c = GetParam();
  GameObject& parentGo = tw.Create("Parent");
  auto& parent = parentGo.AddComponent<RectTransform>();
  parent.SetPivot(c.parentPivot);
  parent.SetSizeDelta(c.parentSize);
  RectTransform& child = ui_testing::MakeRect(parent, "Child", {100, 100});
  // The settings from the row replace the 100 x 100 that the child is created with, so that first
  // size must leave no trace in the result.
  child.SetAnchors(c.anchorMin, c.anchorMax);
  child.SetPivot(c.pivot);
  child.SetSizeDelta(c.sizeDelta);
  child.SetAnchoredPosition(c.anchoredPosition);
  // Size is the anchor span times the parent's size plus `sizeDelta`. With margins of -20 and -40
  // on a full stretch that is 400 - 20 = 380 by 200 - 40 = 160. A negative size is not clamped:
  // -10 with a centred pivot starts at x = 5.
  ExpectRect(child.rect(), c.rect, c.name);
  EXPECT_NEAR(child.localPosition().x, c.localPosition.x, 1e-3f) << c.name;
  // The position is the parent's lower left corner, plus the anchor point at the child's pivot,
  // plus `anchoredPosition`. For the strip at the top, y is -100 + 200 - 5 = 95.
  EXPECT_NEAR(child.localPosition().y, c.localPosition.y, 1e-3f) << c.name;
}

// Parent 400 x 200; its rectangle starts at -pivot x size.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayoutTest,
    testing::Values(
        LayoutCase{"centred point anchors", {400, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
        LayoutCase{"offset from centre", {400, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {100, 50}, {-50, -25, 100, 50}, {30, -20}},
        LayoutCase{"bottom-left anchor, bottom-left pivot", {400, 200}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -80}},
        LayoutCase{"top-right anchor, top-right pivot", {400, 200}, {0.5f, 0.5f}, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {60, 40}, {-60, -40, 60, 40}, {190, 90}},
        LayoutCase{"stretch both ways", {400, 200}, {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
        LayoutCase{"stretch with margins", {400, 200}, {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -80, 380, 160}, {0, 0}},
        LayoutCase{"stretch horizontally at the top", {400, 200}, {0.5f, 0.5f}, {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {-200, -30, 400, 30}, {0, 95}},
        LayoutCase{"quarter anchors", {400, 200}, {0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, -50, 200, 100}, {0, 0}},
        LayoutCase{"parent pivot bottom-left", {400, 200}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {200, 100}},
        LayoutCase{"parent pivot top-right, child at its centre", {400, 200}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {5, 5}, {10, 10}, {0, 0, 10, 10}, {-195, -95}},
        LayoutCase{"negative size kept as given", {400, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-10, 20}, {5, -10, -10, 20}, {0, 0}}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
      // Test names may hold only letters, digits and underscores, so other characters are
      // replaced: "stretch both ways" becomes "stretch_both_ways". Row names must still differ
      // after that.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });
// clang-format on

class RectTransformTest : public testing::Test {
 protected:
  testing_support::TestWorld tw;
};

TEST_F(RectTransformTest, ParentResizeMovesAndResizesStretchedChildrenDownTheTree) {
  GameObject& root = tw.Create("Root");
  auto& parent = root.AddComponent<RectTransform>();
  parent.SetSizeDelta({400, 200});
  RectTransform& child = ui_testing::MakeRect(parent, "Child", {0, 0});
  child.SetAnchors({0, 0}, {1, 1});
  child.SetSizeDelta({-20, -20});
  RectTransform& corner = ui_testing::MakeRect(child, "Corner", {10, 10});
  corner.SetAnchors({1, 1}, {1, 1});

  // The new size has to travel two levels down. Child becomes 600 - 20 = 580 by 300 - 20 = 280,
  // and Corner, tied to Child's upper right, moves to (290, 140).
  parent.SetSizeDelta({600, 300});
  ExpectRect(child.rect(), {-290, -140, 580, 280}, "child");
  EXPECT_NEAR(corner.localPosition().x, 290, 1e-3f);
  EXPECT_NEAR(corner.localPosition().y, 140, 1e-3f);
  // The anchored position is the stored setting and the local position follows from it, so only
  // the latter changed.
  EXPECT_EQ(corner.anchoredPosition(), Vector2(0, 0));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject& root = tw.Create("Root");
  auto& parent = root.AddComponent<RectTransform>();
  parent.SetSizeDelta({400, 200});
  RectTransform& child = ui_testing::MakeRect(parent, "Child", {50, 50});
  child.SetAnchors({0, 0}, {0, 0});
  // The anchor is the parent's lower left corner at (-200, -100), so the anchored position becomes
  // (-150 + 200, -60 + 100) = (50, 40). The depth passes through unchanged.
  child.SetLocalPosition({-150, -60, 3});
  EXPECT_NEAR(child.anchoredPosition().x, 50, 1e-3f);
  EXPECT_NEAR(child.anchoredPosition().y, 40, 1e-3f);
  EXPECT_NEAR(child.anchoredPosition3D().z, 3, 1e-3f);
  // The layout keeps the new position when the parent changes.
  parent.SetSizeDelta({200, 200});
  // The narrower parent starts at x = -100, and 50 from there is -50. The height did not change,
  // so y stays at -60.
  EXPECT_NEAR(child.localPosition().x, -50, 1e-3f);
  EXPECT_NEAR(child.localPosition().y, -60, 1e-3f);
}

TEST_F(RectTransformTest, AddingARectTransformKeepsThePose) {
  GameObject& root = tw.Create("Root");
  auto& parent = root.AddComponent<RectTransform>();
  parent.SetSizeDelta({400, 200});
  GameObject& go = GameObject::Create("Plain", &parent);
  go.transform().SetLocalPosition({12, 34, 5});
  go.transform().SetLocalScale({2, 2, 2});
  auto& rt = go.AddComponent<RectTransform>();
  // The new component takes the place of the plain transform, so `transform()` must be asked again
  // after it has been added.
  EXPECT_EQ(&go.transform(), &rt);
  EXPECT_EQ(rt.localPosition(), Vector3(12, 34, 5));
  EXPECT_EQ(rt.localScale(), Vector3(2, 2, 2));
  // With the default anchors at the parent's centre, where its pivot also lies, anchored and local
  // position agree.
  EXPECT_NEAR(rt.anchoredPosition().x, 12, 1e-4f);
  EXPECT_NEAR(rt.anchoredPosition().y, 34, 1e-4f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPoseAndSize) {
  GameObject& a = tw.Create("A");
  auto& ra = a.AddComponent<RectTransform>();
  ra.SetSizeDelta({400, 400});
  GameObject& b = tw.Create("B");
  auto& rb = b.AddComponent<RectTransform>();
  rb.SetSizeDelta({100, 100});
  rb.SetAnchoredPosition({300, 0});
  RectTransform& child = ui_testing::MakeRect(ra, "Child", {40, 20}, {10, 10});
  // A copy taken before the move, to compare with the pose under the new parent.
  const Vector3 world = child.position();
  child.SetParent(&rb);
  EXPECT_NEAR(child.position().x, world.x, 1e-3f);
  EXPECT_NEAR(child.position().y, world.y, 1e-3f);
  // The child stood at x = 10 in the world and the new parent stands at 300, so it now lies at 10
  // - 300 = -290.
  EXPECT_NEAR(child.anchoredPosition().x, -290, 1e-3f);
  EXPECT_EQ(child.sizeDelta(), Vector2(40, 20));
  // The new parent now drives it.
  rb.SetAnchoredPosition({200, 0});
  EXPECT_NEAR(child.position().x, world.x - 100, 1e-3f);
}

TEST_F(RectTransformTest, ACopyKeepsItsAnchoredLayoutInItsNewParent) {
  GameObject& a = tw.Create("A");
  auto& ra = a.AddComponent<RectTransform>();
  ra.SetSizeDelta({400, 400});
  RectTransform& templ = ui_testing::MakeRect(ra, "Template", {0, 20});
  templ.SetAnchors({0, 1}, {1, 1});
  // With the pivot on the top edge, the anchored y of -10 is the gap below the parent's top.
  templ.SetPivot({0.5f, 1});
  templ.SetAnchoredPosition({0, -10});
  GameObject& b = tw.Create("B");
  auto& rb = b.AddComponent<RectTransform>();
  rb.SetSizeDelta({100, 50});
  GameObject* copy = engine::Instantiate(templ.gameObject(), &rb);
  ASSERT_NE(copy, nullptr);
  // `transform()` returns the base type, so the cast also proves that the copy got a
  // `RectTransform` and not a plain one.
  auto* rc = dynamic_cast<RectTransform*>(&copy->transform());
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->anchoredPosition(), Vector2(0, -10));
  // Unlike reparenting, instantiating keeps the layout settings and not the world pose. The
  // stretched width follows the new parent, 100 instead of 400, and the top edge lies at -25 + 50
  // - 10 = 15.
  ExpectRect(rc->rect(), {-50, -20, 100, 20}, "copy");
  EXPECT_NEAR(rc->localPosition().y, 15, 1e-3f);
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsets) {
  GameObject& root = tw.Create("Root");
  auto& parent = root.AddComponent<RectTransform>();
  parent.SetSizeDelta({400, 200});
  RectTransform& child = ui_testing::MakeRect(parent, "Child", {0, 0});
  child.SetAnchors({0, 0}, {1, 1});
  child.SetOffsetMin({10, 20});
  child.SetOffsetMax({-30, -40});
  // The offsets are distances of the lower left and upper right corners from their anchors: the
  // width is 400 - 10 - 30 = 360 and the height 200 - 20 - 40 = 140.
  ExpectRect(child.rect(), {-180, -70, 360, 140}, "offsets");
  EXPECT_EQ(child.offsetMin(), Vector2(10, 20));
  EXPECT_EQ(child.offsetMax(), Vector2(-30, -40));

  child.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 15, 50);
  Vector3 corners[4];
  child.GetLocalCorners(corners);
  // Corners are relative to the child's pivot, so the local position is added to reach the
  // parent's space. Index 2 is the upper right corner and index 0 the lower left.
  EXPECT_NEAR(child.localPosition().x + corners[2].x, 200 - 15, 1e-3f);
  EXPECT_NEAR(corners[2].x - corners[0].x, 50, 1e-3f);

  child.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
  // The requested value is the final height, whatever share of it the anchors contribute.
  EXPECT_NEAR(child.rect().height, 80, 1e-3f);
}

TEST_F(RectTransformTest, LayoutRunsOnlyWhenSomethingChanges) {
  GameObject& root = tw.Create("Root");
  auto& parent = root.AddComponent<RectTransform>();
  parent.SetSizeDelta({400, 200});
  RectTransform& child = ui_testing::MakeRect(parent, "Child", {10, 10});
  (void)child.rect();
  // Taken after `rect()` has been read, so layout work still pending from the setup is not counted
  // below. The stamp is shared by all rectangles and not kept per object.
  const auto stamp = RectTransform::changeStamp();
  for (int i = 0; i < 3; ++i) {
    (void)child.rect();
    (void)child.anchoredPosition();
    // Setting a value that is already there must not count as a change, or steady setters would
    // force a new layout in each frame.
    parent.SetSizeDelta({400, 200});
    child.SetAnchors(child.anchorMin(), child.anchorMax());
    tw.Step();
  }
  EXPECT_EQ(RectTransform::changeStamp(), stamp);
  parent.SetSizeDelta({401, 200});
  // Asks only for a larger stamp, since one resize may advance it by more than one.
  EXPECT_GT(RectTransform::changeStamp(), stamp);
}

}  // namespace
