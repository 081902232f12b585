/*
 * Pins down the order in which components receive their hooks, and what happens when objects are
 * created, disabled, destroyed or moved while hooks are running. Probe components append
 * "object.Hook" to one shared list, and a test steps the world and compares the whole list, so a
 * missing, extra or misplaced call fails it. The last tests load scenes and check which objects
 * wake, survive or go. Because the list is global, it has to be cleared before the part under
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Global because the engine calls the hooks and some probes are created inside other components,
// where a test could not hand them a list.
std::vector<std::string> g_calls;

// Records every hook with its object's name.
class Probe : public Component {
 public:
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void OnDisable() override { Record("OnDisable"); }
  void Start() override { Record("Start"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void OnDestroy() override { Record("OnDestroy"); }

 private:
  void Record(const char* hook) { g_calls.push_back(name() + "." + hook); }
};

// Creates an object during its first Update.
class Spawner : public Component {
 public:
  void Update() override {
    // Recorded before the object is created, so the list shows the new object's Awake and OnEnable
    // running inside this Update.
    g_calls.push_back("Spawner.Update");
    // Spawns once only; otherwise each later frame would add another object and more calls.
    if (!_spawned) {
      _spawned = true;
      GameObject::Create("spawned").AddComponent<Probe>();
    }
  }
  bool _spawned = false;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  // A frame of 0.02 s gives one fixed step per frame, which keeps the expected lists exact.
  testing_support::TestWorld world{0.02f};
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  world.Create("a").AddComponent<Probe>();
  // On an active object, AddComponent itself runs Awake and OnEnable, before any frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_calls.clear();
  world.Step();
  // 0.02 s frames: one fixed step, but the component has not started yet.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  g_calls.clear();
  world.Step();
  // From the second frame on, FixedUpdate comes first and Start is not repeated.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  world.Create("s").AddComponent<Spawner>();
  world.Step();
  // The new object gets neither Start, Update nor LateUpdate in the frame that created it.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Spawner.Update", "spawned.Awake", "spawned.OnEnable"}));
  g_calls.clear();
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"spawned.Start", "Spawner.Update", "spawned.Update",
                                               "spawned.LateUpdate"}));
}

// What a Start does to the components still waiting for theirs: one
// created (or shown) starts in the same pass, after those already waiting;
// one destroyed is skipped; one disabled starts only once enabled again.
class StartMeddler : public Component {
 public:
  // Targets are set by the test after AddComponent, which is early enough because Start waits for
  // the next frame. A null one is left alone.
  Component* disable = nullptr;
  Component* destroy = nullptr;
  GameObject* show = nullptr;
  void Start() override {
    g_calls.push_back(name() + ".Start");
    GameObject::Create("created").AddComponent<Probe>();
    if (disable) disable->SetEnabled(false);
    if (destroy) DestroyImmediate(*destroy);
    if (show) show->SetActive(true);
  }
};

TEST_F(LifecycleTest, StartsChangingTheWaitingOnesInTheSamePass) {
  StartMeddler& meddler = world.Create("meddler").AddComponent<StartMeddler>();
  Probe& disabled = world.Create("disabled").AddComponent<Probe>();
  Probe& destroyed = world.Create("destroyed").AddComponent<Probe>();
  world.Create("last").AddComponent<Probe>();
  GameObject& hidden = world.Create("hidden");
  // Hidden before the probe is added, so that its Awake and OnEnable are held back until the
  // meddler shows it.
  hidden.SetActive(false);
  hidden.AddComponent<Probe>();
  meddler.disable = &disabled;
  meddler.destroy = &destroyed;
  meddler.show = &hidden;
  g_calls.clear();
  world.Step();
  // The waiting order is meddler, disabled, destroyed, last. During the first Start, "created" and
  // then "hidden" join the end, while "disabled" and "destroyed" drop out, which leaves last,
  // created, hidden. The later hooks follow that same order.
  EXPECT_EQ(g_calls, (std::vector<std::string>{
                         "meddler.Start", "created.Awake", "created.OnEnable", "disabled.OnDisable",
                         "destroyed.OnDisable", "destroyed.OnDestroy", "hidden.Awake", "hidden.OnEnable",
                         "last.Start", "created.Start", "hidden.Start", "last.Update", "created.Update",
                         "hidden.Update", "last.LateUpdate", "created.LateUpdate", "hidden.LateUpdate"}));
  g_calls.clear();
  disabled.SetEnabled(true);
  world.Step();
  // OnEnable comes at once from SetEnabled, but Start waits for the frame, after the fixed step it
  // therefore misses. The probe now updates after the others, although it was created before
  // "last".
  EXPECT_EQ(g_calls, (std::vector<std::string>{"disabled.OnEnable", "last.FixedUpdate", "created.FixedUpdate",
                                               "hidden.FixedUpdate", "disabled.Start", "last.Update",
                                               "created.Update", "hidden.Update", "disabled.Update",
                                               "last.LateUpdate", "created.LateUpdate", "hidden.LateUpdate",
                                               "disabled.LateUpdate"}))
      << "started once enabled again, at the next pass";
}

TEST_F(LifecycleTest, InactiveParentDefersAwakeUntilActivated) {
  GameObject& parent = world.Create("parent");
  parent.SetActive(false);
  GameObject& child = GameObject::Create("child", &parent.transform());
  child.AddComponent<Probe>();
  world.Step();
  EXPECT_TRUE(g_calls.empty());
  // The child was never switched off itself; the inactive parent is enough to hold it back.
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  g_calls.clear();
  // No frame ran while the parent was active, so the child is awake but not started, and the step
  // below must not start it.
  parent.SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.OnDisable"}));
  g_calls.clear();
  world.Step();
  EXPECT_TRUE(g_calls.empty()) << "an inactive object does not start or update";
}

TEST_F(LifecycleTest, DestroyWaitsForEndOfFrameThenDisablesAndDestroys) {
  GameObject& a = world.Create("a");
  a.AddComponent<Probe>();
  GameObject::Create("kid", &a.transform()).AddComponent<Probe>();
  world.Step();
  g_calls.clear();
  // The handle turns false when the object is destroyed, whereas the plain reference must not be
  // used after that.
  Ref<GameObject> handle(a);
  Destroy(a);
  EXPECT_TRUE(handle) << "still alive until the end of the frame";
  world.Step();
  EXPECT_FALSE(handle);
  // The doomed objects still get a full frame. Then the whole tree is disabled before any of it is
  // destroyed, parent first each time.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "kid.FixedUpdate", "a.Update", "kid.Update",
                                               "a.LateUpdate", "kid.LateUpdate", "a.OnDisable", "kid.OnDisable",
                                               "a.OnDestroy", "kid.OnDestroy"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateAndStartsWhenEnabled) {
  Probe& p = world.Create("a").AddComponent<Probe>();
  // Awake and OnEnable already ran in AddComponent, so enabling later brings OnEnable and Start
  // but no second Awake.
  p.SetEnabled(false);
  g_calls.clear();
  world.Step(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{})) << "disabled before its first frame: never started";
  p.SetEnabled(true);
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

class SelfDestroyer : public Component {
 public:
  void Update() override {
    ++updates;
    // The object stays alive until the end of the frame, so the rest of this Update may still run.
    Destroy(gameObject());
    GameObject::Create("late").AddComponent<Probe>();
  }
  int updates = 0;
};

TEST_F(LifecycleTest, DestroyAndCreateDuringUpdateKeepDispatchSound) {
  for (int i = 0; i < 5; ++i) world.Create("d" + std::to_string(i)).AddComponent<SelfDestroyer>();
  world.Step();
  world.Step();
  int destroyers = 0;
  for (const auto& root : world.world().activeScene().roots())
    if (root->GetComponent<SelfDestroyer>()) ++destroyers;
  EXPECT_EQ(destroyers, 0);
  // Each of the five destroyers updates once and leaves one "late" object. A sixth root would mean
  // that one was updated again or not removed.
  EXPECT_EQ(world.world().activeScene().roots().size(), 5u);
}

// Moves its object to the kept scene while the scene wakes.
class KeepSelf : public Component {
 public:
  // Takes a root out of the scene while the scene is still going through its roots.
  void Awake() override { SceneManager::DontDestroyOnLoad(gameObject()); }
};

TEST(SceneLoad, EveryRootWakesWhenOneMovesItselfToTheKeptScene) {
  testing_support::TestWorld world;
  SceneManager::Register(8, "eight", [](Scene& scene) {
    scene.AddRoot(GameObject::CreateDetached("first"));
    scene.AddRoot(GameObject::CreateDetached("keeper")).AddComponent<KeepSelf>();
    // Stands behind the keeper on purpose: when the keeper leaves the list, a plain walk by index
    // would step over the root that moves into its place.
    scene.AddRoot(GameObject::CreateDetached("after")).AddComponent<Probe>();
    return true;
  });
  // These tests do not use the fixture, so nothing else clears calls left by earlier ones.
  g_calls.clear();
  SceneManager::LoadScene(8);
  // Checked without a step, since the load and the wake-up happen inside LoadScene.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"after.Awake", "after.OnEnable"}));
  EXPECT_EQ(GameObject::Find("keeper")->scene(), &world.world().keptScene());
}

TEST(SceneLoad, KeepsKeptObjectsAndNotifiesOnce) {
  testing_support::TestWorld world;
  SceneManager::Register(7, "seven", [](Scene& scene) {
    scene.AddRoot(GameObject::CreateDetached("fresh"));
    return true;
  });
  GameObject& kept = world.Create("kept");
  SceneManager::DontDestroyOnLoad(kept);
  // A handle, because the load destroys this object, which is left in the scene being replaced.
  Ref<GameObject> gone(world.Create("gone"));
  int notified = 0;
  SceneManager::sceneLoaded().Subscribe([&](Scene& s) {
    ++notified;
    EXPECT_EQ(s.name(), "seven");
  });
  SceneManager::LoadScene(7);
  world.Step();
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(gone);
  EXPECT_NE(GameObject::Find("kept"), nullptr);
  EXPECT_NE(GameObject::Find("fresh"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 7);

  // An unknown index leaves the running scene as it was.
  SceneManager::LoadScene(99);
  EXPECT_NE(GameObject::Find("fresh"), nullptr);
  EXPECT_EQ(world.CountLogs("no scene with build index 99"), 1);
}

}  // namespace
