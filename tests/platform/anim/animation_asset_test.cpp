// Clip and controller files: a round trip from text into a playing
// Animator, and the loader's messages for broken ones.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip_asset.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller_asset.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/reflect/data_file.h"
#include "tests/platform/anim/anim_test_util.h"
#include "tests/support/test_world.h"

using namespace engine;
using anim_test::Bone;
using anim_test::MakeRig;

namespace {

// At file scope because the loader creates the behaviour from its name, which leaves the test no
// instance to ask. SetUp zeroes it, so counts do not carry over between tests.
int g_entries = 0;

class CountEntries : public StateMachineBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++g_entries; }
};
// The string is what a controller file writes under "behaviours"; it must stay equal to the one in
// kController, or that file is refused as naming an unknown state behaviour.
QUORVEL_STATE_BEHAVIOUR(CountEntries, "AnimationAssetTest.CountEntries");

// Loaded files by "asset:name", owning what they loaded.
class Files : public AssetResolver {
 public:
  // File texts keyed by asset name without the scheme: "asset:anim/walk" is looked up as
  // "anim/walk".
  std::map<std::string, std::string> texts;

  // Parses a text on its first request and hands out the same object from then on. The resolver
  // passes itself to the parser, so references inside a file come back here: loading "anim/walker"
  // also loads the two clips it names. The caller gets a borrowed pointer; on failure it gets null
  // and a reason in `error`, which the loader puts at the end of its own message, as in "cannot
  // load 'asset:anim/none': no such asset".
  Object* Resolve(std::string_view scheme, std::string_view name, std::string& error) override {
    const std::string key(name);
    if (scheme != "asset" || !texts.count(key)) {
      error = "no such asset";
      return nullptr;
    }
    // A failed parse stores nothing, so a later request for the same name parses again.
    if (!_loaded.count(key)) {
      DataFileResult result = DataFile::Parse(texts[key], key + ".json", this);
      if (!result.ok()) {
        error = result.error;
        return nullptr;
      }
      // Named only after parsing, from the key. A clip without a "name" field depends on this:
      // "anim/walk" gives it the name "walk".
      result.content.asset->SetAssetName(key);
      _loaded[key] = std::move(result.content.asset);
    }
    return _loaded[key].get();
  }

  // Goes past the cache and leaves ownership with the caller, so one name can be parsed again
  // after its text has changed. The file name passed on is what error messages start with,
  // "x.json" for the name "x".
  DataFileResult Parse(const std::string& name) { return DataFile::Parse(texts[name], name + ".json", this); }

 private:
  // Keeps each asset alive as long as the resolver; the pointers given out by Resolve are valid
  // only that long.
  std::map<std::string, std::unique_ptr<Asset>> _loaded;
};

// A key is [time, value] or [time, value, inTangent, outTangent]. The x keys lie on one straight
// line of slope 2 and their tangents agree with it, so x is 2t throughout: 0.5 at 0.25 s. EulerY
// holds 90 with the short form.
const char* kWalkClip = R"({"kind": "asset", "type": "AnimationClip", "fields": {
  "wrapMode": "Loop",
  "curves": [
    {"path": "Bone", "property": "PositionX", "keys": [[0, 0, 0, 2], [0.5, 1, 2, 2], [1, 2, 2, 0]]},
    {"path": "Bone", "property": "EulerY", "keys": [[0, 90], [1, 90]]}
  ]}})";

// Lasts 0.5 s, the time of its last key. Its name differs from the asset name's last part, "wave",
// so a test can tell which of the two was used.
const char* kWaveClip = R"({"kind": "asset", "type": "AnimationClip", "fields": {
  "name": "Hello",
  "curves": [{"path": "Bone", "property": "PositionY", "keys": [[0, 0], [0.5, 3]]}]}})";

// "Walk" is the default although "Wave" is listed first, so starting in "Walk" shows that
// defaultState is honoured. Both transitions have duration 0 and switch without a blend. "Pace"
// defaults to 1, which leaves the walk at normal speed until a test changes it.
const char* kController = R"({"kind": "asset", "type": "AnimatorController", "fields": {
  "name": "Walker",
  "parameters": [{"name": "Wave", "type": "Trigger"}, {"name": "Pace", "type": "Float", "defaultFloat": 1}],
  "layers": [{
    "name": "Base",
    "defaultState": "Walk",
    "states": [
      {"name": "Wave", "motion": "asset:anim/wave",
       "transitions": [{"destinationState": "Walk", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
      {"name": "Walk", "motion": "asset:anim/walk", "speedParameter": "Pace",
       "behaviours": ["AnimationAssetTest.CountEntries"]}
    ],
    "anyStateTransitions": [
      {"destinationState": "Wave", "duration": 0, "canTransitionToSelf": false,
       "conditions": [{"mode": "If", "parameter": "Wave"}]}
    ]
  }]}})";

class AnimationAssetTest : public ::testing::Test {
 protected:
  // The texts refer to each other by these keys: the controller names "asset:anim/walk" and
  // "asset:anim/wave".
  void SetUp() override {
    g_entries = 0;
    files.texts = {{"anim/walk", kWalkClip}, {"anim/wave", kWaveClip}, {"anim/walker", kController}};
  }
  // An eighth of a second is exact in binary, so repeated steps add up without rounding: two make
  // 0.25 s, eight make 1 s.
  testing_support::TestWorld world{0.125f};
  Files files;
};

// Follows one controller from text to motion: load, default state, clip sampling, speed parameter,
// trigger and the way back. The steps build on each other, so a Step added in the middle shifts
// the times expected after it.
TEST_F(AnimationAssetTest, ControllerFilePlaysItsClipsTransitionsAndBehaviours) {
  std::string error;
  auto* asset = dynamic_cast<AnimatorControllerAsset*>(files.Resolve("asset", "anim/walker", error));
  ASSERT_NE(asset, nullptr) << error;
  std::shared_ptr<AnimatorController> controller = asset->controller();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->Validate().empty());
  EXPECT_EQ(controller->name, "Walker");
  // Already loaded as a motion of the controller, so this returns the cached object, not a second
  // clip.
  auto* wave = dynamic_cast<AnimationClipAsset*>(files.Resolve("asset", "anim/wave", error));
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->clip()->name, "Hello") << "the name field names the clip";
  auto* walk = dynamic_cast<AnimationClipAsset*>(files.Resolve("asset", "anim/walk", error));
  EXPECT_EQ(walk->clip()->name, "walk") << "without one, the asset name's last part does";
  EXPECT_FLOAT_EQ(walk->clip()->length(), 1);
  EXPECT_EQ(walk->clip()->curves()[0].curve[0], Keyframe(0, 0, 0, 2)) << "tangents as written";

  GameObject& rig = MakeRig();
  Animator& animator = rig.AddComponent<Animator>();
  animator.SetController(asset);
  EXPECT_EQ(animator.controllerAsset(), asset);
  EXPECT_EQ(animator.controller(), controller) << "animators share the file's controller";
  world.Step();  // enters the default state "Walk" at 0
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_EQ(g_entries, 1) << "the named behaviour runs on entry";
  world.Step(2);  // 0.25 s of a straight line of slope 2
  EXPECT_NEAR(Bone(rig).localPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(Bone(rig).localEulerAngles().y, 90, 1e-3f);
  animator.SetFloat("Pace", 2);
  // One frame at speed 2 advances 0.25 s, so the 1 s clip goes from 0.25 to 0.5 of its length.
  world.Step();
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f) << "the speed parameter doubles";

  animator.SetTrigger("Wave");
  world.Step();
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave")) << "the any-state transition fired";
  // Five frames are 0.625 s, more than the clip's 0.5 s, so exit time 1, the clip's end, has been
  // passed.
  world.Step(5);  // past the wave's 0.5 s end: its exit time leads back
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  // The two entries are the start and the return from "Wave"; "Wave" itself lists no behaviour.
  EXPECT_EQ(g_entries, 2);
  EXPECT_EQ(world.CountLogs(LogType::Error) + world.CountLogs(LogType::Warning), 0);
}

// The controller reference sits in a component's field here, and must survive both loading the
// template and copying it.
TEST_F(AnimationAssetTest, AnimatorTakesItsControllerFromATemplate) {
  files.texts["rig"] = R"({"kind": "template", "root": {"name": "Rig",
    "components": [{"type": "Animator", "fields": {"controller": "asset:anim/walker"}}],
    "children": [{"name": "Bone"}]}})";
  DataFileResult result = files.Parse("rig");
  ASSERT_TRUE(result.ok()) << result.error;
  // The loaded objects remain owned by `result`; the test plays the copy, not the template.
  GameObject* copy = Instantiate(*result.content.objects.front());
  Animator* animator = copy->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->controllerAsset(), nullptr) << "a copy keeps the controller file";
  // The first frame enters "Walk" at time 0 and the next two advance it by 0.25 s, which gives x =
  // 0.5 on the slope of 2.
  world.Step(3);
  EXPECT_NEAR(Bone(*copy).localPosition().x, 0.5f, 1e-4f);
}

// Each broken input and the one message the loader gives for it.
TEST_F(AnimationAssetTest, BrokenFilesAreRefusedNamingTheField) {
  // Left open inside the curves list; each case adds its curves and closes the list and both
  // objects with "]}}".
  const std::string clip = R"({"kind": "asset", "type": "AnimationClip", "fields": {"curves": [)";
  const std::string controller = R"({"kind": "asset", "type": "AnimatorController", "fields": {)";
  const std::string params =
      R"("parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Blend", "type": "Float"}, {"name": "On", "type": "Bool"}],)";
  // Wraps the given states in an otherwise valid controller with one parameter of each of three
  // types. `extra` goes in front of "states", so it must end with a comma.
  auto layer = [&](const std::string& states, const std::string& extra = "") {
    return controller + params + R"("layers": [{"name": "Base", )" + extra + R"("states": [)" + states + "]}]}}";
  };
  struct Case {
    std::string text;
    std::string message;
  };
  // Each text holds a single fault, because the loop accepts exactly one error. Paths count from
  // 0. For a duplicate, the later entry is the one reported and the earlier one is named in the
  // message: two states "A" give an error at states[1].name that mentions states[0].
  const std::vector<Case> cases = {
      {clip + R"({"path": "Bone", "property": "PositionX", "keys": []}]}})",
       "x.json: asset AnimationClip, field 'curves[0].keys': a curve needs at least one key"},
      {clip + R"({"path": "Bone", "property": "PositionX", "keys": [[0, 1], [0.5, 1, 2]]}]}})",
       "x.json: asset AnimationClip, field 'curves[0].keys[1]': expected [time, value] or [time, value, inTangent, "
       "outTangent], got 3 numbers"},
      {clip + R"({"path": "Bone", "property": "PositionX", "keys": [[0, 1], [0.5, 1], [0.5, 2]]}]}})",
       "x.json: asset AnimationClip, field 'curves[0].keys[2]': the time 0.5 is taken by keys[1]"},
      {clip + R"({"path": "Bone", "property": "PositionX", "keys": [[-1, 1]]}]}})",
       "x.json: asset AnimationClip, field 'curves[0].keys[0]': the time -1 is not a number of seconds from 0"},
      {clip + R"({"path": "Bone", "property": "Float", "keys": [[0, 1]]}]}})",
       "x.json: asset AnimationClip, field 'curves[0].propertyName': a Float curve names the property it drives "
       "(\"CanvasGroup.alpha\")"},
      {clip + R"({"path": "Bone", "property": "EulerX", "keys": [[0, 1]]}, {"path": "Bone", "property": "EulerX", "keys": [[0, 2]]}]}})",
       "x.json: asset AnimationClip, field 'curves[1]': drives the same value as curves[0] (path 'Bone')"},
      {clip + R"({"path": "Bone", "property": "Elbow", "keys": [[0, 1]]}]}})",
       "x.json: asset AnimationClip, field 'curves[0].property': unknown value \"Elbow\" of enum ClipProperty "
       "(PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, RotationW, EulerX, EulerY, EulerZ, ScaleX, "
       "ScaleY, ScaleZ, Float)"},
      {controller + R"("layers": []}})", "x.json: asset AnimatorController, field 'layers': a controller needs at least one layer"},
      {layer(""), "x.json: asset AnimatorController, field 'layers[0].states': a layer needs at least one state"},
      {layer(R"({"name": "A"}, {"name": "A"})"),
       "x.json: asset AnimatorController, field 'layers[0].states[1].name': the name 'A' is taken by states[0]"},
      {layer(R"({"name": "A"})", R"("defaultState": "B", )"),
       "x.json: asset AnimatorController, field 'layers[0].defaultState': no state 'B' in layer 'Base'"},
      {layer(R"({"name": "A", "transitions": [{"destinationState": "Idel", "hasExitTime": true}]})"),
       "x.json: asset AnimatorController, field 'layers[0].states[0].transitions[0].destinationState': no state "
       "'Idel' in layer 'Base'"},
      {layer(R"({"name": "A", "transitions": [{"destinationState": "A"}]})"),
       "x.json: asset AnimatorController, field 'layers[0].states[0].transitions[0]': a transition needs an exit "
       "time (hasExitTime) or a condition"},
      {layer(R"({"name": "A", "transitions": [{"destinationState": "A", "conditions": [{"mode": "If", "parameter": "Gone"}]}]})"),
       "x.json: asset AnimatorController, field 'layers[0].states[0].transitions[0].conditions[0].parameter': no "
       "parameter 'Gone'"},
      {layer(R"({"name": "A", "transitions": [{"destinationState": "A", "conditions": [{"mode": "Greater", "parameter": "On"}]}]})"),
       "x.json: asset AnimatorController, field 'layers[0].states[0].transitions[0].conditions[0].mode': this mode "
       "tests a Float or an Int, but 'On' is a Bool"},
      {layer(R"({"name": "A", "blendParameter": "Go", "blendChildren": [{"threshold": 0, "clip": "asset:anim/walk"}]})"),
       "x.json: asset AnimatorController, field 'layers[0].states[0].blendParameter': parameter 'Go' is a Trigger, "
       "not a Float"},
      {layer(R"({"name": "A", "blendParameter": "Blend", "blendChildren": [{"threshold": 0, "clip": "asset:anim/walk"}, {"threshold": 1}]})"),
       "x.json: asset AnimatorController, field 'layers[0].states[0].blendChildren[1].clip': a blend child needs a "
       "clip"},
      {layer(R"({"name": "A", "behaviours": ["NoSuchBehaviour"]})"),
       "x.json: asset AnimatorController, field 'layers[0].states[0].behaviours[0]': unknown state behaviour "
       "'NoSuchBehaviour'"},
      {layer(R"({"name": "A", "motion": "asset:anim/none"})"),
       "x.json: asset AnimatorController, field 'layers[0].states[0].motion': cannot load 'asset:anim/none': no such "
       "asset"},
      {controller + R"("parameters": [{"name": "Go"}, {"name": "Go", "type": "Bool"}], "layers": [{"states": [{"name": "A"}]}]}})",
       "x.json: asset AnimatorController, field 'parameters[1].name': the name 'Go' is taken by parameters[0]"},
  };
  for (const Case& c : cases) {
    files.texts["x"] = c.text;
    DataFileResult result = files.Parse("x");
    EXPECT_FALSE(result.ok()) << c.text;
    // Stops here if no error was recorded, since front() and back() below need at least one.
    ASSERT_FALSE(result.errors.empty()) << c.text;
    EXPECT_EQ(result.errors.front(), c.message) << c.text;
    // One fault must not set off follow-up errors; the last error is printed to show what was
    // added.
    EXPECT_EQ(result.errors.size(), 1u) << c.text << "\n" << result.errors.back();
  }
}

// AddKey returns the position the key ends up at after sorting, or -1 when its time is taken. With
// keys at 0, 1, 2 and so on, 0.5 lands at index 1; a second key at 0.5 is refused even though its
// value differs.
TEST(AnimationCurveKeys, IndexOfAKeyAddedWhileTheKeysMove) {
  // Each insert below outgrows the storage: the index must still be right.
  AnimationCurve curve;
  for (int i = 0; i < 64; ++i) ASSERT_EQ(curve.AddKey(Keyframe(static_cast<float>(i), 0)), i);
  EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 0)), 1);
  EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 1)), -1);
}

}  // namespace
