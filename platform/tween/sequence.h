#pragma once
// Sequence: a timeline of tweens, callbacks and intervals played as one
// tween. Children are placed at times from the start of one loop:
//
//   Append(t)         at the current end of the sequence
//   Join(t)           at the start of the child added last (plays with it)
//   Insert(time, t)   at `time`
//   AppendInterval(s) moves the end s seconds later
//   PrependInterval(s) moves every child s seconds later
//   AppendCallback / InsertCallback: a call at a point of the timeline
//
// A child tween takes its loops, ease and delay (added to its place) from
// before it is added; a child with endless loops is refused. Children are
// owned by the sequence: they cannot be paused or killed on their own and go
// with it. A sequence is built before it starts playing (before its first
// update, see tween.h); adding to a started sequence is refused with an
// error line.
//
// Playback: the sequence's own ease (Linear unless set) maps its loop time
// to the playhead. When the playhead moves forward, children are updated in
// order of their start time, so a child starting where another one ends
// captures the values the earlier one left; callbacks run when the playhead
// passes them (in yo-yo loops in both directions). A restart loop winds the
// children back to their start values before playing again; winding back
// runs no callbacks. A child's OnComplete runs each time the playhead passes
// its end moving forward. Landing exactly on a loop boundary ends one loop
// and begins the next in the same update. Completing a sequence (Complete,
// Kill(true)) plays the rest of its current loop at once, callbacks on the
// way included.

#include "platform/tween/tween.h"

namespace engine {

class Sequence : public detail::TweenHandle<Sequence> {
 public:
  Sequence() = default;

  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(float time, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float time, TweenCallback callback);

 private:
  friend class detail::TweenPool;
  friend class Tween;
  using TweenHandle::TweenHandle;
};

namespace tween {
// A new, empty sequence (scaled time, linear own ease, one loop).
Sequence NewSequence();
}  // namespace tween

}  // namespace engine
