/*
 * Exercises references, the lifetime epoch, template copying, events and the transform hierarchy
 * through small object trees. Most tests open a TestWorld first, so that it outlives the locals
 * that point into it, then create objects, change or destroy them, and compare what references,
 * counters and transforms report afterwards. Holder is the shared probe component: its fields
 * carry the references that a copy has to redirect. The epoch test runs its cases as one sequence
 * on shared objects, while the other tests build their own state from scratch.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Has one field for each shape of data the copy test follows: a reference to an object, one to a
// component, a list of references, and a plain number that is simply copied.
class Holder : public Component {
 public:
  Ref<GameObject> target;
  Ref<Holder> peer;
  std::vector<Ref<Transform>> list;
  int value = 0;
};

TEST(Ref, ReadsEmptyOnceTargetIsDestroyedEvenWhenSlotIsReused) {
  testing_support::TestWorld world;
  Ref<GameObject> ref(world.Create("a"));
  DestroyImmediate(*ref);
  EXPECT_FALSE(ref);
  // The reference tests false, yet it still knows that it once had a target, which IsStale
  // reports.
  EXPECT_TRUE(ref.IsStale());
  GameObject& b = world.Create("b");  // likely reuses the slot
  // If b sits in the slot that a left, a reference that matched on the slot alone would now yield
  // b. It must stay empty, while a fresh reference to b works.
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST(LifetimeEpoch, MovesOnOnlyWhenAnObjectDiesOrLeavesTheActiveHierarchy) {
  testing_support::TestWorld world;
  GameObject& parent = world.Create("parent");
  GameObject& child = GameObject::Create("child", &parent.transform());
  GameObject& other = world.Create("other");
  // The rows run in order on the same three objects, so each one starts from the state the row
  // before it left. Reordering them changes which acts move the epoch.
  struct Case {
    const char* name;
    std::function<void()> act;
    bool moves;
  };
  const Case cases[] = {
      {"object created", [] { GameObject::Create("new"); }, false},
      {"component added", [&] { other.AddComponent<Holder>(); }, false},
      {"parent deactivated", [&] { parent.SetActive(false); }, true},
      {"child deactivated under an inactive parent", [&] { child.SetActive(false); }, false},
      {"reactivated", [&] {
         // The child's own flag goes on first, while the parent is still inactive, so it becomes
         // active with the parent. Nothing leaves the active hierarchy in either step.
         child.SetActive(true);
         parent.SetActive(true);
       }, false},
      {"moved under an inactive parent", [&] {
         // Both steps take an active object out: `other` through its own flag, then `child`
         // through the inactive parent it is given.
         other.SetActive(false);
         child.transform().SetParent(&other.transform());
       }, true},
      {"component destroyed at once", [&] { DestroyImmediate(*other.GetComponent<Holder>()); }, true},
      {"object destroyed at once", [&] { DestroyImmediate(parent); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read just before the act and compared for difference, not amount, so an act that ends
    // several objects may move the epoch by more than one.
    const std::uint64_t before = Object::LifetimeEpoch();
    c.act();
    EXPECT_EQ(Object::LifetimeEpoch() != before, c.moves);
  }
}

TEST(Instantiate, RemapsInnerReferencesAndKeepsOuterOnes) {
  testing_support::TestWorld world;
  GameObject& outside = world.Create("outside");
  auto tpl = GameObject::CreateDetached("tpl");
  auto child = GameObject::CreateDetached("child");
  // Kept because `child` is moved away on the next line and can no longer be used to reach the
  // object.
  GameObject& childRef = *child;
  tpl->AdoptChild(std::move(child));
  Holder& h = tpl->AddComponent<Holder>();
  Holder& ch = childRef.AddComponent<Holder>();
  h.target = Ref<GameObject>(childRef);
  h.peer = Ref<Holder>(ch);
  // One entry lies inside the template and one outside, so a single list has to be remapped
  // element by element.
  h.list = {Ref<Transform>(childRef.transform()), Ref<Transform>(outside.transform())};
  h.value = 42;
  ch.target = Ref<GameObject>(outside);

  // Two copies are made so that the references of one can be told from those of the other, not
  // just from the template's.
  GameObject* a = Instantiate(*tpl);
  GameObject* b = Instantiate(*tpl);
  ASSERT_TRUE(a && b);
  Holder* ha = a->GetComponent<Holder>();
  Holder* hb = b->GetComponent<Holder>();
  GameObject& aChild = a->transform().GetChild(0).gameObject();
  EXPECT_EQ(ha->target.Get(), &aChild);
  EXPECT_EQ(ha->peer.Get(), aChild.GetComponent<Holder>());
  EXPECT_EQ(ha->list[0].Get(), &aChild.transform());
  EXPECT_EQ(ha->list[1].Get(), &outside.transform());
  EXPECT_EQ(aChild.GetComponent<Holder>()->target.Get(), &outside);
  // Each copy points at its own child. Equal targets would mean that the copies share an object.
  EXPECT_NE(hb->target.Get(), ha->target.Get());
  EXPECT_EQ(ha->value, 42);
  // The template itself is untouched and asleep.
  EXPECT_EQ(h.target.Get(), &childRef);
  EXPECT_FALSE(tpl->activeInHierarchy());
  EXPECT_TRUE(a->activeInHierarchy());
}

TEST(Event, SkipsAndDropsDestroyedSubscriber) {
  testing_support::TestWorld world;
  Event<int> event;
  GameObject& a = world.Create("a");
  GameObject& b = world.Create("b");
  std::vector<std::string> calls;
  // The first argument ties the handler to an object, whose destruction ends the subscription
  // without a call to Unsubscribe.
  event.Subscribe(a, [&](int v) { calls.push_back("a" + std::to_string(v)); });
  event.Subscribe(b, [&](int v) { calls.push_back("b" + std::to_string(v)); });
  event.Invoke(1);
  DestroyImmediate(a);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
  // The dead subscriber is gone from the count as well, not merely passed over by the second
  // invoke.
  EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, HandlerMayUnsubscribeItselfAndAddOthers) {
  Event<> event;
  int first = 0, added = 0;
  // Declared before the handler, which captures it by reference: the id is assigned when Subscribe
  // returns and read later, during Invoke.
  SubscriptionId self = 0;
  self = event.Subscribe([&] {
    ++first;
    event.Unsubscribe(self);
    // The handler goes on using its captures after unsubscribing itself, so the event has to keep
    // a running handler alive until it returns.
    event.Subscribe([&] { ++added; });
  });
  event.Invoke();
  EXPECT_EQ(added, 0) << "a handler added during an invoke waits for the next one";
  event.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(added, 1);
}

TEST(Hierarchy, SetParentKeepsWorldPoseOrLocalPose) {
  testing_support::TestWorld world;
  GameObject& p = world.Create("p");
  // Position, rotation and scale are all non-trivial, so leaving any of them out of the conversion
  // would show in the results.
  p.transform().SetLocalPosition({10, 0, 0});
  p.transform().SetLocalEulerAngles({0, 90, 0});
  p.transform().SetLocalScale(Vector3(2));
  GameObject& c = world.Create("c");
  c.transform().SetLocalPosition({1, 2, 3});
  c.transform().SetParent(&p.transform(), true);
  Vector3 pos = c.transform().position();
  EXPECT_NEAR(pos.x, 1, 1e-4);
  EXPECT_NEAR(pos.y, 2, 1e-4);
  EXPECT_NEAR(pos.z, 3, 1e-4);
  // Detaching with the world pose kept makes (1,2,3) the local position again, the known start for
  // the next call, which keeps the local pose.
  c.transform().SetParent(nullptr, true);
  c.transform().SetParent(&p.transform(), false);
  EXPECT_NEAR(c.transform().localPosition().z, 3, 1e-4);
  // (1,2,3) turned 90 deg about +y is (3,2,-1), doubled, moved by 10 on x.
  pos = c.transform().position();
  EXPECT_NEAR(pos.x, 16, 1e-4);
  EXPECT_NEAR(pos.y, 4, 1e-4);
  EXPECT_NEAR(pos.z, -2, 1e-4);
  // Transform::Find takes a path below p, while GameObject::Find takes one that starts at a root
  // object.
  EXPECT_EQ(p.transform().Find("c"), &c.transform());
  EXPECT_EQ(GameObject::Find("p/c"), &c);
  // A cycle is refused.
  p.transform().SetParent(&c.transform());
  // p was a root before the refused call and still is. The refusal logs the one error of the whole
  // test.
  EXPECT_EQ(p.transform().parent(), nullptr);
  EXPECT_EQ(world.CountLogs(LogType::Error), 1);
}

TEST(Hierarchy, SiblingOrder) {
  testing_support::TestWorld world;
  GameObject& p = world.Create("p");
  for (const char* n : {"a", "b", "c"}) GameObject::Create(n, &p.transform());
  // The order a, b, c becomes c, a, b, so index 1 now holds a.
  p.transform().GetChild(2).SetAsFirstSibling();
  EXPECT_EQ(p.transform().GetChild(0).gameObject().name(), "c");
  EXPECT_EQ(p.transform().GetChild(1).GetSiblingIndex(), 1);
}

}  // namespace
