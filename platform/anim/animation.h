#pragma once
// Animation: the legacy clip player. It holds named clips and plays them
// directly, without a state machine: Play a clip by name, Stop, CrossFade.
//
// Each frame, in FramePhase::Animation (see world.h), an enabled Animation
// on an active object advances its playing states by Time::deltaTime()
// times each state's speed and applies them to the rig below its object
// (several states blend by weight, see animation_pose.h). At the end of a
// clip a state follows its wrap mode: Once stops it (the last pose stays
// on the rig, the time goes back to 0), Loop and PingPong repeat,
// ClampForever holds the last pose and keeps playing.
//
// With playAutomatically the default clip plays each time the component is
// enabled. A disabled component keeps its states but does not advance.
//
// Binding (finding the rig's objects the clips animate) happens ahead of
// the first play where it can: in Prepare(), or at the component's first
// update after a clip was added, playing or not. Such an early binding is
// checked once, at the first play after it: if it missed a part of the rig
// (not built yet) or a bound part has died since, the clips are bound
// again then, and only that binding prints a warning line for what is
// still missing. Objects added to the rig after a play need Rebind() (the
// next update binds again). Binding again allocates nothing, warning lines
// aside: the component keeps room for every curve of its clips. Main
// thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_pose.h"
#include "platform/core/component.h"

namespace engine {

// The playback of one clip in an Animation.
struct AnimationState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  bool enabled = false;  // playing
  float time = 0;        // seconds from the clip's start
  float speed = 1;       // default 1; negative plays backwards
  float weight = 1;      // blend weight, 0..1
  AnimationWrapMode wrapMode = AnimationWrapMode::Default;  // Default: the clip's mode

  float length() const { return clip ? clip->length() : 0.0f; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * length(); }
};

class Animation : public Component {
 public:
  Animation();
  // Copies the clips and settings; the copy's states start stopped.
  Animation(const Animation& other);
  ~Animation() override;

  // The clip Play() plays; added to the clips when set.
  std::shared_ptr<const AnimationClip> clip() const { return _defaultClip; }
  void SetClip(std::shared_ptr<const AnimationClip> clip);
  bool playAutomatically = true;  // default true: play the default clip on each enable

  // Adds `clip` under `name` (default: the clip's own name), replacing a
  // clip of the same name.
  void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(_states.size()); }
  // The state of the clip called `name`, or nullptr.
  AnimationState* GetState(std::string_view name);

  // Plays the default clip, or the named one, stopping every other state.
  // A clip already playing goes on from where it is. Returns false (with a
  // warning line) when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Fades `name` in over `fadeLength` seconds while the others fade out and
  // stop. Returns false (with a warning line) when there is no such clip.
  bool CrossFade(std::string_view name, float fadeLength = 0.3f);
  // Stops every state (or the named one) and rewinds it to 0. The pose is
  // left as it is.
  void Stop();
  void Stop(std::string_view name);
  void Rewind();
  void Rewind(std::string_view name);

  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  // Applies the playing states at their current times without advancing.
  void Sample();
  // Binds the clips again at the next update (or Sample), for objects added
  // to the rig or replaced since the last binding.
  void Rebind() { _bound = false; }
  // Binds the clips to the rig now (checked at the first play, see above),
  // so that showing or playing the component later allocates nothing then.
  // Call it once the rig's parts exist; earlier is harmless.
  void Prepare() override;

  // Advances by `deltaTime` seconds of game time and applies the pose.
  // Called by the AnimationSystem each frame.
  void Advance(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Run {
    AnimationState state;
    int poseClip = -1;
    float fadeTarget = 1;  // weight the state fades to
    float fadeSpeed = 0;   // weight per second; 0: no fade
  };
  Run* Find(std::string_view name);
  const Run* Find(std::string_view name) const;
  bool BindingStale() const;
  // `early`: ahead of a play, silent, checked at the first play.
  void Bind(bool early);
  void EnsureBound();
  void ApplyPose();

  std::shared_ptr<const AnimationClip> _defaultClip;
  std::vector<Run> _states;
  bool _bound = false;
  bool _checkAtPlay = false;  // bound early: checked at the first play
  bool _registered = false;   // in the AnimationSystem's list
  AnimationPose _pose;
  std::vector<std::uint32_t> _clipVersions;
};

}  // namespace engine
