/*
 * Carries out the operations shared by tween and sequence handles. A handle holds only an index, a
 * generation and a serial; each operation resolves them to the live pool through Manager() and
 * then acts on the slot. When that fails, setters return the handle unchanged and queries give
 * false or 0.
 */
#include "platform/tween/tween.h"

#include "platform/core/log.h"
#include "platform/tween/sequence.h"
#include "platform/tween/detail/tween_pool.h"
#include "platform/tween/tween_manager.h"

namespace engine {

using namespace detail;

Tween::Tween(const Sequence& sequence) : TweenHandle(sequence.index(), sequence.generation(), sequence.serial()) {}

namespace detail {

template <class Self>
TweenPool* TweenHandle<Self>::Manager() const {
  TweenManager* m = TweenManager::Instance();
  if (!m) return nullptr;
  TweenPool& pool = m->pool();
  return pool.Resolve(_index, _generation, _serial) ? &pool : nullptr;
}

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
  if (TweenPool* m = Manager()) m->SetEase(_index, ease);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetEase(std::function<float(float)> ease) {
  if (TweenPool* m = Manager()) {
    if (!ease) {
      Debug::LogError("tween: SetEase with an empty function; keeping the current ease");
      return self();
    }
    // Lane records hold an Ease but no function, and Laneable refuses Ease::Curve, so a tween
    // eased by customEase is stepped outside the lanes.
    m->SetEase(_index, Ease::Curve);
    m->Cold(_index).customEase = std::move(ease);
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
  if (TweenPool* m = Manager()) m->SetLoops(_index, loops, type);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
  if (TweenPool* m = Manager()) m->SetDelay(_index, seconds);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetTimeMode(TimeMode mode) {
  if (TweenPool* m = Manager()) m->SetTimeMode(_index, mode);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetTarget(const Object& target) {
  if (TweenPool* m = Manager()) {
    TweenHot& h = m->Hot(_index);
    // Relies on the order of TweenKind: every kind from Position on counts as a transform tween,
    // so a kind without a transform has to be declared before it.
    if (h.kind >= TweenKind::Position)
      Debug::LogError("tween: SetTarget on a transform tween; its target is its transform");
    else {
      // A float record copies hasTarget on entry, so a tween that entered without a target would
      // never have its new one checked.
      m->Evict(_index);  // lane records do not change targets
      h.target = target.GetInstanceId();
    }
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetAutoKill(bool autoKill) {
  if (TweenPool* m = Manager()) {
    TweenHot& h = m->Hot(_index);
    if (autoKill)
      h.flags |= kAutoKill;
    else
      h.flags &= ~kAutoKill;
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(TweenCallback callback) {
  if (TweenPool* m = Manager()) m->Cold(_index).onComplete = std::move(callback);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnKill(TweenCallback callback) {
  if (TweenPool* m = Manager()) m->Cold(_index).onKill = std::move(callback);
  return self();
}

template <class Self>
void TweenHandle<Self>::Pause() {
  if (TweenPool* m = Manager()) m->Pause(_index);
}

template <class Self>
void TweenHandle<Self>::Play() {
  if (TweenPool* m = Manager()) m->Play(_index);
}

template <class Self>
void TweenHandle<Self>::Restart() {
  if (TweenPool* m = Manager()) m->Restart(_index);
}

template <class Self>
void TweenHandle<Self>::Complete() {
  // The false means no forced kill afterwards, which leaves the release to the auto-kill flag.
  if (TweenPool* m = Manager()) m->Complete(_index, false);
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
  if (TweenPool* m = Manager()) m->KillSlot(_index, complete);
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
  return Manager() != nullptr;
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
  TweenPool* m = Manager();
  // A tween still waiting out its delay counts as playing, as kHasDelay is not tested.
  return m && !(m->Hot(_index).flags & (kPaused | kCompleted));
}

template <class Self>
bool TweenHandle<Self>::IsComplete() const {
  TweenPool* m = Manager();
  return m && (m->Hot(_index).flags & kCompleted);
}

template <class Self>
float TweenHandle<Self>::Elapsed() const {
  TweenPool* m = Manager();
  // In a lane the time advances in the lane record and the hot record's elapsed goes stale until
  // LeaveLane copies it back, so the pool is asked instead.
  return m ? static_cast<float>(m->ElapsedOf(_index)) : 0.0f;
}

template <class Self>
float TweenHandle<Self>::Duration() const {
  TweenPool* m = Manager();
  return m ? m->Hot(_index).duration : 0.0f;
}

// The member templates are defined in this source file, so other sources can link only to the
// handle types instantiated here.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

}  // namespace detail
}  // namespace engine
