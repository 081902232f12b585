/*
 * Feeds pointer, mouse, key and SDL events into the input system and checks what the static Input
 * queries answer frame by frame. Events are only queued when they arrive; the next Step turns them
 * into that frame's state, so tests queue first, step, then read. Text scripts are a second
 * source: InputScript parses lines of frame number and event, and PlayScript has them replayed as
 * the frames come. The parser tests check which texts are refused and what the log then says.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "tests/support/test_world.h"

namespace {

using engine::Input;
using engine::InputScript;
using engine::InputSystem;
using engine::KeyCode;
using engine::MouseButton;
using engine::TouchPhase;
using engine::Vector2;

// One frame of the first touch, written compactly:
//   "-"            no touch
//   "B x y"        Began at (x, y); likewise M (Moved), S (Stationary),
//                  E (Ended), C (Canceled)
// followed by the primary button: "down", "held", "up" or nothing.
std::string Describe() {
  std::string s;
  if (Input::touchCount() == 0) {
    s = "-";
  } else {
    engine::Touch t = Input::GetTouch(0);
    // Indexes the letters by the enum value, so TouchPhase must keep the order Began, Moved,
    // Stationary, Ended, Canceled, counted from 0: Ended is 3 and picks E.
    const char* phase = "BMSEC" + static_cast<int>(t.phase);
    s = std::string(1, *phase) + " " + std::to_string(static_cast<int>(t.position.x)) + " " +
        std::to_string(static_cast<int>(t.position.y));
  }
  if (Input::GetMouseButtonDown(0)) s += " down";
  // The button also reads as held in the frame it goes down, so that frame is excluded to give one
  // word per state.
  if (Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0)) s += " held";
  if (Input::GetMouseButtonUp(0)) s += " up";
  return s;
}

// The length of frames also sets how many steps the test runs, so a closing "-" proves that the
// touch is gone.
struct PhaseCase {
  const char* name;
  const char* script;
  std::vector<std::string> frames;  // Describe() after frames 1, 2, ...
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class InputPhases : public testing::TestWithParam<PhaseCase> {};

TEST_P(InputPhases, ScriptGivesFirstTouchSequence) {
  testing_support::TestWorld tw;
  auto script = InputScript::Parse(GetParam().script, GetParam().name);
  ASSERT_TRUE(script);
  tw.world().GetService<InputSystem>().PlayScript(*script);
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < GetParam().frames.size(); ++i) {
    tw.Step();
    seen.push_back(Describe());
  }
  EXPECT_EQ(seen, GetParam().frames);
}

// In the first case frames 2 and 4 have no event, so the touch reads as stationary; frame 5 ends
// it at the position of the release, and it is still listed in that frame. The case names become
// test names, where GoogleTest allows only letters, digits and underscores, and each must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Sequences, InputPhases,
    testing::Values(
        PhaseCase{"tap_drag_release",
                  "1 down 10 20\n3 move 15 25\n5 up 16 26\n",
                  {"B 10 20 down", "S 10 20 held", "M 15 25 held", "S 15 25 held", "E 16 26 up", "-"}},
        // Press and release arrive in one frame: the release waits a frame.
        PhaseCase{"press_release_same_frame",
                  "2 down 5 6\n2 up 5 6\n",
                  {"-", "B 5 6 down", "E 5 6 up", "-"}},
        // Release and a new press in one frame: the new touch begins next frame.
        PhaseCase{"release_and_press_same_frame",
                  "1 down 1 1\n3 up 2 2\n3 down 9 9\n",
                  {"B 1 1 down", "S 1 1 held", "E 2 2 up", "B 9 9 down", "S 9 9 held"}},
        PhaseCase{"cancel",
                  "1 down 3 4\n2 cancel\n",
                  {"B 3 4 down", "C 3 4 up", "-"}},
        // Moves between press and release within a frame: last position wins.
        PhaseCase{"many_moves_one_frame",
                  "1 down 0 0\n2 move 1 1\n2 move 7 8\n2 move 3 3\n",
                  {"B 0 0 down", "M 3 3 held"}},
        // Moving back to where the frame started is no movement.
        PhaseCase{"move_and_back",
                  "1 down 4 4\n2 move 9 9\n2 move 4 4\n",
                  {"B 4 4 down", "S 4 4 held"}},
        // Unsorted lines replay in frame order.
        PhaseCase{"unsorted_lines",
                  "3 up 1 1\n1 down 1 1 # first\n",
                  {"B 1 1 down", "S 1 1 held", "E 1 1 up", "-"}}),
    [](const testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

TEST(InputSystem, DeltaPositionIsMovementSincePreviousFrame) {
  testing_support::TestWorld tw;
  auto script = InputScript::Parse("1 down 10 10\n2 move 14 13\n3 move 20 13\n4 up 20 13\n");
  ASSERT_TRUE(script);
  tw.world().GetService<InputSystem>().PlayScript(*script);
  std::vector<Vector2> deltas;
  for (int i = 0; i < 4; ++i) {
    tw.Step();
    deltas.push_back(Input::GetTouch(0).deltaPosition);
  }
  // A new touch has no earlier position, so its delta is 0. Then 14 - 10 and 13 - 10 give (4, 3),
  // and the release at an unchanged position gives 0 again.
  EXPECT_EQ(deltas, (std::vector<Vector2>{{0, 0}, {4, 3}, {6, 0}, {0, 0}}));
}

TEST(InputSystem, FingersKeepIdsAndOrder) {
  testing_support::TestWorld tw;
  auto& input = tw.world().GetService<InputSystem>();
  // 100, 200 and 300 are ids chosen by the sender of the events; fingerId is a small number given
  // out by the input system.
  input.QueuePointerDown(100, {1, 1});
  tw.Step();
  input.QueuePointerDown(200, {2, 2});
  tw.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  input.QueuePointerUp(100, {1, 1});
  tw.Step();
  ASSERT_EQ(Input::touchCount(), 2);  // the ended touch is still listed this frame
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButton(0));  // another finger is still down
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  input.QueuePointerDown(300, {3, 3});
  tw.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);  // the second finger is now the first
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(2, 2));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);  // lowest free id
  // The primary button is shared by the fingers: down with the first, up with the last. A finger
  // was down throughout, so the new one is no press.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  input.QueueCancelAll();
  tw.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  tw.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputSystem, MouseHoverAndSecondaryButton) {
  testing_support::TestWorld tw;
  auto& input = tw.world().GetService<InputSystem>();
  input.QueueMouseMove({30, 40});
  tw.Step();
  EXPECT_EQ(Input::touchCount(), 0);  // hovering is not touching
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(30, 40, 0));

  input.QueueMouseButton(MouseButton::Secondary, true, {30, 40});
  input.QueueMouseButton(MouseButton::Secondary, false, {30, 40});
  // Press and release were queued together, but the release waits for the next step, so code that
  // polls once a frame cannot miss the click.
  tw.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  tw.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST(InputSystem, KeysFromScript) {
  testing_support::TestWorld tw;
  auto script = InputScript::Parse("2 key Space\n3 keydown leftarrow\n5 keyup LeftArrow\n");
  ASSERT_TRUE(script);
  tw.world().GetService<InputSystem>().PlayScript(*script);
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    tw.Step();
    std::string s;
    for (KeyCode k : {KeyCode::Space, KeyCode::LeftArrow}) {
      s += Input::GetKeyDown(k) ? "d" : Input::GetKey(k) ? "h" : Input::GetKeyUp(k) ? "u" : ".";
    }
    seen.push_back(s);
  }
  // Space comes first in each pair, LeftArrow second. The key event presses in frame 2 and
  // releases in frame 3, where the arrow goes down, hence "ud". Key names match whatever their
  // case.
  EXPECT_EQ(seen, (std::vector<std::string>{"..", "d.", "ud", ".h", ".u", ".."}));
}

TEST(InputSystem, KeyRepeatIsOnePress) {
  testing_support::TestWorld tw;
  auto& input = tw.world().GetService<InputSystem>();
  input.QueueKey(KeyCode::A, true);
  tw.Step();
  input.QueueKey(KeyCode::A, true);
  tw.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::anyKey());
}

TEST(InputSystem, FocusLossReleasesHeldKeys) {
  testing_support::TestWorld tw;
  auto& input = tw.world().GetService<InputSystem>();
  input.QueueKey(KeyCode::W, true);
  tw.Step();
  // No key-up for W is queued here; canceling everything has to release it, or the axis would stay
  // at 1.
  input.QueueCancelAll();
  tw.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

struct AxisCase {
  std::vector<KeyCode> held;
  float horizontal, vertical;
};

// Opposite directions cancel out, and two keys for one direction count once: D with LeftArrow
// gives 0, D with RightArrow gives 1, not 2.
TEST(InputSystem, RawAxesFromArrowsAndWasd) {
  const AxisCase cases[] = {
      {{}, 0, 0},
      {{KeyCode::RightArrow}, 1, 0},
      {{KeyCode::A}, -1, 0},
      {{KeyCode::D, KeyCode::LeftArrow}, 0, 0},
      {{KeyCode::D, KeyCode::RightArrow}, 1, 0},
      {{KeyCode::W}, 0, 1},
      {{KeyCode::DownArrow, KeyCode::A}, -1, -1},
      {{KeyCode::S, KeyCode::UpArrow, KeyCode::Space}, 0, 0},
  };
  for (const AxisCase& c : cases) {
    testing_support::TestWorld tw;
    auto& input = tw.world().GetService<InputSystem>();
    for (KeyCode k : c.held) input.QueueKey(k, true);
    // The second step moves past the frame of the press, so the axis must follow held keys and not
    // new presses.
    tw.Step(2);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << "keys held: " << c.held.size();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << "keys held: " << c.held.size();
  }
}

TEST(InputSystem, UnknownAxisLogsOnceAndReadsZero) {
  testing_support::TestWorld tw;
  // Asking for the service is enough to bring the input system into the world; the test without
  // one leaves this call out.
  tw.world().GetService<InputSystem>();
  tw.Step();
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
  EXPECT_EQ(tw.CountLogs("no input axis named 'Jump'"), 1);
}

TEST(InputSystem, WithoutInputSystemNothingIsPressed) {
  testing_support::TestWorld tw;
  tw.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(0));
}

TEST(InputSystem, ScriptStartedLateQueuesPastEventsAtOnce) {
  testing_support::TestWorld tw;
  auto& input = tw.world().GetService<InputSystem>();
  tw.Step(5);
  auto script = InputScript::Parse("2 down 8 8\n7 up 8 8\n");
  ASSERT_TRUE(script);
  // Frames are counted by the world, not from the start of the script: five have passed, so the
  // event of frame 2 is overdue and goes in with frame 6, while the release still waits for 7.
  input.PlayScript(*script);
  tw.Step();  // frame 6
  EXPECT_EQ(Describe(), "B 8 8 down");
  EXPECT_TRUE(input.isScriptPlaying());
  tw.Step();  // frame 7
  EXPECT_EQ(Describe(), "E 8 8 up");
  EXPECT_FALSE(input.isScriptPlaying());
}

TEST(InputScript, BadLinesAreRefusedWithFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Frames start at 1, so 0 is refused. 99999999999 does not fit a 32-bit int, and 1e39 is beyond
  // the largest float, about 3.4e38. In the last row the control bytes appear as question marks,
  // which keeps them out of the log; their hex escapes end where they do because m and a space are
  // not hex digits.
  const Case cases[] = {
      {"1 down 1 2\nx down 1 2\n", "'moves.txt' line 2: 'x' is not a frame number"},
      {"0 down 1 2\n", "line 1: '0' is not a frame number"},
      {"1 jump 1 2\n", "line 1: unknown event 'jump'"},
      {"1 down 1\n", "line 1: 'down' takes X Y"},
      {"1 up 1 2 3\n", "line 1: 'up' takes X Y"},
      {"1 move 1 nan\n", "line 1: '1 nan' is not a screen position"},
      {"\n# comment\n1 key Hyper\n", "line 3: unknown key 'Hyper'"},
      {"1 key\n", "line 1: 'key' takes a key name"},
      {"1 cancel 5\n", "line 1: 'cancel' takes no arguments"},
      {"7\n", "line 1: missing event"},
      {"99999999999 down 1 2\n", "line 1: '99999999999' is not a frame number"},
      {"1 down 1e39 2\n", "line 1: '1e39 2' is not a screen position"},
      {"1 ju\x01mp\x7f 1 2\n", "line 1: unknown event 'ju?mp?'"},
  };
  for (const Case& c : cases) {
    testing_support::TestWorld tw;
    EXPECT_FALSE(InputScript::Parse(c.text, "moves.txt")) << c.text;
    EXPECT_EQ(tw.CountLogs(c.message), 1) << c.text;
  }
}

TEST(InputScript, MissingFileIsRefused) {
  testing_support::TestWorld tw;
  EXPECT_FALSE(InputScript::Load("/nonexistent/dir/input.txt"));
  EXPECT_EQ(tw.CountLogs("input script '/nonexistent/dir/input.txt': cannot be opened"), 1);
}

TEST(InputScript, OversizedScriptsLinesAndDevicesAreRefused) {
  testing_support::TestWorld tw;
  std::string longLine = "1 down 1 2\n" + std::string(InputScript::kMaxLineLength - 8, ' ') + "2 up 1 2\n";
  EXPECT_TRUE(InputScript::Parse(longLine, "long.txt"));  // 4096 bytes on line 2 is still fine
  longLine.insert(12, " ");
  EXPECT_FALSE(InputScript::Parse(longLine, "long.txt"));
  EXPECT_EQ(tw.CountLogs("input script 'long.txt' line 2: longer than 4096 bytes, the limit of a line"), 1);

  // Exactly the limit in comment lines of 4096 bytes fits; one byte more does not.
  std::string line = "#" + std::string(InputScript::kMaxLineLength - 2, 'c') + "\n";
  std::string big;
  while (big.size() < InputScript::kMaxBytes) big += line;
  EXPECT_TRUE(InputScript::Parse(big, "big.txt"));
  big += "\n";
  EXPECT_FALSE(InputScript::Parse(big, "big.txt"));
  EXPECT_EQ(tw.CountLogs("input script 'big.txt': larger than 16777216 bytes, the limit of an input script"), 1);

  // Reading stops at the limit, so an endless device is refused, not read.
  EXPECT_FALSE(InputScript::Load("/dev/zero"));
  EXPECT_EQ(tw.CountLogs("input script '/dev/zero': larger than 16777216 bytes, the limit of an input script"), 1);
  EXPECT_FALSE(InputScript::Load("/"));
  EXPECT_EQ(tw.CountLogs("input script '/': cannot be opened: it is a folder"), 1);
}

TEST(InputScript, AcceptsCommentsBlankLinesAndCrLf) {
  // The carriage return must not stick to the last argument, or the 7 would no longer match a key
  // name.
  auto script = InputScript::Parse("# taps\r\n\r\n  4   down  1.5 2  \r\n4 key 7\r\n");
  ASSERT_TRUE(script);
  ASSERT_EQ(script->events().size(), 2u);
  EXPECT_EQ(script->events()[0].frame, 4);
  EXPECT_EQ(script->events()[0].position, Vector2(1.5f, 2));
  EXPECT_EQ(script->events()[1].key, KeyCode::Alpha7);
}

TEST(SdlInput, MouseAndFingerPositionsArePixelsFromBottomLeft) {
  testing_support::TestWorld tw;
  auto& input = tw.world().GetService<InputSystem>();
  // A high-density window: 540x960 points, 1080x1920 pixels.
  engine::SdlWindowMetrics m{540, 960, 1080, 1920};
  // Zeroed, so that fields not set below, such as the mouse id in which, do not hold chance
  // values.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 0;
  e.button.y = 0;
  EXPECT_TRUE(engine::QueueSdlEvent(input, e, m));
  tw.Step();
  // Each point covers 2 x 2 pixels and the click maps to its middle, 1 pixel in from the left. SDL
  // counts y from the top, so 1 pixel down becomes 1920 - 1 = 1919.
  EXPECT_EQ(Describe(), "B 1 1919 down");

  // Mouse events SDL makes up from touches are not a second pointer.
  SDL_Event synthetic{};
  synthetic.type = SDL_MOUSEBUTTONUP;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_LEFT;
  EXPECT_FALSE(engine::QueueSdlEvent(input, synthetic, m));

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.touchId = 1;
  finger.tfinger.fingerId = 5;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  EXPECT_TRUE(engine::QueueSdlEvent(input, finger, m));
  tw.Step();
  // The mouse is still down because the made-up release was ignored, so the finger is the second
  // touch. SDL gives finger positions as fractions of the window: 0.25 * 1080 = 270, and (1 -
  // 0.75) * 1920 = 480 after turning y round.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(270, 480));

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_d;
  EXPECT_TRUE(engine::QueueSdlEvent(input, key, m));
  tw.Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
}

TEST(KeyCode, NamesRoundTrip) {
  // Starts at 1, so value 0 is not expected to have a name that maps back.
  for (int i = 1; i < engine::kKeyCodeCount; ++i) {
    auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(engine::KeyCodeFromName(engine::KeyCodeName(key)), key);
  }
  EXPECT_EQ(engine::KeyCodeFromName("enter"), KeyCode::Return);
  EXPECT_FALSE(engine::KeyCodeFromName(""));
}

}  // namespace
