/*
 * Checks which UI object a screen point hits and which pointer events then reach it. The fixture
 * builds a 1080 x 1920 canvas in a test world. Some tests cast rays directly through `Topmost`;
 * others hand the input system a script of touches and step the world frame by frame. Recorder
 * components write the calls they get into one shared list, so the order across objects can be
 * compared as a whole. A script has to be played before the frames it names are stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::CanvasGroup;
using engine::EventSystem;
using engine::GameObject;
using engine::PointerEventData;
using engine::RaycastResult;
using engine::RectTransform;
using engine::UIImage;
using engine::Vector2;

// Records the pointer events it receives, as "Name:Event".
class EventLog {
 protected:
  // The list is borrowed, not owned, so it must be alive whenever an event can still arrive.
  explicit EventLog(std::vector<std::string>* log) : _log(log) {}
  // Appending to a list shared by several recorders is what keeps the relative order of events on
  // different objects.
  void Add(const engine::Component& self, const char* what) { _log->push_back(self.name() + ":" + what); }

 private:
  std::vector<std::string>* _log;
};

// Has no drag interface, so a drag that starts on it has to find its handler further up the
// hierarchy.
class PressRecorder : public engine::Component,
                      EventLog,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
 public:
  explicit PressRecorder(std::vector<std::string>* log) : EventLog(log) {}
  void OnPointerEnter(PointerEventData&) override { Add(*this, "Enter"); }
  void OnPointerExit(PointerEventData&) override { Add(*this, "Exit"); }
  void OnPointerDown(PointerEventData&) override { Add(*this, "Down"); }
  void OnPointerUp(PointerEventData&) override { Add(*this, "Up"); }
  void OnPointerClick(PointerEventData&) override { Add(*this, "Click"); }
};

// Has no press or click interface, so it leaves no Down, Up or Click entries in the log.
class DragRecorder : public engine::Component,
                     EventLog,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  explicit DragRecorder(std::vector<std::string>* log) : EventLog(log) {}
  void OnBeginDrag(PointerEventData&) override { Add(*this, "BeginDrag"); }
  void OnDrag(PointerEventData& e) override {
    Add(*this, "Drag");
    lastDragPosition = e.position;
  }
  void OnEndDrag(PointerEventData&) override { Add(*this, "EndDrag"); }
  // Written by `OnDrag` alone, so after the release it still holds the position of the last move.
  Vector2 lastDragPosition{0};
};

class EventSystemTest : public testing::Test {
 protected:
  // The pointers cached here belong to the test world. The assertion ends the setup with a fatal
  // failure, so no test body runs with a null event system.
  void SetUp() override {
    canvas = &ui_testing::MakeCanvas(1080, 1920);
    input = &tw.world().GetService<engine::InputSystem>();
    events = EventSystem::current();
    ASSERT_NE(events, nullptr);
  }
  // The screen size is static and outlives the fixture, so it is put back for the tests that
  // follow.
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  // An image at `position` (canvas units from the centre; the screen is
  // 1080 x 1920 at scale 1, so screen = position + (540, 960)).
  UIImage& MakeImage(const std::string& name, Vector2 size, Vector2 position, engine::Transform* parent = nullptr) {
    // Without a parent the image hangs directly below the canvas root; with one, `position` is
    // relative to that parent.
    RectTransform& rt = ui_testing::MakeRect(parent ? *parent : *canvas->rectTransform(), name, size, position);
    return rt.gameObject().AddComponent<UIImage>();
  }
  // Leaves the whole hit list in `results`, front to back, so a test can look at the lower hits
  // afterwards. Each cast replaces the list of the one before.
  std::string Topmost(Vector2 screen) {
    events->RaycastAll(screen, results);
    return results.empty() ? "" : results.front().gameObject->name();
  }
  // Frame numbers in a script count from the first step of the world and do not restart with a
  // second script. A failed assertion here leaves only this helper; the calling test is marked as
  // failed but runs on.
  void Play(const std::string& script) {
    auto parsed = engine::InputScript::Parse(script);
    ASSERT_TRUE(parsed.has_value());
    input->PlayScript(*parsed);
  }

  // Declared first and so destroyed last, after the members that refer to objects inside it.
  testing_support::TestWorld tw;
  engine::Canvas* canvas = nullptr;
  engine::InputSystem* input = nullptr;
  EventSystem* events = nullptr;
  std::vector<RaycastResult> results;
};

TEST_F(EventSystemTest, TheLastDrawnGraphicIsHitFirst) {
  // Relative to the centre, Back covers x from -200 to 200, Front from 0 to 200 and Child from -25
  // to 25.
  UIImage& back = MakeImage("Back", {400, 400}, {0, 0});
  MakeImage("Front", {200, 200}, {100, 0});
  MakeImage("Child", {50, 50}, {0, 0}, &back.transform());  // child of Back, drawn before Front

  EXPECT_EQ(Topmost({540 + 150, 960}), "Front");
  EXPECT_EQ(Topmost({540 - 150, 960}), "Back");
  // The point lies exactly on Front's left edge (100 - 200 / 2 = 0), so this also fixes that the
  // edge counts as inside.
  EXPECT_EQ(Topmost({540, 960}), "Front");  // over Child and Back too
  EXPECT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1].gameObject->name(), "Child");
  EXPECT_EQ(Topmost({540 - 50, 960}), "Back");  // outside Child's 50 x 50
  EXPECT_EQ(Topmost({10, 10}), "");

  // A later canvas of higher sorting order lies on top of everything.
  engine::Canvas& top = ui_testing::MakeCanvas(1080, 1920, "Top");
  top.sortingOrder = 1;
  RectTransform& rt = ui_testing::MakeRect(*top.rectTransform(), "Popup", {100, 100});
  rt.gameObject().AddComponent<UIImage>();
  EXPECT_EQ(Topmost({540, 960}), "Popup");
  // The order takes effect at the next raycast without a frame in between. At -1 the popup drops
  // below the first canvas, which keeps its default order.
  top.sortingOrder = -1;
  EXPECT_EQ(Topmost({540, 960}), "Front");
}

TEST_F(EventSystemTest, CameraCanvasesAreHitThroughTheirCameraAndBelowOverlays) {
  GameObject& camGo = tw.Create("Camera");
  auto& camera = camGo.AddComponent<engine::Camera>();
  // The tilt keeps the canvas plane off the world axes, so the hit has to be worked out through
  // the camera.
  camGo.transform().SetEulerAngles({20, -30, 0});
  GameObject& worldGo = tw.Create("World");
  auto& world = worldGo.AddComponent<engine::Canvas>();
  world.renderMode = engine::RenderMode::ScreenSpaceCamera;
  world.worldCamera = &camera;
  world.planeDistance = 5;
  RectTransform& rt = ui_testing::MakeRect(*world.rectTransform(), "Far", {200, 200}, {300, 300});
  rt.gameObject().AddComponent<UIImage>();
  tw.Step();
  EXPECT_EQ(Topmost({540 + 300, 960 + 300}), "Far");
  EXPECT_EQ(results.front().eventCamera.Get(), &camera);
  // Far reaches from 200 to 400 above the centre, so 420 misses it by 20 units.
  EXPECT_EQ(Topmost({540 + 300, 960 + 420}), "");
  MakeImage("Near", {100, 100}, {300, 300});  // on the overlay canvas
  EXPECT_EQ(Topmost({540 + 300, 960 + 300}), "Near");
  // Far is still hit, just behind Near. The test gives neither canvas a sorting order, so the
  // overlay mode puts Near in front.
  EXPECT_EQ(results.size(), 2u);
}

TEST_F(EventSystemTest, CanvasGroupsMasksAndRaycastTargetsDecideWhatIsHit) {
  MakeImage("Below", {400, 400}, {0, 0});
  UIImage& panel = MakeImage("Panel", {300, 300}, {0, 0});
  // A group acts on its own object and on the children below it, so this one also governs Button.
  auto& group = panel.gameObject().AddComponent<CanvasGroup>();
  UIImage& button = MakeImage("Button", {100, 100}, {0, 0}, &panel.transform());

  EXPECT_EQ(Topmost({540, 960}), "Button");
  group.SetBlocksRaycasts(false);  // the panel and its button let pointers through
  EXPECT_EQ(Topmost({540, 960}), "Below");
  auto& inner = button.gameObject().AddComponent<CanvasGroup>();
  inner.SetIgnoreParentGroups(true);  // the button ignores the panel's group
  EXPECT_EQ(Topmost({540, 960}), "Button");
  // At 120 the point is outside Button (half width 50) but inside Panel (half width 150), which
  // still lets pointers through.
  EXPECT_EQ(Topmost({540 + 120, 960}), "Below");
  // A disabled group counts as absent, so Button falls under the panel's group again.
  inner.SetEnabled(false);
  EXPECT_EQ(Topmost({540, 960}), "Below");

  group.SetBlocksRaycasts(true);
  // Only this graphic drops out of the raycast; the panel behind it takes the hit, its group
  // blocking once more.
  button.raycastTarget = false;
  EXPECT_EQ(Topmost({540, 960}), "Panel");

  // A mask cuts raycasts off outside its rectangle.
  button.raycastTarget = true;
  // Button now reaches 300 units to each side and sticks out of the 300 wide Panel. The point at
  // 180 is inside Button and Below but outside Panel, so it shows whether the mask clips.
  button.rectTransform()->SetSizeDelta({600, 100});
  EXPECT_EQ(Topmost({540 + 180, 960}), "Button");
  panel.gameObject().AddComponent<engine::Mask>();
  EXPECT_EQ(Topmost({540 + 180, 960}), "Below");
  EXPECT_EQ(Topmost({540 + 100, 960}), "Button");

  // Alpha 0 alone still blocks; an inactive object does not.
  group.SetAlpha(0);
  EXPECT_EQ(Topmost({540 + 100, 960}), "Button");
  // Deactivating the panel takes its child Button out of the raycast too.
  panel.gameObject().SetActive(false);
  EXPECT_EQ(Topmost({540 + 100, 960}), "Below");
}

TEST_F(EventSystemTest, AButtonIsClickedByAScriptedTapAndNotByATapThatLeaves) {
  // On screen the button covers x 390 to 690 and y 500 to 620. The release at (545, 565) is inside
  // it, the one at (900, 560) is not.
  UIImage& image = MakeImage("Start", {300, 120}, {0, -400});
  auto& button = image.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.Subscribe([&] { ++clicks; });
  // Frame 2: press on the button; frame 4: release on it. Then a press on
  // the button released outside it, and a tap beside it.
  Play(
      "2 down 540 560\n4 up 545 565\n"
      "6 down 540 560\n7 move 900 560\n8 up 900 560\n"
      "10 down 200 200\n11 up 200 200\n");
  tw.Step(3);
  EXPECT_TRUE(button.isPointerDown());
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
  EXPECT_EQ(clicks, 0);
  tw.Step();  // frame 4
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.isPointerDown());
  // Lifting the finger ends the hover, although the last position was on the button.
  EXPECT_FALSE(events->IsPointerOverGameObject(0));
  tw.Step(4);  // through frame 8
  EXPECT_EQ(clicks, 1);
  // The finger is down at (200, 200) here but over no graphic, so a game can tell this touch from
  // one on the UI.
  tw.Step(2);  // frame 10: a touch on the game world
  EXPECT_FALSE(events->IsPointerOverGameObject(0));
  tw.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClicksNeedAnInteractableButton) {
  UIImage& image = MakeImage("Button", {300, 120}, {0, 0});
  auto& group = image.gameObject().AddComponent<CanvasGroup>();
  auto& button = image.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.Subscribe([&] { ++clicks; });
  // Three taps, one for each `Step(3)` below: frames 1 to 3, 4 to 6 and 7 to 9. The flags are
  // changed between the blocks, so each tap meets one combination.
  Play("2 down 540 960\n3 up 540 960\n5 down 540 960\n6 up 540 960\n8 down 540 960\n9 up 540 960\n");
  button.SetInteractable(false);
  tw.Step(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.currentSelectionState(), engine::SelectionState::Disabled);
  button.SetInteractable(true);
  // The button's own flag is on again, yet a group that is not interactable still disables it.
  group.SetInteractable(false);
  tw.Step(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.currentSelectionState(), engine::SelectionState::Disabled);
  group.SetInteractable(true);
  tw.Step(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerEventsArriveInOrderAndADragStealsTheClick) {
  // A scrolling pad (drag handler) with a key on it (press and click handler).
  UIImage& pad = MakeImage("Pad", {400, 400}, {0, 0});
  std::vector<std::string> log;
  auto& drag = pad.gameObject().AddComponent<DragRecorder>(&log);
  UIImage& key = MakeImage("Key", {100, 100}, {0, 0}, &pad.transform());
  // Both recorders share `log`, so the entries of Key and Pad interleave in the order of the
  // calls.
  key.gameObject().AddComponent<PressRecorder>(&log);

  // A tap on the key: a click.
  Play("2 down 540 960\n3 up 540 960\n");
  tw.Step(3);
  const std::vector<std::string> tap = {"Key:Enter", "Key:Down", "Key:Up", "Key:Click", "Key:Exit"};
  EXPECT_EQ(log, tap);
  log.clear();

  // A press on the key that moves 5 pixels stays a press; 60 pixels make
  // it the pad's drag, which releases the key without a click.
  Play("5 down 540 960\n6 move 545 960\n7 move 600 960\n8 move 640 960\n9 up 640 960\n");
  // Runs frames 4 to 9. Key ends at x = 590 on screen, so the move to 545 stays on it and the move
  // to 600 leaves it.
  tw.Step(6);
  // At 600 the finger has left the key (Exit) and passed the threshold.
  const std::vector<std::string> dragged = {"Key:Enter", "Key:Down", "Key:Exit", "Pad:BeginDrag",
                                            "Key:Up",    "Pad:Drag", "Pad:Drag", "Pad:EndDrag"};
  EXPECT_EQ(log, dragged);
  EXPECT_EQ(drag.lastDragPosition, Vector2(640, 960));
}

TEST_F(EventSystemTest, PressAndClickGoToTheNearestHandlerAbove) {
  UIImage& card = MakeImage("Card", {400, 400}, {0, 0});
  std::vector<std::string> log;
  card.gameObject().AddComponent<PressRecorder>(&log);
  // Icon is the topmost hit at the centre, so the events have to climb from it to Card.
  MakeImage("Icon", {100, 100}, {0, 0}, &card.transform());  // no handler of its own
  Play("2 down 540 960\n3 up 540 960\n");
  tw.Step(3);
  // Enter goes to every object the pointer comes over; Card is one of them.
  const std::vector<std::string> expected = {"Card:Enter", "Card:Down", "Card:Up", "Card:Click", "Card:Exit"};
  EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, ObjectsDestroyedByAHandlerAreNotCalledAgain) {
  UIImage& image = MakeImage("Once", {300, 120}, {0, 0});
  auto& button = image.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.Subscribe([&] {
    ++clicks;
    // The object goes away while its own click is being handled, so the dispatch has to cope with
    // a target that dies under it.
    engine::Destroy(image.gameObject());
  });
  Play("2 down 540 960\n3 up 540 960\n5 down 540 960\n6 up 540 960\n");
  // Covers both taps. The second one, in frames 5 and 6, finds no button left at that point, so
  // the count stays at 1.
  tw.Step(7);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(events->IsPointerOverGameObject(0));
}

}  // namespace
