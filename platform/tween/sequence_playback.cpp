// TweenPool, continued: building and playing sequences (see sequence.h
// for the rules).

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/tween/detail/tween_pool.h"

namespace engine {

using namespace detail;

// --- Sequences: building -------------------------------------------------------

namespace {

// Adds a child entry. The list of children by end grows with the children,
// as they are added, so that starting the sequence (mid-play) allocates
// nothing.
void PushChild(TweenCold& sequence, const SequenceChild& child) {
  sequence.children.push_back(child);
  if (sequence.byEnd.capacity() < sequence.children.capacity()) sequence.byEnd.reserve(sequence.children.capacity());
}

}  // namespace

// The checks come before the first write, so a refused tween keeps its flags, delay and parent.
// Example: a sequence ending at 2 gets a child with delay 0.5, duration 1 and 2 loops; it starts
// at 2.5, spans 2, and the sequence now ends at 4.5.
bool TweenPool::AddChild(std::uint32_t sequence, const Tween& child, float start, const char* operation) {
  TweenHot& s = Hot(sequence);
  auto refuse = [operation](const char* why) {
    Debug::LogError(std::string("Sequence::") + operation + ": " + why);
    return false;
  };
  if (s.flags & kStarted) return refuse("the sequence has already started playing; build it before its first update");
  TweenHot* c = Resolve(child.index(), child.generation(), _serial);
  if (!c) return refuse("the tween is not active (killed, completed or empty)");
  std::uint32_t slot = child.index();
  if (slot == sequence) return refuse("a sequence cannot contain itself");
  if (c->flags & kNested) return refuse("the tween is already inside a sequence");
  if (c->flags & kStarted) return refuse("the tween has already started playing on its own; add fresh tweens");
  if (c->loops < 0) return refuse("a tween with endless loops cannot be part of a sequence");
  // Parents are stored as slot + 1, so 0 ends the walk up. A cycle would make this walk and the
  // nested playback endless.
  for (std::uint32_t p = Cold(sequence).parent; p; p = Cold(p - 1).parent)
    if (p - 1 == slot) return refuse("a sequence cannot contain one of its own parents");
  TweenCold& cc = Cold(slot);
  if (c->flags & kHasDelay) start += cc.delay;
  // The delay now lives in `start`; leaving it set as well would count it twice.
  c->flags &= ~(kHasDelay | kPaused);
  c->flags |= kNested;
  cc.delay = 0;
  cc.parent = sequence + 1;
  float span = c->duration * static_cast<float>(c->loops);
  TweenCold& sc = Cold(sequence);
  PushChild(sc, {slot, start, span});
  sc.lastStart = start;
  if (start + span > s.duration) SetDuration(s, start + span);
  _dirty = true;  // the child leaves the root list at the next sweep
  return true;
}

bool TweenPool::AddCallback(std::uint32_t sequence, SmallFunction<void()> callback, float start) {
  if (Hot(sequence).flags & kStarted) {
    Debug::LogError("Sequence: adding a callback to a sequence that has already started playing");
    return false;
  }
  std::uint32_t slot = Allocate(TweenKind::Callback, 0, ObjectId{});
  Hot(slot).flags |= kNested;
  TweenCold& c = Cold(slot);
  // The function is kept as the slot's onComplete; MoveInner calls it from there and never renders
  // a Callback child.
  c.onComplete = std::move(callback);
  c.parent = sequence + 1;
  TweenCold& sc = Cold(sequence);
  PushChild(sc, {slot, start, 0});
  sc.lastStart = start;
  if (start > Hot(sequence).duration) SetDuration(Hot(sequence), start);
  return true;
}

void TweenPool::AddInterval(std::uint32_t sequence, float seconds, bool prepend) {
  TweenHot& s = Hot(sequence);
  if (s.flags & kStarted) {
    Debug::LogError("Sequence: adding an interval to a sequence that has already started playing");
    return;
  }
  TweenCold& sc = Cold(sequence);
  // An interval has no child entry. Prepending 0.5 to children at 0 and 1 moves them to 0.5 and
  // 1.5; lastStart moves too, so a following Join still lines up with its child.
  if (prepend) {
    for (SequenceChild& child : sc.children) child.start += seconds;
    sc.lastStart += seconds;
  }
  SetDuration(s, s.duration + seconds);
}

// --- Sequences: playback -------------------------------------------------------------

void TweenPool::StartSequence(std::uint32_t slot) {
  TweenHot& h = Hot(slot);
  TweenCold& c = Cold(slot);
  // From here on AddChild, AddCallback and AddInterval refuse, which keeps the sorted order and
  // the indices in byEnd valid.
  h.flags |= kStarted;
  // Insertion sorts: stable, and no temporary buffer.
  auto& kids = c.children;
  for (std::size_t i = 1; i < kids.size(); ++i)
    for (std::size_t j = i; j > 0 && kids[j].start < kids[j - 1].start; --j) std::swap(kids[j], kids[j - 1]);
  // As much room as the children have (PushChild): no allocation here.
  c.byEnd.resize(kids.size());
  // Holds positions in the sorted `kids`, so it must be filled after the sort above.
  for (std::size_t i = 0; i < kids.size(); ++i) c.byEnd[i] = static_cast<std::uint32_t>(i);
  auto endOf = [&kids](std::uint32_t i) { return kids[i].start + kids[i].span; };
  // With >=, equal ends come out in reverse child order: ends 1, 3, 3 give 2, 1, 0. Winding back
  // thus undoes the later child first.
  for (std::size_t i = 1; i < c.byEnd.size(); ++i)
    for (std::size_t j = i; j > 0 && endOf(c.byEnd[j]) >= endOf(c.byEnd[j - 1]); --j) std::swap(c.byEnd[j], c.byEnd[j - 1]);
  c.loop = 0;
  c.position = 0;
  c.inner = 0;
  c.atLoopStart = true;
}

// Crosses loop boundaries one at a time, so a long step still passes the children of the loops in
// between. False means that the move was cut short or the root was killed; callers must stop then.
bool TweenPool::GotoSequence(std::uint32_t slot, double time, bool fire) {
  TweenHot& h = Hot(slot);
  TweenCold& c = Cold(slot);
  if (!(h.flags & kStarted)) StartSequence(slot);
  const double length = h.duration;
  if (length <= 0) {  // only zero-length children: they play once per pass
    // The playhead stays at 0, so MoveInner plays these children only while atLoopStart is set;
    // going back in time sets it again.
    if (time > c.position || c.atLoopStart) {
      if (!MoveInner(slot, 0, fire)) return false;
    } else if (time < c.position) {
      c.atLoopStart = true;
    }
    c.position = time;
    return !RootKilled();
  }
  const bool yoyo = h.flags & kYoyo;
  const double total = TotalTime(h);
  time = std::clamp(time, 0.0, total);
  auto loopOf = [&](double t) -> int {
    // A boundary belongs to the loop it begins, except the last: with length 2 and 3 loops, 4 is
    // in loop 2, and 6 is too.
    if (t >= total) return h.loops - 1;
    return static_cast<int>(std::floor(t / length));
  };
  auto playhead = [&](double t, int loop) -> float {
    double u = std::clamp(t - loop * length, 0.0, length);
    // Mirrored before easing: length 2, linear, time 2.5 is 0.5 into loop 1 and puts the playhead
    // at 1.5.
    if (yoyo && (loop & 1)) u = length - u;
    return static_cast<float>(length * Eased(slot, h.ease, static_cast<float>(u / length)));
  };
  // Taken from the ease because a custom curve need not run from 0 to 1.
  const float start = static_cast<float>(length * Eased(slot, h.ease, 0));
  const float end = static_cast<float>(length * Eased(slot, h.ease, 1));
  // An equal time counts as forward, so a first update at time 0 still plays the children placed
  // at 0.
  if (time >= c.position) {
    const int target = loopOf(time);
    // Length 2, restart loops, from 1.5 to 4.5: play to 2, wind back to 0, play to 2, wind back,
    // then play to 0.5.
    while (c.loop < target) {
      const bool odd = c.loop & 1;
      if (!MoveInner(slot, yoyo && odd ? start : end, fire)) return false;
      ++c.loop;
      if (!yoyo) {  // wind back silently to the start values
        if (!MoveInner(slot, start, false)) return false;
        // Set after the wind-back, since a forward MoveInner clears it; without it, callbacks at 0
        // would be missed in the new loop.
        c.atLoopStart = true;
      }
    }
    if (!MoveInner(slot, playhead(time, target), fire)) return false;
  } else {
    const int target = loopOf(time);
    while (c.loop > target) {
      const bool odd = c.loop & 1;
      if (!MoveInner(slot, yoyo && odd ? end : start, fire)) return false;
      --c.loop;
      // Going back into an earlier restart loop, the playhead first jumps silently to that loop's
      // end.
      if (!yoyo && !MoveInner(slot, end, false)) return false;
    }
    if (!MoveInner(slot, playhead(time, target), fire)) return false;
    if (time <= 0) c.atLoopStart = true;
  }
  c.position = time;
  return !RootKilled();
}

bool TweenPool::RenderChild(std::uint32_t child, double time, bool backward, bool fire) {
  TweenHot& h = Hot(child);
  if (h.kind == TweenKind::Sequence) {
    if (h.target && !Object::Find(h.target)) return true;  // skipped, the rest plays on
    // A nested sequence that never started has nothing to undo, and starting it here would be too
    // early.
    if (backward && !(h.flags & kStarted)) return true;
    return GotoSequence(child, time, fire);
  }
  GotoLeaf(child, time, backward);
  return !RootKilled();
}

bool TweenPool::MoveInner(std::uint32_t slot, float to, bool fire) {
  TweenCold& c = Cold(slot);
  const float from = c.inner;
  // c.children is not changed while the sequence plays; index it (a callback
  // may create tweens, which never touches this vector).
  if (to >= from) {
    // Used up by this one move, so that children at the loop's start are not played again by the
    // next.
    const bool inclusive = c.atLoopStart;
    c.atLoopStart = false;
    for (std::size_t i = 0; i < c.children.size(); ++i) {
      const SequenceChild child = c.children[i];
      const float s = child.start;
      if (s > to) break;
      const float e = s + child.span;
      if (child.span <= 0) {
        // Forward covers times after `from` up to and including `to`: a callback at 1 runs when
        // moving from 0.5 to 1, not again from 1 to 1.5.
        if (!(s > from || (s == from && inclusive))) continue;
        if (Hot(child.slot).kind == TweenKind::Callback) {
          auto& callback = Cold(child.slot).onComplete;
          if (fire && callback && !RunCallback(callback)) return false;
          continue;
        }
        if (!RenderChild(child.slot, 0, false, fire)) return false;
      } else {
        if (e <= from && !(inclusive && s == from)) continue;
        if (!RenderChild(child.slot, std::clamp<double>(to - s, 0.0, child.span), false, fire)) return false;
        // Past this point the child's end was crossed in this very move, so its onComplete runs
        // once per forward passage.
        if (!(e > from && e <= to)) continue;
      }
      auto& onComplete = Cold(child.slot).onComplete;
      if (fire && onComplete && !RunCallback(onComplete)) return false;
    }
  } else {
    for (std::size_t i = 0; i < c.byEnd.size(); ++i) {
      const SequenceChild child = c.children[c.byEnd[i]];
      const float s = child.start;
      const float e = s + child.span;
      // Sorted by latest end, so the remaining children end before `to` as well and keep their end
      // values.
      if (e < to) break;
      if (s > from) continue;
      if (child.span <= 0) {
        // Backward covers `to` up to but excluding `from`, the mirror of the forward rule. In a
        // yo-yo turning at 2, a callback at 2 runs on arrival and not again on leaving.
        if (!(s < from && s >= to)) continue;
        if (Hot(child.slot).kind == TweenKind::Callback) {
          auto& callback = Cold(child.slot).onComplete;
          if (fire && callback && !RunCallback(callback)) return false;
          continue;
        }
        if (!RenderChild(child.slot, 0, true, fire)) return false;
      } else {
        if (!RenderChild(child.slot, std::clamp<double>(to - s, 0.0, child.span), true, fire)) return false;
      }
    }
  }
  // Reached only by a finished move; after an early return the playhead keeps its old position.
  c.inner = to;
  return true;
}

}  // namespace engine
