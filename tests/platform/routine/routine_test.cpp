// Routines frame by frame: when each wait resumes, nesting, stopping.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/routine/routine_scheduler.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

void Log(const std::string& what) { g_log.push_back(what + " " + std::to_string(Time::frameCount())); }

// A host that logs its own hooks and runs test code in Update.
class Host : public Component {
 public:
  bool logHooks = false;
  int fixedUpdates = 0;
  std::function<void(int)> onUpdate;
  void Update() override {
    if (logHooks) Log("update");
    if (onUpdate) onUpdate(Time::frameCount());
  }
  void LateUpdate() override {
    if (logHooks) Log("late");
  }
  void FixedUpdate() override {
    ++fixedUpdates;
    if (logHooks) Log("fixed");
  }
};

// Sets a flag when destroyed: shows when a routine's frame goes away.
struct Alive {
  bool* flag;
  explicit Alive(bool* f) : flag(f) { *flag = true; }
  ~Alive() { *flag = false; }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  testing_support::TestWorld world{0.02f};
  Host& NewHost(const char* name = "host") { return world.Create(name).AddComponent<Host>(); }
  RoutineScheduler& scheduler() { return world.world().GetService<RoutineScheduler>(); }
};

Routine Steps(int* steps, int count) {
  for (int i = 0; i < count; ++i) {
    ++*steps;
    co_await NextFrame{};
  }
  ++*steps;
}

TEST_F(Routines, TheFirstStepRunsInsideTheStartCall) {
  Host& host = NewHost();
  int steps = 0;
  RoutineHandle waiting = StartRoutine(host, Steps(&steps, 2));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(waiting.IsRunning());
  world.Step(2);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(waiting.IsRunning());

  int direct = 0;
  RoutineHandle done = StartRoutine(host, Steps(&direct, 0));  // ends without waiting
  EXPECT_EQ(direct, 1);
  EXPECT_FALSE(done.IsRunning());
  EXPECT_EQ(scheduler().RunningCount(), 0);
}

Routine EveryWait() {
  Log("start");
  co_await NextFrame{};
  Log("next frame");
  co_await WaitForEndOfFrame{};
  Log("end of frame");
  co_await WaitForFixedUpdate{};
  Log("physics step");
  co_await WaitForEndOfFrame{};
  Log("end of frame");
}

TEST_F(Routines, EachWaitResumesInItsPhase) {
  Host& host = NewHost();
  host.logHooks = true;
  host.onUpdate = [&](int frame) {
    if (frame == 1) StartRoutine(host, EveryWait());
  };
  world.Step(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{
                       "update 1", "start 1", "late 1",                               // started during Update
                       "fixed 2", "update 2", "next frame 2", "late 2", "end of frame 2",  // resumed after Update
                       "fixed 3", "physics step 3", "update 3", "late 3", "end of frame 3"}));
}

Routine WaitThenLog(std::string name, WaitInstruction wait) {
  co_await std::move(wait);
  Log(name);
}

TEST_F(Routines, WaitsBegunDuringAFrameResumeNoEarlierThanTheNextOne) {
  Host& host = NewHost();
  host.onUpdate = [&](int frame) {
    if (frame != 2) return;
    StartRoutine(host, WaitThenLog("zero seconds", WaitForSeconds{0}));
    StartRoutine(host, WaitThenLog("true at once", WaitUntil{[] { return true; }}));
    StartRoutine(host, WaitThenLog("end of frame", WaitForEndOfFrame{}));
  };
  // A routine resumed in the routine phase that starts another: the new one
  // waits for the next frame too.
  StartRoutine(host, [](Host& h) -> Routine {
    co_await NextFrame{};
    StartRoutine(h, WaitThenLog("started in the routine phase", NextFrame{}));
  }(host));
  world.Step(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"started in the routine phase 2", "end of frame 2", "zero seconds 3",
                                             "true at once 3"}));
}

Routine RecordFrame(std::vector<int>* frames, WaitInstruction wait) {
  co_await std::move(wait);
  frames->push_back(Time::frameCount());
}

TEST_F(Routines, SecondsOfGameTimeAndOfRealTime) {
  world.delta = 0.25f;
  Host& host = NewHost();
  Time::SetTimeScale(0.5f);
  std::vector<int> scaled, realtime, paused;
  StartRoutine(host, RecordFrame(&scaled, WaitForSeconds{1.0f}));
  StartRoutine(host, RecordFrame(&realtime, WaitForSecondsRealtime{1.0f}));
  world.Step(10);
  EXPECT_EQ(scaled, std::vector<int>{8});    // 1 s of game time at half speed
  EXPECT_EQ(realtime, std::vector<int>{4});  // 1 s of real time

  Time::SetTimeScale(0);
  StartRoutine(host, RecordFrame(&paused, WaitForSeconds{0.5f}));
  world.Step(10);
  EXPECT_TRUE(paused.empty());
  Time::SetTimeScale(1);
  world.Step(2);
  EXPECT_EQ(paused, std::vector<int>{22});
}

TEST_F(Routines, SecondsCountFromTheFrameTheWaitBegan) {
  world.delta = 1.0f / 60;
  Host& host = NewHost();
  std::vector<int> frames;
  host.onUpdate = [&](int frame) {
    if (frame == 7) StartRoutine(host, RecordFrame(&frames, WaitForSeconds{0.5f}));
  };
  world.Step(60);
  EXPECT_EQ(frames, std::vector<int>{37});  // 30 frames of 1/60 s later
}

TEST_F(Routines, PhysicsStepWaitsFollowTheFixedSteps) {
  for (float delta : {0.01f, 0.02f, 0.05f}) {
    SCOPED_TRACE("delta " + std::to_string(delta));
    world.delta = delta;
    Host& host = NewHost();
    world.Step();  // the host starts (and gets fixed updates) from the next frame on
    host.fixedUpdates = 0;
    int resumes = 0;
    RoutineHandle h = StartRoutine(host, [](int* n) -> Routine {
      for (;;) {
        co_await WaitForFixedUpdate{};
        ++*n;
      }
    }(&resumes));
    for (int frame = 0; frame < 10; ++frame) {
      world.Step();
      EXPECT_EQ(resumes, host.fixedUpdates) << "one resume per physics step, frame " << frame;
    }
    EXPECT_GT(resumes, 0);
    h.Stop();
  }
}

TEST_F(Routines, APhysicsStepWaitBegunInFixedUpdateResumesInThatStep) {
  Host& host = NewHost();
  host.logHooks = true;
  world.Step();  // the host starts
  g_log.clear();
  bool started = false;
  struct Starter : Component {
    std::function<void()> onFixed;
    void FixedUpdate() override { onFixed(); }
  };
  Starter& starter = host.gameObject().AddComponent<Starter>();
  starter.onFixed = [&] {
    if (started) return;
    started = true;
    StartRoutine(host, []() -> Routine {
      Log("begun in FixedUpdate");
      co_await WaitForFixedUpdate{};
      Log("same physics step");
      co_await WaitForFixedUpdate{};
      Log("next physics step");
    }());
  };
  world.Step(3);
  // The starter starts in frame 2 and gets its first physics step in frame 3.
  EXPECT_EQ(g_log, (std::vector<std::string>{"fixed 2", "update 2", "late 2", "fixed 3", "begun in FixedUpdate 3",
                                             "same physics step 3", "update 3", "late 3", "fixed 4",
                                             "next physics step 4", "update 4", "late 4"}));
}

TEST_F(Routines, WaitUntilAndWaitWhileAreCheckedOncePerFrame) {
  world.delta = 0.25f;
  Host& host = NewHost();
  int checks = 0;
  bool open = false;
  std::vector<int> until, whileFrames;
  StartRoutine(host, RecordFrame(&until, WaitUntil{[&] {
                                             ++checks;
                                             return open;
                                           }}));
  StartRoutine(host, RecordFrame(&whileFrames, WaitWhile{[&] { return !open; }}));
  world.Step(3);
  EXPECT_EQ(checks, 3);
  EXPECT_TRUE(until.empty());
  open = true;
  world.Step(3);
  EXPECT_EQ(checks, 4);  // resumed on the first frame it held, not checked again
  EXPECT_EQ(until, std::vector<int>{4});
  EXPECT_EQ(whileFrames, std::vector<int>{4});
}

Routine Grandchild() {
  Log("grandchild begins");
  co_await WaitForEndOfFrame{};
  Log("grandchild ends");
}

Routine Instant() {
  Log("instant");
  co_return;
}

Routine Child() {
  Log("child begins");
  co_await NextFrame{};
  Log("child resumed");
  co_await Grandchild();
  Log("child after grandchild");
}

Routine Parent() {
  Log("parent begins");
  co_await Child();
  Log("parent after child");
  co_await Instant();
  Log("parent after instant");
}

TEST_F(Routines, NestedRoutinesResumeTheirCallerTheMomentTheyEnd) {
  Host& host = NewHost();
  RoutineHandle h = StartRoutine(host, Parent());
  EXPECT_EQ(g_log, (std::vector<std::string>{"parent begins 0", "child begins 0"}));
  world.Step(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"parent begins 0", "child begins 0", "child resumed 1",
                                             "grandchild begins 1", "grandchild ends 1", "child after grandchild 1",
                                             "parent after child 1", "instant 1", "parent after instant 1"}));
  EXPECT_FALSE(h.IsRunning());
}

Routine Guarded(bool* alive, int* steps) {
  Alive guard(alive);
  for (;;) {
    ++*steps;
    co_await NextFrame{};
  }
}

TEST_F(Routines, StoppingOneOrAllOfAHost) {
  Host& a = NewHost("a");
  Host& b = NewHost("b");
  bool alive1 = false, alive2 = false, alive3 = false;
  int steps1 = 0, steps2 = 0, steps3 = 0;
  RoutineHandle r1 = StartRoutine(a, Guarded(&alive1, &steps1));
  StartRoutine(a, Guarded(&alive2, &steps2));
  RoutineHandle r3 = StartRoutine(b, Guarded(&alive3, &steps3));
  world.Step();
  r1.Stop();
  EXPECT_FALSE(alive1);  // its frame, with its locals, is gone at once
  EXPECT_FALSE(r1.IsRunning());
  EXPECT_EQ(StopAllRoutines(a), 1);
  EXPECT_FALSE(alive2);
  world.Step(3);
  EXPECT_EQ(steps1, 2);
  EXPECT_EQ(steps2, 2);
  EXPECT_EQ(steps3, 5);
  EXPECT_TRUE(r3.IsRunning());
  StopRoutine(r3);
  StopRoutine(r3);  // twice is harmless
  EXPECT_FALSE(alive3);
}

TEST_F(Routines, ARoutineStoppingItselfEndsAtItsNextWait) {
  Host& host = NewHost();
  bool alive = false;
  std::vector<std::string> seen;
  RoutineHandle self;
  self = StartRoutine(host, [](RoutineHandle* me, bool* flag, std::vector<std::string>* out) -> Routine {
    Alive guard(flag);
    co_await NextFrame{};
    me->Stop();
    out->push_back("after stop");  // the step goes on to its next wait
    co_await NextFrame{};
    out->push_back("never");
  }(&self, &alive, &seen));
  world.Step(3);
  EXPECT_EQ(seen, std::vector<std::string>{"after stop"});
  EXPECT_FALSE(alive);
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(Routines, HostDestroyedOrDeactivatedStopsItsRoutines) {
  struct Case {
    const char* name;
    std::function<void(Host&)> act;
    int steps;  // 3 before acting; Destroy is carried out at the end of the next frame
    bool keepsRunning;
  };
  const Case cases[] = {
      {"destroyed", [](Host& h) { Destroy(h.gameObject()); }, 4, false},
      {"destroyed at once", [](Host& h) { DestroyImmediate(h.gameObject()); }, 3, false},
      {"host component destroyed", [](Host& h) { Destroy(h); }, 4, false},
      {"object deactivated", [](Host& h) { h.gameObject().SetActive(false); }, 3, false},
      {"parent deactivated", [](Host& h) { h.transform().parent()->gameObject().SetActive(false); }, 3, false},
      {"component disabled", [](Host& h) { h.SetEnabled(false); }, 6, true},
      {"deactivated and reactivated between resumes",
       [](Host& h) {
         h.gameObject().SetActive(false);
         h.gameObject().SetActive(true);
       },
       6, true},
      {"moved under an inactive parent",
       [](Host& h) {
         GameObject& sleeper = GameObject::Create("sleeper");
         sleeper.SetActive(false);
         h.transform().SetParent(&sleeper.transform());
       },
       3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& parent = world.Create("parent").transform();
    Host& host = GameObject::Create(c.name, &parent).AddComponent<Host>();
    bool alive = false;
    int steps = 0;
    RoutineHandle h = StartRoutine(host, Guarded(&alive, &steps));
    world.Step(2);
    ASSERT_EQ(steps, 3);
    c.act(host);
    world.Step(3);
    EXPECT_EQ(h.IsRunning(), c.keepsRunning);
    EXPECT_EQ(alive, c.keepsRunning);
    EXPECT_EQ(steps, c.steps);
    h.Stop();
  }
}

Routine DeactivateNextFrame(GameObject* victim) {
  co_await NextFrame{};
  victim->SetActive(false);
}

TEST_F(Routines, AHostDeactivatedByAnEarlierRoutineIsNotResumedInThatPhase) {
  Host& first = NewHost("first");
  Host& second = NewHost("second");
  bool alive = false;
  int steps = 0;
  StartRoutine(first, DeactivateNextFrame(&second.gameObject()));
  RoutineHandle victim = StartRoutine(second, Guarded(&alive, &steps));
  world.Step();
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(victim.IsRunning());
  EXPECT_FALSE(alive);
}

Routine Ticker(std::string name) {
  for (;;) {
    Log(name);
    co_await NextFrame{};
  }
}

Routine Spawner(Host* host) {
  Log("A");
  co_await NextFrame{};
  Log("A");
  StartRoutine(*host, Ticker("B"));
  co_await WaitForSeconds{0};
  for (;;) {
    Log("A");
    co_await NextFrame{};
  }
}

// Routines resume in the order their waits began, also when a resumed
// routine starts another or changes the kind of its wait.
TEST_F(Routines, ResumeOrderFollowsTheOrderTheWaitsBegan) {
  Host& host = NewHost();
  StartRoutine(host, Spawner(&host));
  StartRoutine(host, Ticker("X"));
  world.Step(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A 0", "X 0", "A 1", "B 1", "X 1", "B 2", "A 2", "X 2", "B 3", "A 3",
                                             "X 3"}));
}

// Stops made while the per-frame wait list is walked: of a routine already
// resumed and moved down (an earlier one ended), of one not reached yet, of
// one started during the walk, and of a routine by its own predicate. Only
// the named routines stop, each at once, and the others keep their order.
TEST_F(Routines, StopsDuringTheWalkEndOnlyTheNamedRoutines) {
  Host& host = NewHost();
  bool aliveMoved = false, aliveLater = false, aliveStarted = false;
  int steps = 0;
  RoutineHandle moved, later, started, self;
  StartRoutine(host, WaitThenLog("ends first", NextFrame{}));  // its end moves the entries behind it down
  moved = StartRoutine(host, Guarded(&aliveMoved, &steps));
  StartRoutine(host, Ticker("T"));
  StartRoutine(host, [](Host* h, RoutineHandle* m, RoutineHandle* l, RoutineHandle* s, bool* flag,
                        int* count) -> Routine {
    co_await NextFrame{};
    co_await NextFrame{};
    *s = StartRoutine(*h, Guarded(flag, count));  // filed behind the walked range
    m->Stop();
    l->Stop();
    Log("stopper");
    co_await NextFrame{};
    s->Stop();
    Log("stopper");
  }(&host, &moved, &later, &started, &aliveStarted, &steps));
  later = StartRoutine(host, Guarded(&aliveLater, &steps));
  self = StartRoutine(host, [](RoutineHandle* me) -> Routine {
    co_await WaitUntil{[me] {
      if (Time::frameCount() == 2) me->Stop();
      return false;
    }};
    Log("never");
  }(&self));
  StartRoutine(host, Ticker("U"));
  world.Step(4);
  EXPECT_FALSE(moved.IsRunning());
  EXPECT_FALSE(later.IsRunning());
  EXPECT_FALSE(started.IsRunning());
  EXPECT_FALSE(self.IsRunning());
  EXPECT_FALSE(aliveMoved || aliveLater || aliveStarted);
  EXPECT_EQ(steps, 3 + 2 + 2);  // moved: frames 0-2; later: 0-1; started: its first step in 2, then 3
  EXPECT_EQ(g_log, (std::vector<std::string>{"T 0", "U 0", "ends first 1", "T 1", "U 1", "T 2", "stopper 2", "U 2",
                                             "T 3", "stopper 3", "U 3", "T 4", "U 4"}));
  EXPECT_EQ(scheduler().RunningCount(), 2);
}

TEST_F(Routines, StartingOnAnInactiveHostIsRefused) {
  Host& host = NewHost("sleeper");
  host.gameObject().SetActive(false);
  auto counter = std::make_shared<int>(0);
  RoutineHandle h = StartRoutine(host, [](std::shared_ptr<int> c) -> Routine {
    ++*c;
    co_return;
  }(counter));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(*counter, 0);               // the body never ran
  EXPECT_EQ(counter.use_count(), 1);    // and its frame is gone
  EXPECT_EQ(world.CountLogs("host 'sleeper' is not active"), 1);
}

TEST_F(Routines, AnExceptionEndsOnlyTheRoutineThatThrew) {
  Host& host = NewHost();
  int steps = 0;
  bool alive = false;
  RoutineHandle thrower = StartRoutine(host, []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("bad state");
  }());
  RoutineHandle other = StartRoutine(host, Guarded(&alive, &steps));
  world.Step(3);
  EXPECT_FALSE(thrower.IsRunning());
  EXPECT_EQ(world.CountLogs(LogType::Exception), 1);
  EXPECT_EQ(world.CountLogs("bad state"), 1);
  EXPECT_TRUE(other.IsRunning());
  EXPECT_EQ(steps, 4);
  other.Stop();  // its frame points at this test's locals
}

// Drives `inner` by hand, holding it while *paused: the pattern of a routine
// wrapper with pause and resume.
Routine Pausable(Routine inner, const bool* paused) {
  for (;;) {
    if (*paused) {
      co_await NextFrame{};
      continue;
    }
    if (!inner.MoveNext()) break;
    co_await inner.TakeCurrent();
  }
  Log("wrapper done");
}

Routine OneFrame() {
  Log("nested begins");
  co_await NextFrame{};
  Log("nested ends");
}

Routine Timed() {
  Log("inner begins");
  co_await WaitForSeconds{0.1f};
  Log("inner after seconds");
  co_await OneFrame();  // nested waits reach the wrapper one by one
  Log("inner ends");
}

TEST_F(Routines, DrivingARoutineByHandThroughAWrapper) {
  world.delta = 0.05f;
  Host& host = NewHost();
  bool paused = false;
  RoutineHandle h = StartRoutine(host, Pausable(Timed(), &paused));
  world.Step();
  paused = true;  // the wait in progress still runs out, but the inner routine holds
  world.Step(4);
  EXPECT_EQ(g_log, std::vector<std::string>{"inner begins 0"});
  paused = false;
  world.Step(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"inner begins 0", "inner after seconds 6", "nested begins 6",
                                             "nested ends 7", "inner ends 7", "wrapper done 7"}));
  EXPECT_FALSE(h.IsRunning());
}

}  // namespace
