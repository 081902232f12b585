// The joystick widget: the knob's radius clamp, the value and its event,
// release and reset, the dynamic base that jumps to the touch, and the
// base's fade.

#include <gtest/gtest.h>

#include <vector>

#include "libs/ui_widgets/virtual_joystick_widget.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::GameObject;
using engine::Vector2;

namespace {

// Frame counts in the fade test are turned into seconds with this: 10 frames are 0.5 s.
constexpr float kFrame = 0.05f;

class JoystickTest : public ::testing::Test {
 protected:
  // Each call builds a new canvas and joystick and points the members at them, so a test may call
  // it twice. The recorded values are not cleared, and the object is activated just after its
  // fields and the subscription are set.
  void Make(bool dynamic, bool reset = true, bool waitInitialInput = true) {
    canvasObject = &world.Create("Canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
    GameObject& o = GameObject::Create("Joystick", &canvasObject->transform());
    o.SetActive(false);
    area = &o.AddComponent<engine::RectTransform>();
    area->SetSizeDelta({600, 400});
    // The widget is placed away from the canvas centre, so a position taken relative to the wrong
    // origin would show up in the results.
    area->SetAnchoredPosition({100, -200});
    GameObject& content = GameObject::Create("Content", &o.transform());
    auto& contentRect = content.AddComponent<engine::RectTransform>();
    contentRect.SetSizeDelta({600, 400});
    group = &content.AddComponent<engine::CanvasGroup>();
    knob = &GameObject::Create("Knob", &content.transform()).AddComponent<engine::UIImage>();
    joystick = &o.AddComponent<VirtualJoystickWidget>();
    joystick->contentCanvasGroup = group;
    joystick->knobImage = knob;
    joystick->useDynamicPositioning = dynamic;
    joystick->resetOnInputUp = reset;
    joystick->autoHideWaitInitialInput = waitInitialInput;
    joystick->OnValueChanged.Subscribe([this](Vector2 v) { values.push_back(v); });
    o.SetActive(true);
    world.Step(1);
  }
  // The screen point `offset` canvas units from the widget's centre.
  engine::PointerEventData At(Vector2 offset) const {
    // The offset is in canvas units while events carry screen positions, hence the multiplication
    // by the canvas scale.
    engine::PointerEventData e;
    const Vector2 centre = engine::RectTransformUtility::WorldToScreenPoint(nullptr, area->position());
    e.position = centre + offset * canvas->scaleFactor();
    return e;
  }
  // This is relative to the content, so in dynamic mode it does not include the base's jump to the
  // touch.
  Vector2 Knob() const { return knob->rectTransform()->anchoredPosition(); }

  testing_support::TestWorld world{kFrame};
  GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* area = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::UIImage* knob = nullptr;
  VirtualJoystickWidget* joystick = nullptr;
  std::vector<Vector2> values;
};

void ExpectNear(Vector2 a, Vector2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST_F(JoystickTest, TheKnobFollowsTheFingerWithinTheRadius) {
  Make(false);
  struct Case {
    Vector2 finger, knob, value;
  };
  // The radius is 105 and the value is the knob's offset divided by it. The last finger position
  // has length 500 and direction (-0.6, 0.8), so the knob stops at (-63, 84): the length is
  // clamped and the direction kept, where clamping x and y separately would bend it.
  const Case cases[] = {
      {{300, 0}, {105, 0}, {1, 0}},          // beyond the rim: on the rim
      {{0, 52.5f}, {0, 52.5f}, {0, 0.5f}},   // inside: as is
      {{-300, 400}, {-63, 84}, {-0.6f, 0.8f}},
  };
  for (const Case& c : cases) {
    engine::PointerEventData down = At({0, 0}), drag = At(c.finger);
    joystick->OnPointerDown(down);
    joystick->OnDrag(drag);
    ExpectNear(Knob(), c.knob, "knob");
    ExpectNear(joystick->Value(), c.value, "value");
    ExpectNear(values.back(), c.value, "event");
    // Releasing ends the gesture, so the next case starts with a fresh press.
    joystick->OnPointerUp(drag);
  }
}

TEST_F(JoystickTest, ATouchAtTheCentreChangesNothing) {
  Make(false);
  engine::PointerEventData centre = At({0, 0});
  joystick->OnPointerDown(centre);
  // The value was zero before and is zero after the press, and an event is raised just for a
  // change.
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(joystick->Value(), Vector2(0));
}

TEST_F(JoystickTest, ReleaseResetsOnceOrKeepsTheKnob) {
  for (bool reset : {true, false}) {
    // Both passes share the fixture, so events of the first would spoil the count of the second.
    values.clear();
    Make(false, reset);
    engine::PointerEventData down = At({0, 0}), drag = At({50, 0});
    joystick->OnPointerDown(down);
    joystick->OnDrag(drag);
    joystick->OnPointerUp(drag);
    if (reset) {
      // The press at the centre raises nothing, the drag raises one event and the reset to zero a
      // second. Without the reset, the release adds none.
      ASSERT_EQ(values.size(), 2u);
      EXPECT_EQ(values.back(), Vector2(0));
      EXPECT_EQ(Knob(), Vector2(0));
    } else {
      ASSERT_EQ(values.size(), 1u);
      ExpectNear(joystick->Value(), {50.0f / 105, 0}, "kept");
      ExpectNear(Knob(), {50, 0}, "kept");
    }
  }
}

TEST_F(JoystickTest, TheDynamicBaseJumpsToTheTouchAndTheKnobIsMeasuredFromThere) {
  Make(true);
  // The drag ends 60 units above the touch, so the value is 60 / 105, about 0.571. Measured from
  // the widget's centre the finger would be far outside the radius.
  engine::PointerEventData down = At({-200, 100}), drag = At({-200, 160});
  joystick->OnPointerDown(down);
  ExpectNear(group->GetComponent<engine::RectTransform>()->anchoredPosition(), {-200, 100}, "base");
  EXPECT_TRUE(values.empty());  // the touch is the new centre
  joystick->OnDrag(drag);
  ExpectNear(joystick->Value(), {0, 60.0f / 105}, "value");
}

TEST_F(JoystickTest, TheDynamicBaseFadesAfterRelease) {
  Make(true);
  EXPECT_EQ(group->alpha(), 1.0f);  // waits for the first touch
  engine::PointerEventData down = At({0, 0});
  joystick->OnPointerDown(down);
  // While the finger is down, 0.2 s pass without the base starting to fade.
  world.Step(4);
  EXPECT_EQ(group->alpha(), 1.0f);
  joystick->OnPointerUp(down);
  struct Case {
    int frames;
    float alpha;
  };
  int done = 0;
  for (const Case& c : {Case{4, 1.0f}, Case{10, 0.6667f}, Case{25, 0.0f}}) {  // 0.2 s, 0.5 s, 1.25 s
    // The table counts frames from the release, so just the difference to the previous case is
    // stepped.
    world.Step(c.frames - done);
    done = c.frames;
    EXPECT_NEAR(group->alpha(), c.alpha, 0.07f) << c.frames;
  }
  // A new touch has to bring back a base that has faded out completely, within a single frame.
  joystick->OnPointerDown(down);
  world.Step(1);
  EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(JoystickTest, WithoutWaitingForTheFirstTouchTheDynamicBaseStartsHidden) {
  // The last argument turns off the wait for a first touch, so the base is already hidden after
  // the one frame Make runs.
  Make(true, true, false);
  EXPECT_EQ(group->alpha(), 0.0f);
  // The fixed base never fades.
  Make(false, true, false);
  EXPECT_EQ(group->alpha(), 1.0f);
}

}  // namespace
