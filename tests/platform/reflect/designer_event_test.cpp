/*
 * Exercises DesignerEvent::Invoke: which bindings and listeners it runs, in what order, and which
 * it skips or reports. Recorder methods and the listeners write to one shared list, Calls(), so
 * comparing the whole list checks order, arguments and missing calls together. The error counts
 * kept by the test world then tell a silent skip from a logged failure.
 */
#include "platform/reflect/designer_event.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "tests/platform/reflect/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace reflect_test;

namespace {

class DesignerEventTest : public ::testing::Test {
 protected:
  // Calls() is shared outside the fixture, so entries left by an earlier test in the same process
  // would otherwise end up in the next comparison.
  void SetUp() override { Calls().clear(); }
  testing_support::TestWorld world;
};

TEST_F(DesignerEventTest, BindingsRunInOrderThenListeners) {
  GameObject& a = world.Create("A");
  GameObject& b = world.Create("B");
  a.AddComponent<Recorder>();
  b.AddComponent<Recorder>();

  DesignerEvent event;
  EXPECT_FALSE(event.IsSet());
  event.Invoke();  // unset: nothing happens
  event.bindings = {
      {Ref<GameObject>(&b), "Quorvel.Tests.Recorder", "Count", 2},
      {Ref<GameObject>(&a), "Quorvel.Tests.Recorder", "Ping", {}},
      {Ref<GameObject>(&b), "GameObject", "SetActive", false},
      {Ref<GameObject>(&a), "Quorvel.Tests.Recorder", "Play", "Wave"},
  };
  event.AddListener([] { Calls().push_back("listener 1"); });
  event.AddListener(a, [] { Calls().push_back("listener 2"); });
  EXPECT_TRUE(event.IsSet());
  event.Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"B.Count 2", "A.Ping", "A.Play Wave", "listener 1", "listener 2"}));
  // SetActive leaves no entry in Calls(), so the effect of its false argument has to be read from
  // the object itself.
  EXPECT_FALSE(b.activeSelf());
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);
}

TEST_F(DesignerEventTest, DestroyedTargetsAndOwnersAreSkipped) {
  GameObject& a = world.Create("A");
  GameObject& b = world.Create("B");
  a.AddComponent<Recorder>();
  b.AddComponent<Recorder>();
  DesignerEvent event;
  event.bindings = {
      {Ref<GameObject>(&a), "Quorvel.Tests.Recorder", "Count", 1},
      {Ref<GameObject>(&b), "Quorvel.Tests.Recorder", "Count", 2},
      {Ref<GameObject>(), "Quorvel.Tests.Recorder", "Count", 3},  // never set
      {Ref<GameObject>(&a), "Quorvel.Tests.Recorder", "Count", 4},
  };
  // Passing b as the owner ties the listener to that object: once b is destroyed the listener must
  // stay silent, while the ownerless one below still runs.
  event.AddListener(b, [] { Calls().push_back("owned by B"); });
  event.AddListener([] { Calls().push_back("free"); });

  Destroy(b);
  world.Step();  // destroyed at the end of the frame
  event.Invoke();
  // Arguments 1 to 4 identify the bindings: 2 (destroyed target) and 3 (empty reference) drop out,
  // and 4 shows that the run continues past them.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Count 1", "A.Count 4", "free"}));
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);
}

TEST_F(DesignerEventTest, BindingsThatCannotBeCalledSayWhyAndTheRestRun) {
  GameObject& a = world.Create("A");
  GameObject& bare = world.Create("Bare");
  a.AddComponent<Recorder>();
  DesignerEvent event;
  event.bindings = {
      {Ref<GameObject>(&a), "No.Such.Type", "Ping", {}},
      {Ref<GameObject>(&a), "Quorvel.Tests.Recorder", "Nope", {}},
      {Ref<GameObject>(&a), "Quorvel.Tests.Recorder", "Count", "three"},
      {Ref<GameObject>(&bare), "Quorvel.Tests.Recorder", "Ping", {}},  // no Recorder there (any more): skipped
      {Ref<GameObject>(&a), "Quorvel.Tests.Recorder", "Ping", {}},
  };
  event.Invoke();
  // The valid Ping is bound last, so its entry proves that none of the four bindings before it
  // ended the run.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Ping"}));
  EXPECT_EQ(world.CountLogs("DesignerEvent: cannot call No.Such.Type.Ping on 'A': unknown type"), 1);
  EXPECT_EQ(world.CountLogs("DesignerEvent: cannot call Quorvel.Tests.Recorder.Nope on 'A': unknown method"), 1);
  EXPECT_EQ(world.CountLogs("Recorder.Count on 'A': the argument does not fit the method"), 1);
  // Four bindings fail to call anything but only three log an error; the object without a Recorder
  // is passed over silently.
  EXPECT_EQ(world.CountLogs(LogType::Error), 3);
}

TEST_F(DesignerEventTest, CopiesKeepBindingsAndDropListeners) {
  GameObject& a = world.Create("A");
  a.AddComponent<Recorder>();
  DesignerEvent event;
  event.bindings = {{Ref<GameObject>(&a), "Quorvel.Tests.Recorder", "Ping", {}}};
  event.AddListener([] { Calls().push_back("listener"); });
  // The copy is made after both the binding and the listener were added, so a missing "listener"
  // entry can only come from copying.
  DesignerEvent copy = event;
  copy.Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Ping"}));
}

}  // namespace
