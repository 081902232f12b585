// Calls the World refuses while hooks run, and the ones it still allows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Runs `action` from the named hook, once.
class Actor : public Component {
 public:
  enum When { kAwake, kStart, kUpdate, kLateUpdate, kFixedUpdate, kOnDisable, kOnDestroy };
  // The tests set this after AddComponent has returned, so it has to be in place before the frame
  // or destruction that triggers the hook.
  When when = kUpdate;
  std::function<void(Actor&)> action;
  bool done = false;

  void Awake() override { Run(kAwake); }
  void Start() override { Run(kStart); }
  void Update() override { Run(kUpdate); }
  void LateUpdate() override { Run(kLateUpdate); }
  void FixedUpdate() override { Run(kFixedUpdate); }
  void OnDisable() override { Run(kOnDisable); }
  void OnDestroy() override { Run(kOnDestroy); }

 private:
  void Run(When w) {
    // With no action set, `done` stays false, so an action assigned later can still run.
    if (w != when || done || !action) return;
    // Set before the call, so a hook that fires again while the action runs does not repeat it.
    // Nothing here touches the component after the action, which may have asked for its
    // destruction.
    done = true;
    action(*this);
  }
};

// Overrides no hook, so it gives an object a component that runs no test code.
class Plain : public Component {};

// Text looked for in the log; it identifies the refusal message.
constexpr const char* kRefused = "DestroyImmediate: refused";

TEST(DestroyImmediateRefusal, OwnSubtreeWhileItsHookRunsIsRefusedAndUntouched) {
  // The target is a function of the acting component because the objects are built anew for each
  // case and do not exist when the table is made.
  struct Case {
    const char* name;
    Actor::When when;
    // What to destroy at once, given the acting component.
    std::function<Object&(Actor&)> target;
  };
  const Case cases[] = {
      {"own object from Update", Actor::kUpdate, [](Actor& a) -> Object& { return a.gameObject(); }},
      {"itself from Update", Actor::kUpdate, [](Actor& a) -> Object& { return a; }},
      {"parent from LateUpdate", Actor::kLateUpdate,
       [](Actor& a) -> Object& { return *a.gameObject().parent(); }},
      {"own object from FixedUpdate", Actor::kFixedUpdate, [](Actor& a) -> Object& { return a.gameObject(); }},
      {"own object from Start", Actor::kStart, [](Actor& a) -> Object& { return a.gameObject(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world per case keeps the log counts below at exactly one and lets no object carry
    // over.
    testing_support::TestWorld world(0.02f);
    GameObject& parent = world.Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    Actor& actor = child.AddComponent<Actor>();
    actor.when = c.when;
    actor.action = [&](Actor& a) { DestroyImmediate(c.target(a)); };
    Ref<GameObject> childRef(child);
    Ref<Actor> actorRef(actor);
    // Two frames are enough for Start, Update, LateUpdate and FixedUpdate to have come round,
    // which the assertion on `done` confirms. Without it, the survival checks would pass even if
    // the action had never run.
    world.Step(2);
    ASSERT_TRUE(actor.done);
    EXPECT_EQ(world.CountLogs(kRefused), 1);
    // The message also has to name the call that does work from inside a hook.
    EXPECT_EQ(world.CountLogs("use Destroy"), 1);
    EXPECT_TRUE(childRef && actorRef) << "nothing was destroyed";
    // A refusal must not leave the component half taken down: it is still active and enabled, and
    // the extra frame below goes through with it in place.
    EXPECT_TRUE(actorRef->isActiveAndEnabled());
    world.Step();
    EXPECT_TRUE(actorRef) << "and it keeps running";
  }
}

TEST(DestroyImmediateRefusal, OthersAndTheAlternativeStillWork) {
  testing_support::TestWorld world(0.02f);
  GameObject& other = world.Create("other");
  other.AddComponent<Plain>();
  Ref<GameObject> otherRef(other);
  GameObject& self = world.Create("self");
  Actor& actor = self.AddComponent<Actor>();
  Ref<GameObject> selfRef(self);
  // `when` keeps its default, so this runs from Update.
  actor.action = [&](Actor& a) {
    DestroyImmediate(*otherRef);
    EXPECT_FALSE(otherRef) << "an object whose hooks are not running goes at once";
    // Unlike the call above, this one accepts the object whose hook is running, because it only
    // marks it for later.
    Destroy(a.gameObject());
  };
  world.Step();
  EXPECT_FALSE(selfRef) << "Destroy from its own Update acts at the end of the frame";
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);

  // From OnDestroy, another object may still go at once.
  GameObject& watcher = world.Create("watcher");
  Actor& onDestroy = watcher.AddComponent<Actor>();
  GameObject& bystander = world.Create("bystander");
  Ref<GameObject> bystanderRef(bystander);
  // Chosen before the watcher is destroyed, since OnDestroy runs within that call.
  onDestroy.when = Actor::kOnDestroy;
  onDestroy.action = [&](Actor&) { DestroyImmediate(*bystanderRef); };
  // Called outside any frame. The watcher's OnDestroy then destroys the bystander, so one
  // immediate destruction runs nested in another.
  DestroyImmediate(watcher);
  EXPECT_FALSE(bystanderRef);
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);
}

TEST(FrameRefusal, StepAndLoadSceneNowInsideAFrameAreRefused) {
  testing_support::TestWorld world(0.02f);
  Actor& actor = world.Create("a").AddComponent<Actor>();
  // Both start at 0, so their being equal would prove nothing if the action had not run. The two
  // log counts below show that it did.
  int framesBefore = 0, framesAfter = 0;
  actor.action = [&](Actor&) {
    framesBefore = Time::frameCount();
    // The outer Step is still on the stack here, so a nested frame would raise the frame count
    // between the two readings.
    World::Current().Step(0.1f);
    World::Current().LoadSceneNow(0);
    framesAfter = Time::frameCount();
  };
  Ref<Actor> ref(actor);
  world.Step();
  EXPECT_EQ(framesAfter, framesBefore) << "no frame ran inside the frame";
  EXPECT_EQ(world.CountLogs("World.Step: refused inside a frame"), 1);
  EXPECT_EQ(world.CountLogs("World.LoadSceneNow: refused inside a frame"), 1);
  // Had scene 0 been loaded at once, the actor's scene would have been replaced while its Update
  // was running.
  EXPECT_TRUE(ref) << "the running scene was left alone";
}

}  // namespace
