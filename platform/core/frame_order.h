#pragma once
// The frame's phases and, inside each phase, the slot of every engine hook,
// listed in the order they run. A service registers its hooks with
// World::AddHook(frame_slot::kX, ...); the World runs the hooks of a phase by
// ascending order. Every slot has its own order, so nothing depends on which
// service happened to be created first. Game and test code may add hooks of
// their own at any order (World::AddHook(phase, order, ...)); such hooks run
// after named hooks of the same order.
//
// When adding a service: add its slot here, in sequence, and to kFrameSlots.

#include <cstddef>
#include <iterator>

namespace engine {

enum class FramePhase {
  Input,
  FixedRoutines,
  Physics,
  Contacts,
  Routines,
  Tweens,
  Animation,
  AfterLateUpdate,
  Render,
  EndOfFrame,
  Count
};

// A named place in the frame: hooks of `phase` run by ascending `order`.
struct FrameSlot {
  FramePhase phase;
  int order;
  const char* name;
};

namespace frame_slot {

// FramePhase::Input
inline constexpr FrameSlot kDebugPanelSample{FramePhase::Input, -1000, "debug panel: frame statistics"};
inline constexpr FrameSlot kInputSample{FramePhase::Input, 0, "input: sample devices"};
inline constexpr FrameSlot kUiEvents{FramePhase::Input, 10, "ui: pointer events"};
inline constexpr FrameSlot kDebugOverlayInput{FramePhase::Input, 20, "debug overlay: toggle gestures"};

// Fixed steps: FixedUpdate, then these.
inline constexpr FrameSlot kFixedRoutines{FramePhase::FixedRoutines, 0, "routines: after a physics step"};
inline constexpr FrameSlot kPhysicsStep{FramePhase::Physics, 0, "physics: step"};
inline constexpr FrameSlot kPhysicsContacts{FramePhase::Contacts, 0, "physics: contact callbacks"};

// After Start and Update.
inline constexpr FrameSlot kRoutines{FramePhase::Routines, 0, "routines: after Update"};
inline constexpr FrameSlot kTweens{FramePhase::Tweens, 0, "tweens"};
inline constexpr FrameSlot kDelayedCalls{FramePhase::Tweens, 100, "delayed calls by method name"};
inline constexpr FrameSlot kIkRestore{FramePhase::Animation, -100, "animation: IK hands bones back"};
inline constexpr FrameSlot kAnimate{FramePhase::Animation, 0, "animation: animators, then animations"};

// After LateUpdate.
inline constexpr FrameSlot kIkSolve{FramePhase::AfterLateUpdate, 0, "animation: IK solve"};
inline constexpr FrameSlot kUiLayout{FramePhase::AfterLateUpdate, 100, "ui: canvas scaling"};
inline constexpr FrameSlot kParticles{FramePhase::AfterLateUpdate, 200, "particles: simulate"};
inline constexpr FrameSlot kDebugOverlayRefresh{FramePhase::AfterLateUpdate, 900, "debug overlay: refresh"};
inline constexpr FrameSlot kAudio{FramePhase::AfterLateUpdate, 1000, "audio: listener and sources"};

// FramePhase::Render. Hooks between kRenderScene and kRenderResolve draw into
// the frame target.
inline constexpr FrameSlot kRenderScene{FramePhase::Render, 0, "render: cameras"};
inline constexpr FrameSlot kRenderPostProcess{FramePhase::Render, 100, "render: full-screen effects"};
inline constexpr FrameSlot kUiDraw{FramePhase::Render, 200, "ui: draw canvases"};
inline constexpr FrameSlot kDebugLines{FramePhase::Render, 900, "render: debug lines"};
inline constexpr FrameSlot kRenderResolve{FramePhase::Render, 1000, "render: resolve frame image"};

// FramePhase::EndOfFrame, before pending destroys.
inline constexpr FrameSlot kEndOfFrameRoutines{FramePhase::EndOfFrame, 0, "routines: end of frame"};
inline constexpr FrameSlot kAutoplay{FramePhase::EndOfFrame, 100, "autoplay bot"};
// Data files saved while the game runs are read again here, after every update.
inline constexpr FrameSlot kLevelReload{FramePhase::EndOfFrame, 200, "live reload of level files"};

}  // namespace frame_slot

// Every slot above, in the order they run.
inline constexpr FrameSlot kFrameSlots[] = {
    frame_slot::kDebugPanelSample,
    frame_slot::kInputSample,
    frame_slot::kUiEvents,
    frame_slot::kDebugOverlayInput,
    frame_slot::kFixedRoutines,
    frame_slot::kPhysicsStep,
    frame_slot::kPhysicsContacts,
    frame_slot::kRoutines,
    frame_slot::kTweens,
    frame_slot::kDelayedCalls,
    frame_slot::kIkRestore,
    frame_slot::kAnimate,
    frame_slot::kIkSolve,
    frame_slot::kUiLayout,
    frame_slot::kParticles,
    frame_slot::kDebugOverlayRefresh,
    frame_slot::kAudio,
    frame_slot::kRenderScene,
    frame_slot::kRenderPostProcess,
    frame_slot::kUiDraw,
    frame_slot::kDebugLines,
    frame_slot::kRenderResolve,
    frame_slot::kEndOfFrameRoutines,
    frame_slot::kAutoplay,
    frame_slot::kLevelReload,
};

namespace frame_slot_detail {
constexpr bool InSequence() {
  for (std::size_t i = 1; i < std::size(kFrameSlots); ++i) {
    const FrameSlot& a = kFrameSlots[i - 1];
    const FrameSlot& b = kFrameSlots[i];
    if (a.phase > b.phase || (a.phase == b.phase && a.order >= b.order)) return false;
  }
  return true;
}
}  // namespace frame_slot_detail
static_assert(frame_slot_detail::InSequence(),
              "kFrameSlots: phases in sequence, each order used once per phase, ascending");

// Name of a phase, for listings ("Input", "AfterLateUpdate", ...).
const char* FramePhaseName(FramePhase phase);

}  // namespace engine
