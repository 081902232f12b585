/*
 * Plays named clips on a rig by keeping one Run per clip and blending the enabled ones into a
 * shared pose. Play, CrossFade and Stop only change flags, times and weights; Advance then moves
 * times and fades, applies the pose and switches off the states that have ended or faded out.
 * Adding or removing a clip just clears the bound flag, and the bindings are rebuilt before a pose
 * index is used again. While enabled, the component sits in the AnimationSystem's list, which it
 * leaves when disabled or destroyed.
 */
#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

namespace {

// The state's own mode wins, then the clip's; when both are Default the clip plays once.
AnimationWrapMode ModeOf(const AnimationState& s) {
  if (s.wrapMode != AnimationWrapMode::Default) return s.wrapMode;
  if (s.clip && s.clip->wrapMode != AnimationWrapMode::Default) return s.clip->wrapMode;
  return AnimationWrapMode::Once;
}

// Clip seconds shown for a state at `time` under `mode`.
float SampleTime(float time, float length, AnimationWrapMode mode) {
  if (length <= 0) return 0;
  switch (mode) {
    case AnimationWrapMode::Loop: {
      // fmod keeps the sign of the time, which can be negative in backward play: with a length of
      // 2, -0.5 becomes 1.5.
      float t = std::fmod(time, length);
      if (t < 0) t += length;
      return t;
    }
    case AnimationWrapMode::PingPong: {
      // One cycle is there and back, twice the length: with a length of 2, time 3 is on the way
      // back and shows second 1.
      float t = std::fmod(time, 2 * length);
      if (t < 0) t += 2 * length;
      return t > length ? 2 * length - t : t;
    }
    default:
      return std::clamp(time, 0.0f, length);
  }
}

// Animations alive, for the room Prepare makes in the AnimationSystem's list.
int g_liveAnimations = 0;

}  // namespace

Animation::Animation() { ++g_liveAnimations; }

Animation::Animation(const Animation& other)
    : Component(other), playAutomatically(other.playAutomatically), _defaultClip(other._defaultClip) {
  ++g_liveAnimations;
  for (const Run& r : other._states) {
    // Only the settings are copied. The pose index and the fade belong to the other component's
    // binding and playback, so the copy starts unbound and at time 0.
    Run copy;
    copy.state.name = r.state.name;
    copy.state.clip = r.state.clip;
    copy.state.speed = r.state.speed;
    copy.state.wrapMode = r.state.wrapMode;
    _states.push_back(std::move(copy));
  }
}

Animation::~Animation() {
  --g_liveAnimations;
  if (_registered)
    if (auto* system = World::Exists() ? World::Current().FindService<AnimationSystem>() : nullptr)
      system->Remove(*this);
}

void Animation::OnEnable() {
  if (World::Exists()) {
    World::Current().GetService<AnimationSystem>().Add(*this);
    _registered = true;
  }
  if (playAutomatically && _defaultClip) Play();
}

void Animation::OnDisable() {
  if (auto* system = World::Exists() ? World::Current().FindService<AnimationSystem>() : nullptr)
    system->Remove(*this);
  _registered = false;
}

void Animation::SetClip(std::shared_ptr<const AnimationClip> clip) {
  _defaultClip = clip;
  if (clip && !Find(clip->name)) AddClip(clip);
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
  if (!clip) {
    Debug::LogWarning("Animation on '" + gameObject().name() + "': AddClip without a clip; ignored");
    return;
  }
  if (name.empty()) name = clip->name;
  if (Run* r = Find(name)) {
    // Replacing a clip keeps the state's enabled flag and weight, so a playing state goes on with
    // the new clip from its start.
    r->state.clip = std::move(clip);
    r->state.time = 0;
  } else {
    Run run;
    run.state.name = std::move(name);
    run.state.clip = std::move(clip);
    _states.push_back(std::move(run));
  }
  _bound = false;
}

void Animation::RemoveClip(std::string_view name) {
  auto it = std::find_if(_states.begin(), _states.end(), [&](const Run& r) { return r.state.name == name; });
  if (it == _states.end()) return;
  if (_defaultClip == it->state.clip) _defaultClip.reset();
  _states.erase(it);
  _bound = false;
}

Animation::Run* Animation::Find(std::string_view name) {
  for (Run& r : _states)
    if (r.state.name == name) return &r;
  return nullptr;
}

const Animation::Run* Animation::Find(std::string_view name) const {
  for (const Run& r : _states)
    if (r.state.name == name) return &r;
  return nullptr;
}

AnimationState* Animation::GetState(std::string_view name) {
  Run* r = Find(name);
  return r ? &r->state : nullptr;
}

bool Animation::Play() {
  if (!_defaultClip) {
    Debug::LogWarning("Animation on '" + gameObject().name() + "': Play without a default clip");
    return false;
  }
  // The default clip is matched by pointer because it may have been added under a name other than
  // its own.
  for (const Run& r : _states)
    if (r.state.clip == _defaultClip) return Play(r.state.name);
  return false;
}

bool Animation::Play(std::string_view name) {
  Run* target = Find(name);
  if (!target) {
    Debug::LogWarning("Animation on '" + gameObject().name() + "': Play: no clip '" + std::string(name) + "'");
    return false;
  }
  for (Run& r : _states) {
    if (&r == target) continue;
    r.state.enabled = false;
    r.state.time = 0;
    r.fadeSpeed = 0;
  }
  // The weight jumps to 1 and any fade ends, even one that was fading this state out; its time is
  // left alone.
  target->state.enabled = true;
  target->state.weight = 1;
  target->fadeTarget = 1;
  target->fadeSpeed = 0;
  return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
  Run* target = Find(name);
  if (!target) {
    Debug::LogWarning("Animation on '" + gameObject().name() + "': CrossFade: no clip '" + std::string(name) + "'");
    return false;
  }
  if (fadeLength <= 0) return Play(name);
  for (Run& r : _states) {
    if (&r == target || !r.state.enabled) continue;
    r.fadeTarget = 0;
    r.fadeSpeed = 1 / fadeLength;
  }
  // A state still fading out resumes from its present weight: at 0.4, with a fade of 0.3 s, it
  // reaches 1 after 0.18 s.
  if (!target->state.enabled) {
    target->state.enabled = true;
    target->state.weight = 0;
  }
  target->fadeTarget = 1;
  target->fadeSpeed = 1 / fadeLength;
  return true;
}

void Animation::Stop() {
  for (Run& r : _states) {
    r.state.enabled = false;
    r.state.time = 0;
    r.fadeSpeed = 0;
  }
}

void Animation::Stop(std::string_view name) {
  if (Run* r = Find(name)) {
    r->state.enabled = false;
    r->state.time = 0;
    r->fadeSpeed = 0;
  }
}

void Animation::Rewind() {
  for (Run& r : _states) r.state.time = 0;
}

void Animation::Rewind(std::string_view name) {
  if (Run* r = Find(name)) r->state.time = 0;
}

bool Animation::isPlaying() const {
  return std::any_of(_states.begin(), _states.end(), [](const Run& r) { return r.state.enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
  const Run* r = Find(name);
  return r && r->state.enabled;
}

void Animation::Bind(bool early) {
  _pose.Clear();
  _clipVersions.clear();
  std::size_t curves = 0;
  // Counting the curves first lets Reserve make room for all of them before the clips are added.
  for (const Run& r : _states) curves += r.state.clip->curves().size();
  _pose.Reserve(curves, _states.size());
  _clipVersions.reserve(_states.size());
  for (Run& r : _states) {
    r.poseClip = _pose.AddClip(*r.state.clip, gameObject(), {"Animation", &gameObject()}, !early);
    _clipVersions.push_back(r.state.clip->version());
  }
  _bound = true;
  _checkAtPlay = early;
}

// Versions are compared with the states by position, so a clip whose version has changed is
// noticed even when the list of clips is the same.
bool Animation::BindingStale() const {
  if (!_bound || _clipVersions.size() != _states.size()) return true;
  for (std::size_t i = 0; i < _states.size(); ++i)
    if (_states[i].state.clip->version() != _clipVersions[i]) return true;
  return false;
}

void Animation::Prepare() {
  if (BindingStale()) Bind(true);
  // Room in the system's list for every Animation there is: enabling this
  // one later adds it without allocating.
  if (!_registered && World::Exists()) World::Current().GetService<AnimationSystem>().ReserveAnimations(g_liveAnimations);
}

void Animation::EnsureBound() {
  if (BindingStale()) {
    Bind(false);
  } else if (_checkAtPlay) {
    // The flag is cleared before the check, so a rig part that is still missing doesn't cause a
    // new binding on each frame.
    _checkAtPlay = false;
    if (_pose.missingCurves() > 0 || !_pose.TracksAlive()) Bind(false);
  }
}

void Animation::ApplyPose() {
  EnsureBound();
  _pose.Begin();
  bool any = false;
  for (const Run& r : _states) {
    if (!r.state.enabled || r.state.weight <= 0) continue;
    float t = SampleTime(r.state.time, r.state.length(), ModeOf(r.state));
    _pose.Accumulate(r.poseClip, t, r.state.weight);
    any = true;
  }
  if (any) _pose.Apply(1);
}

void Animation::Sample() { ApplyPose(); }

void Animation::Advance(float deltaTime) {
  if (!isPlaying()) {
    if (!_bound) Bind(true);  // at the first update, ahead of the first play
    return;
  }
  // Once-clips that reach their end this update show their last pose, then stop.
  for (Run& r : _states) {
    AnimationState& s = r.state;
    if (!s.enabled) continue;
    // Time isn't wrapped here; SampleTime folds it into the clip, so a looping state's time keeps
    // growing.
    s.time += deltaTime * s.speed;
    if (r.fadeSpeed > 0) {
      float step = r.fadeSpeed * deltaTime;
      // min and max stop the weight exactly on the target, so the equality test below holds: 0.95
      // with a step of 0.1 gives 1.
      s.weight = s.weight < r.fadeTarget ? std::min(r.fadeTarget, s.weight + step)
                                         : std::max(r.fadeTarget, s.weight - step);
      if (s.weight == r.fadeTarget) r.fadeSpeed = 0;
    }
  }
  ApplyPose();
  for (Run& r : _states) {
    AnimationState& s = r.state;
    if (!s.enabled) continue;
    bool faded = r.fadeTarget <= 0 && s.weight <= 0;
    // Backward play ends at 0, so a Once state with speed -1 needs its time moved to the clip's
    // end first; from 0 it stops in its first update.
    bool ended = ModeOf(s) == AnimationWrapMode::Once && (s.speed >= 0 ? s.time >= s.length() : s.time <= 0);
    if (faded || ended) {
      s.enabled = false;
      s.time = 0;
      // A finished state gets its full weight back, so that enabling it directly through GetState
      // shows it in full.
      s.weight = 1;
      r.fadeTarget = 1;
      r.fadeSpeed = 0;
    }
  }
}

}  // namespace engine
