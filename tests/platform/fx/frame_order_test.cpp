// The resolved order of every engine service's frame hooks, with all the
// services of the engine in one world.
#include "platform/core/frame_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/fx/particle_service.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/method_invoker.h"
#include "platform/render/debug_lines.h"
#include "platform/render/render_system.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/services/debug_panel.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/debug_overlay.h"
#include "platform/ui/event_system.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Compares the hooks that the world reports with the kFrameSlots table, walking both in step. A
// service that is missing, unlisted, out of sequence or in a shared slot fails the test.
TEST(FrameOrder, EveryServiceRunsInItsOwnSlotInTheListedSequence) {
  testing_support::TestWorld tw;
  World& world = tw.world();
  // Reverse of the frame order, so creation order cannot be what sorts them.
  world.GetService<DebugLines>();
  world.GetService<RenderSystem>();
  world.GetService<AudioSystem>();
  world.GetService<DebugOverlay>();
  world.GetService<ParticleService>();
  world.GetService<CanvasSystem>();
  world.GetService<AnimationSystem>();
  world.GetService<MethodInvoker>();
  world.GetService<TweenManager>();
  world.GetService<PhysicsWorld>();
  world.GetService<RoutineScheduler>();
  world.GetService<EventSystem>();
  world.GetService<InputSystem>();
  world.GetService<DebugPanel>();

  // Slots no engine service takes: one left free for effects, two of the game program.
  const std::set<std::string> unused = {frame_slot::kRenderPostProcess.name, frame_slot::kAutoplay.name,
                                        frame_slot::kLevelReload.name};
  // Holds the phase and order pairs seen so far; inserting one that is already there means that
  // two hooks share a slot.
  std::set<std::pair<FramePhase, int>> taken;
  std::size_t next = 0;  // in kFrameSlots
  std::cout << "resolved frame order:\n";
  for (const World::ScheduledHook& h : world.ScheduledHooks()) {
    std::cout << "  " << FramePhaseName(h.phase) << " " << h.order << "  " << h.name << "\n";
    EXPECT_TRUE(taken.insert({h.phase, h.order}).second) << h.name << " shares its slot";
    // Moves on to the table entry with this hook's name; entries passed over must be in `unused`.
    // Since `next` never goes back, a hook that is unlisted or comes too late runs off the end and
    // meets the assertion below.
    while (next < std::size(kFrameSlots) && std::strcmp(kFrameSlots[next].name, h.name) != 0) {
      EXPECT_TRUE(unused.count(kFrameSlots[next].name)) << kFrameSlots[next].name << ": no service took this slot";
      ++next;
    }
    // Has to stop the test, because the lines after it index the table with `next`.
    ASSERT_LT(next, std::size(kFrameSlots)) << "'" << h.name << "' is not in kFrameSlots, or out of sequence";
    EXPECT_EQ(kFrameSlots[next].phase, h.phase) << h.name;
    EXPECT_EQ(kFrameSlots[next].order, h.order) << h.name;
    // Steps past the matched entry, so a second hook with the same name cannot match it again.
    ++next;
  }
  // Slots left after the last hook were not reached by the loop above and need the same check.
  for (; next < std::size(kFrameSlots); ++next)
    EXPECT_TRUE(unused.count(kFrameSlots[next].name)) << kFrameSlots[next].name << ": no service took this slot";
  // The world's own report of shared slots must agree with the set built here.
  EXPECT_EQ(tw.CountLogs("shares its slot"), 0);
}

TEST(FrameOrder, ASecondHookInATakenSlotIsReportedAndRunsAfterIt) {
  testing_support::TestWorld tw;
  std::string ran;
  const int first = tw.world().AddHook(frame_slot::kParticles, [&] { ran += "a"; });
  const int second = tw.world().AddHook(frame_slot::kParticles, [&] { ran += "b"; });
  // Gives the same phase and order as bare values instead of a named slot. It runs last of the
  // three, in order of adding, and the report for the named slot still appears just once.
  const int plain = tw.world().AddHook(FramePhase::AfterLateUpdate, frame_slot::kParticles.order, [&] { ran += "c"; });
  EXPECT_EQ(tw.CountLogs("'particles: simulate' shares its slot (AfterLateUpdate 200)"), 1);
  tw.Step();
  EXPECT_EQ(ran, "abc");
  // The hooks capture `ran` by reference, and `ran` is destroyed before the world, so they are
  // removed while it still exists.
  for (int id : {first, second, plain}) tw.world().RemoveHook(id);
}

}  // namespace
