/*
 * Turns a frame phase into its name, as a string literal the caller never frees.
 */
#include "platform/core/frame_order.h"

namespace engine {

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input: return "Input";
    case FramePhase::FixedRoutines: return "FixedRoutines";
    case FramePhase::Physics: return "Physics";
    case FramePhase::Contacts: return "Contacts";
    case FramePhase::Routines: return "Routines";
    case FramePhase::Tweens: return "Tweens";
    case FramePhase::Animation: return "Animation";
    case FramePhase::AfterLateUpdate: return "AfterLateUpdate";
    case FramePhase::Render: return "Render";
    case FramePhase::EndOfFrame: return "EndOfFrame";
    // Count marks the end of the enum, so it falls out to "?" like an out-of-range value.
    case FramePhase::Count: break;
  }
  return "?";
}

}  // namespace engine
