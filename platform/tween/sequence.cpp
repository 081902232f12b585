/*
 * Turns the chained building calls of a Sequence handle into pool operations on its slot. Each
 * chained call gets the pool through Manager() and does nothing when that is null; otherwise it
 * picks a time on the timeline and the pool places or refuses the child. A refusal is not passed
 * on: the chain continues either way.
 */
#include "platform/tween/sequence.h"

#include "platform/core/log.h"
#include "platform/tween/detail/tween_pool.h"
#include "platform/tween/tween_manager.h"

namespace engine {

Sequence& Sequence::Append(Tween tween) {
  if (detail::TweenPool* m = Manager()) m->AddChild(_index, tween, m->SequenceEnd(_index), "Append");
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  // The last start includes that child's delay: after a tween appended at 2 with a delay of 0.5,
  // Join places at 2.5.
  if (detail::TweenPool* m = Manager()) m->AddChild(_index, tween, m->SequenceLastStart(_index), "Join");
  return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
  if (detail::TweenPool* m = Manager()) {
    // Negated so that NaN also becomes 0.
    if (!(time >= 0)) {
      Debug::LogError("Sequence::Insert: a negative time; using 0");
      time = 0;
    }
    m->AddChild(_index, tween, time, "Insert");
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (detail::TweenPool* m = Manager()) {
    // Zero and NaN match neither branch and are dropped silently.
    if (seconds > 0)
      m->AddInterval(_index, seconds, false);
    else if (seconds < 0)
      Debug::LogError("Sequence::AppendInterval: a negative interval is ignored");
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (detail::TweenPool* m = Manager()) {
    if (seconds > 0)
      m->AddInterval(_index, seconds, true);
    else if (seconds < 0)
      Debug::LogError("Sequence::PrependInterval: a negative interval is ignored");
  }
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  if (detail::TweenPool* m = Manager()) m->AddCallback(_index, std::move(callback), m->SequenceEnd(_index));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
  if (detail::TweenPool* m = Manager()) m->AddCallback(_index, std::move(callback), time < 0 ? 0 : time);
  return *this;
}

namespace tween {

Sequence NewSequence() {
  detail::TweenPool& m = World::Current().GetService<TweenManager>().pool();
  return m.SequenceHandleOf(m.CreateSequence());
}

}  // namespace tween
}  // namespace engine
