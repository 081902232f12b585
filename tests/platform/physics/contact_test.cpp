// Trigger and collision entry: once per start of touching, to both sides,
// after the physics step.

#include <vector>

#include "platform/core/time.h"
#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Records the entry callbacks its object receives.
class ContactRecorder : public Component {
 public:
  struct Entry {
    std::string other;
    bool trigger;
    int frame;
    bool inFixedStep;
    Collision collision;
  };
  std::vector<Entry> entries;
  std::function<void()> onEntry;

  void OnTriggerEnter(Collider& other) override {
    entries.push_back({other.gameObject().name(), true, Time::frameCount(), Time::inFixedTimeStep(), {}});
    if (onEntry) onEntry();
  }
  void OnCollisionEnter(const Collision& c) override {
    entries.push_back({c.gameObject()->name(), false, Time::frameCount(), Time::inFixedTimeStep(), c});
    if (onEntry) onEntry();
  }
  int Count(const std::string& other) const {
    int n = 0;
    for (const Entry& e : entries) n += e.other == other;
    return n;
  }
};

TEST_F(PhysicsTest, CollisionEntryOncePerContactStartOnBothSides) {
  BoxCollider& floor = Floor();
  auto& floorLog = floor.gameObject().AddComponent<ContactRecorder>();
  GameObject& box = Object("Box", {0, 1.5f, 0});
  box.AddComponent<BoxCollider>();
  Rigidbody& rb = Body(box);
  auto& boxLog = box.AddComponent<ContactRecorder>();

  tw.Step(120);  // falls 1 m, lands, rests
  ASSERT_EQ(boxLog.entries.size(), 1u);
  ASSERT_EQ(floorLog.entries.size(), 1u);
  const ContactRecorder::Entry& e = boxLog.entries[0];
  EXPECT_EQ(e.other, "Floor");
  EXPECT_FALSE(e.trigger);
  EXPECT_TRUE(e.inFixedStep);
  EXPECT_EQ(e.collision.collider.Get(), &floor);
  EXPECT_TRUE(e.collision.gameObject()->CompareTag("Ground"));
  EXPECT_EQ(e.collision.rigidbody(), nullptr);
  // It fell about 1 m: the floor comes up at it at about sqrt(2 g h).
  EXPECT_NEAR(e.collision.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.0f), 0.3f);
  ASSERT_GT(e.collision.contactCount, 0);
  for (int i = 0; i < e.collision.contactCount; ++i) {
    EXPECT_NEAR(e.collision.contacts[i].normal.y, 1, 1e-3f) << "from the floor towards the box";
    EXPECT_NEAR(e.collision.contacts[i].point.y, 0, 0.05f);
  }
  const ContactRecorder::Entry& f = floorLog.entries[0];
  EXPECT_EQ(f.other, "Box");
  EXPECT_EQ(f.frame, e.frame);
  EXPECT_EQ(f.collision.rigidbody(), &rb);
  EXPECT_NEAR(f.collision.relativeVelocity.y, -e.collision.relativeVelocity.y, 1e-5f);
  for (int i = 0; i < f.collision.contactCount; ++i) EXPECT_NEAR(f.collision.contacts[i].normal.y, -1, 1e-3f);

  // Thrown up, it leaves the floor and lands again: a second entry.
  rb.SetVelocity({0, 4, 0});
  tw.Step(120);
  EXPECT_EQ(boxLog.entries.size(), 2u);
  EXPECT_EQ(floorLog.entries.size(), 2u);
}

TEST_F(PhysicsTest, TriggerEntryNeedsABodyOnOneSide) {
  GameObject& wall = Object("Wall", {0, 0, 0});
  wall.AddComponent<BoxCollider>();
  auto& wallLog = wall.AddComponent<ContactRecorder>();
  // A kinematic trigger moved by code, like a foot driven by animation.
  GameObject& foot = Object("Foot", {0, 3, 0});
  foot.AddComponent<SphereCollider>().isTrigger = true;
  Body(foot).isKinematic = true;
  auto& footLog = foot.AddComponent<ContactRecorder>();
  // A trigger without a body, moved the same way: sees no static collider.
  GameObject& ghost = Object("Ghost", {5, 3, 0});
  ghost.AddComponent<SphereCollider>().isTrigger = true;
  auto& ghostLog = ghost.AddComponent<ContactRecorder>();
  GameObject& post = Object("Post", {5, 0, 0});
  post.AddComponent<BoxCollider>();

  tw.Step(3);
  EXPECT_TRUE(footLog.entries.empty());
  for (int pass = 1; pass <= 2; ++pass) {
    foot.transform().SetPosition({0, 0.8f, 0});
    ghost.transform().SetPosition({5, 0.8f, 0});
    tw.Step(5);
    ASSERT_EQ(footLog.entries.size(), static_cast<std::size_t>(pass));
    EXPECT_EQ(footLog.entries.back().other, "Wall");
    EXPECT_TRUE(footLog.entries.back().trigger);
    ASSERT_EQ(wallLog.entries.size(), static_cast<std::size_t>(pass));
    EXPECT_EQ(wallLog.entries.back().other, "Foot");
    foot.transform().SetPosition({0, 3, 0});
    ghost.transform().SetPosition({5, 3, 0});
    tw.Step(5);
  }
  EXPECT_TRUE(ghostLog.entries.empty());
}

TEST_F(PhysicsTest, BodyFallsThroughTriggerAndBothAreTold) {
  Floor();
  GameObject& zone = Object("Zone", {0, 2, 0});
  auto& zoneBox = zone.AddComponent<BoxCollider>();
  zoneBox.isTrigger = true;
  zoneBox.size = {2, 0.5f, 2};
  auto& zoneLog = zone.AddComponent<ContactRecorder>();
  GameObject& ball = Object("Ball", {0, 4, 0});
  ball.AddComponent<SphereCollider>().radius = 0.25f;
  Body(ball);
  auto& ballLog = ball.AddComponent<ContactRecorder>();
  tw.Step(100);
  EXPECT_EQ(zoneLog.Count("Ball"), 1);
  EXPECT_EQ(ballLog.Count("Zone"), 1);
  EXPECT_EQ(ballLog.Count("Floor"), 1) << "the trigger did not stop it";
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsTest, ContactsReachTheBodyObjectAndOnlyEnabledComponents) {
  Floor();
  GameObject& root = Object("Root", {0, 1, 0});
  Body(root);
  auto& rootLog = root.AddComponent<ContactRecorder>();
  GameObject& leg = tw.Create("Leg");
  leg.transform().SetParent(&root.transform(), false);
  leg.transform().SetLocalPosition({0, -0.5f, 0});
  auto& legBox = leg.AddComponent<BoxCollider>();
  legBox.size = {0.5f, 0.5f, 0.5f};
  auto& legLog = leg.AddComponent<ContactRecorder>();
  auto& muted = leg.AddComponent<ContactRecorder>();
  muted.SetEnabled(false);
  tw.Step(60);
  ASSERT_EQ(legLog.entries.size(), 1u);
  ASSERT_EQ(rootLog.entries.size(), 1u) << "the body's object hears about its child collider";
  EXPECT_EQ(rootLog.entries[0].other, "Floor");
  EXPECT_TRUE(muted.entries.empty());
  EXPECT_NEAR(root.transform().position().y, 0.75f, 0.02f) << "the child collider carries the body";
}

TEST_F(PhysicsTest, HandlerDestroyingTheOtherSideIsSafe) {
  Ref<GameObject> floor(Floor().gameObject());
  std::vector<ContactRecorder*> logs;
  for (int i = 0; i < 2; ++i) {
    GameObject& box = Object("Box" + std::to_string(i), {3.0f * i, 1, 0});
    box.AddComponent<BoxCollider>();
    Body(box);
    logs.push_back(&box.AddComponent<ContactRecorder>());
  }
  // The first box removes the floor the moment it lands; the second box's
  // entry, due in the same step, is dropped with the floor.
  logs[0]->onEntry = [&] {
    if (GameObject* f = floor.Get()) DestroyImmediate(*f);
  };
  tw.Step(60);
  EXPECT_FALSE(floor);
  EXPECT_EQ(logs[0]->entries.size(), 1u);
  EXPECT_TRUE(logs[1]->entries.empty());
  for (ContactRecorder* log : logs)
    EXPECT_LT(log->gameObject().transform().position().y, 0) << "with no floor it falls on";
}

TEST_F(PhysicsTest, TwoBodiesMeetingTellEachOtherOnce) {
  std::vector<ContactRecorder*> logs;
  for (int i = 0; i < 2; ++i) {
    GameObject& ball = Object(i ? "Right" : "Left", {i ? 2.0f : -2.0f, 0, 0});
    ball.AddComponent<SphereCollider>();
    ball.GetComponent<SphereCollider>()->bounciness = 1;
    Rigidbody& rb = Body(ball, false);
    rb.SetVelocity({i ? -2.0f : 2.0f, 0, 0});
    logs.push_back(&ball.AddComponent<ContactRecorder>());
  }
  tw.Step(100);
  ASSERT_EQ(logs[0]->entries.size(), 1u);
  ASSERT_EQ(logs[1]->entries.size(), 1u);
  EXPECT_EQ(logs[0]->entries[0].other, "Right");
  EXPECT_NEAR(logs[0]->entries[0].collision.relativeVelocity.x, -4, 1e-3f);
  EXPECT_EQ(logs[0]->entries[0].collision.rigidbody(), logs[1]->gameObject().GetComponent<Rigidbody>());
  EXPECT_EQ(physics().touchingPairCount(), 0) << "they bounced apart";
}

TEST_F(PhysicsTest, PreparedAndReusedRecordsActLikeNewOnes) {
  Floor();
  // A hidden body, prepared while inactive (as a level prepares what it shows later).
  GameObject& hidden = Object("Hidden", {0, 1.5f, 0});
  hidden.SetActive(false);
  BoxCollider& hiddenBox = hidden.AddComponent<BoxCollider>();
  Rigidbody& hiddenBody = Body(hidden);
  auto& hiddenLog = hidden.AddComponent<ContactRecorder>();
  hiddenBody.Prepare();
  hiddenBox.Prepare();
  hiddenBox.Prepare();  // harmless again
  tw.Step(5);
  EXPECT_EQ(physics().bodyCount(), 0) << "prepared, not registered";
  EXPECT_EQ(physics().colliderCount(), 1);

  hidden.SetActive(true);
  tw.Step(120);
  EXPECT_EQ(physics().bodyCount(), 1);
  EXPECT_EQ(hiddenBox.attachedRigidbody(), &hiddenBody);
  EXPECT_EQ(hiddenLog.Count("Floor"), 1);
  EXPECT_NEAR(hidden.transform().position().y, 0.5f, 0.05f) << "landed on the floor";

  // Hidden again: its records wait for the next ones; a new body takes them
  // and is placed, simulated and told of its contacts as its own.
  hidden.SetActive(false);
  GameObject& second = Object("Second", {5, 1.5f, 0});
  second.AddComponent<BoxCollider>();
  Body(second);
  auto& secondLog = second.AddComponent<ContactRecorder>();
  tw.Step(120);
  EXPECT_EQ(physics().bodyCount(), 1);
  EXPECT_EQ(physics().colliderCount(), 2);
  EXPECT_EQ(secondLog.Count("Floor"), 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.collider.Get()->gameObject().name(), "Second");
  EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.collider.Get()->gameObject().name(), "Floor") << "the hidden box is out of the world";

  // Shown once more, the first body registers again and rests where it was.
  hidden.SetActive(true);
  tw.Step(30);
  EXPECT_EQ(physics().bodyCount(), 2);
  EXPECT_EQ(physics().colliderCount(), 3);
  EXPECT_NEAR(hidden.transform().position().y, 0.5f, 0.05f);
}

// Every trigger overlaps every body: many more touching pairs than the
// lists keep room for per collider. Each pair still enters once, on both
// sides, and again after the bodies left and came back.
TEST_F(PhysicsTest, MorePairsThanReservedEnterOnceEach) {
  constexpr int kTriggers = 8, kBodies = 8;
  std::vector<ContactRecorder*> triggerLogs, bodyLogs;
  for (int i = 0; i < kTriggers; ++i) {
    GameObject& t = Object("Trigger" + std::to_string(i), {0.1f * i, 0, 0});
    auto& box = t.AddComponent<BoxCollider>();
    box.size = {20, 20, 20};
    box.isTrigger = true;
    triggerLogs.push_back(&t.AddComponent<ContactRecorder>());
  }
  std::vector<GameObject*> bodies;
  for (int i = 0; i < kBodies; ++i) {
    GameObject& b = Object("Body" + std::to_string(i), {2.0f * i - 7, 0, 0});
    b.AddComponent<SphereCollider>().radius = 0.2f;
    Body(b, false);
    bodyLogs.push_back(&b.AddComponent<ContactRecorder>());
    bodies.push_back(&b);
  }
  const int colliders = kTriggers + kBodies;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    tw.Step(3);
    ASSERT_EQ(physics().colliderCount(), colliders);
    EXPECT_EQ(physics().touchingPairCount(), kTriggers * kBodies);
    EXPECT_GT(physics().touchingPairCount(), 2 * colliders) << "beyond the room kept per collider";
    for (int i = 0; i < kBodies; ++i)
      for (int k = 0; k < kTriggers; ++k)
        EXPECT_EQ(bodyLogs[i]->Count("Trigger" + std::to_string(k)), round) << "body " << i << " trigger " << k;
    for (int k = 0; k < kTriggers; ++k)
      for (int i = 0; i < kBodies; ++i)
        EXPECT_EQ(triggerLogs[k]->Count("Body" + std::to_string(i)), round) << "trigger " << k << " body " << i;
    // Out of every trigger, then back in for the next round.
    for (GameObject* b : bodies) b->transform().SetPosition(b->transform().position() + Vector3(0, 100, 0));
    tw.Step(3);
    EXPECT_EQ(physics().touchingPairCount(), 0);
    for (GameObject* b : bodies) b->transform().SetPosition(b->transform().position() - Vector3(0, 100, 0));
  }
}

}  // namespace
}  // namespace physics_test
