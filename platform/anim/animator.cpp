/*
 * Plays a controller's layered state machines on one object. On first use the controller is
 * compiled into index-based tables, then its clips are bound to the pose; Advance moves each
 * layer's times, fires transitions, calls the behaviours and writes the pose, layer after layer.
 * Play and the parameter setters only record values that Advance reads. Behaviours can call back
 * into the animator at any of these points, so a controller change is parked until Advance ends,
 * and a generation counter tells the loop when its tables were reset under it.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator_controller_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

namespace {

// Sizes the weight arrays that StateLength and AccumulateState keep on the stack; Compile refuses
// controllers whose states exceed it.
constexpr int kMaxBlendChildren = 64;

std::string OwnerName(const Animator& a) { return "Animator on '" + a.gameObject().name() + "'"; }

// The exit time is reached in this update: for a looping state with an
// exit time below 1, a loop crossed the fraction; otherwise the time has
// arrived at it.
bool ExitReached(float prev, float now, float exitTime, bool loop) {
  // With exit time 0.75, a step from 1.70 to 1.80 gives k = 1 and point 1.75, which lies past
  // prev, so it fires; the next step from 1.80 to 1.90 finds the same point behind prev and does
  // not.
  if (loop && exitTime < 1) {
    float k = std::floor(now - exitTime);  // the last loop whose exit point is not after `now`
    if (k < 0) return false;
    float point = exitTime + k;
    // prev == now: the update that entered the state, which has not advanced.
    return point > prev || (prev == now && point == now);
  }
  // This stays true in every later update while the time is past the exit, so conditions that
  // become true afterwards can still let the transition pass.
  return now >= exitTime;
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) {
    // Going through unsigned char keeps the hash the same whether plain char is signed or not.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
  int h = Animator::StringToHash(name);
  // Both "Run" and "Base.Run" match the state Run of a layer named Base.
  return h == fullPathHash || h == shortNameHash;
}

// Copies the settings and shares the controller. Compiled tables, parameter values and layer
// progress are not taken over, so the copy does its own compiling and playing.
Animator::Animator(const Animator& other)
    : Component(other),
      speed(other.speed),
      updateMode(other.updateMode),
      keepAnimatorStateOnDisable(other.keepAnimatorStateOnDisable),
      _controller(other._controller),
      _controllerAsset(other._controllerAsset) {}

Animator::~Animator() {
  // The world can be gone before its components are, so it is looked up again here; after
  // OnDisable the flag is false and nothing is left to remove.
  if (_registered)
    if (auto* system = World::Exists() ? World::Current().FindService<AnimationSystem>() : nullptr)
      system->Remove(*this);
}

void Animator::OnEnable() {
  if (!World::Exists()) return;
  World::Current().GetService<AnimationSystem>().Add(*this);
  _registered = true;
}

void Animator::OnDisable() {
  if (auto* system = World::Exists() ? World::Current().FindService<AnimationSystem>() : nullptr)
    system->Remove(*this);
  _registered = false;
  // Resetting raises the generation. If a behaviour disabled the animator in the middle of
  // Advance, the loop sees this and stops; with the state kept, the enabled check in StillRunning
  // stops it instead.
  if (!keepAnimatorStateOnDisable) ResetRuntime();
}

AnimatorControllerAsset* Animator::controllerAsset() const { return _controllerAsset.Get(); }

void Animator::SetController(AnimatorControllerAsset* asset) {
  SetController(asset ? asset->controller() : nullptr);
  // The other overload clears _controllerAsset, so the reference can only be stored after that
  // call.
  _controllerAsset = Ref<AnimatorControllerAsset>(asset);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  _controllerAsset.Reset();
  // Advance holds references into _layers and _runs while behaviours run, so the change waits
  // until its loop is done. The remaining layers still play the old controller, and a later
  // request replaces an earlier one.
  if (_advancing) {
    _pendingController = std::move(controller);
    _hasPendingController = true;
    return;
  }
  _controller = std::move(controller);
  // Nothing is compiled here; dropping the flags makes the next EnsureCompiled do it, and clearing
  // _refused gives the new controller a fresh chance.
  _compiled = false;
  _refused = false;
  _poseBound = false;
  ++_generation;
}

void Animator::Rebind() {
  if (_advancing) {
    _pendingController = _controller;
    _hasPendingController = true;
    return;
  }
  // Setting the same controller again marks it as not compiled, so the compile that follows
  // restores parameter defaults and default states.
  SetController(_controller);
  EnsureCompiled();
}

// --- Compiling ---------------------------------------------------------------

bool Animator::EnsureCompiled() const {
  if (_compiled) return true;
  // A refused controller is not validated again, otherwise each frame would log the same errors;
  // SetController lifts the refusal.
  if (_refused || !_controller) return false;
  return const_cast<Animator*>(this)->Compile();
}

// Rebuilds the tables from the controller, turning names into indices so that playing needs no
// string lookups. The compiled entries point into the controller's own definitions, so it has to
// stay alive and unchanged while they are in use.
bool Animator::Compile() {
  _layers.clear();
  _params.clear();
  _behaviours.clear();
  _clips.clear();
  _runs.clear();
  _poseBound = false;
  ++_generation;

  std::vector<std::string> problems = _controller->Validate();
  for (const auto& c : _controller->layers())
    for (const auto& s : c.states)
      if (s.blendChildren.size() > kMaxBlendChildren)
        problems.push_back("animator controller '" + _controller->name + "', layer '" + c.name + "', state '" +
                           s.name + "': more than " + std::to_string(kMaxBlendChildren) + " blend children");
  // Tables were emptied above and are filled only below, so a refused controller leaves no
  // half-built layers.
  if (!problems.empty()) {
    for (const auto& p : problems) Debug::LogError(OwnerName(*this) + ": " + p + "; the controller is refused");
    _refused = true;
    return false;
  }

  const AnimatorController& c = *_controller;
  for (const auto& p : c.parameters()) {
    // All parameter types share one float: a Bool is 1 or 0, an Int is converted, and a Trigger
    // starts at 0, meaning not set.
    float v = p.type == AnimatorParameterType::Float ? p.defaultFloat
              : p.type == AnimatorParameterType::Int ? static_cast<float>(p.defaultInt)
              : p.type == AnimatorParameterType::Bool ? (p.defaultBool ? 1.0f : 0.0f)
                                                       : 0.0f;
    _params.push_back({p.type, p.nameHash, v});
  }
  // States that use the same clip object share one index, so the clip is bound once. BindPose adds
  // the clips in this order, which makes the index valid for the pose too; -1 stands for no clip.
  auto clipIndex = [&](const std::shared_ptr<const AnimationClip>& clip) {
    if (!clip) return -1;
    for (std::size_t i = 0; i < _clips.size(); ++i)
      if (_clips[i] == clip) return static_cast<int>(i);
    _clips.push_back(clip);
    return static_cast<int>(_clips.size()) - 1;
  };
  auto compileTransition = [&](const AnimatorControllerLayer& layer, const AnimatorStateTransition& t) {
    CompiledTransition ct{&t, layer.FindState(t.destinationState), {}};
    for (const auto& cond : t.conditions)
      ct.conditions.push_back({c.FindParameter(StringToHash(cond.parameter)), cond.mode, cond.threshold});
    return ct;
  };
  for (const auto& layer : c.layers()) {
    CompiledLayer cl;
    cl.def = &layer;
    // Without a named default state the layer starts in its first state.
    cl.defaultState = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
    for (const auto& s : layer.states) {
      CompiledState cs;
      cs.def = &s;
      cs.shortNameHash = StringToHash(s.name);
      cs.fullPathHash = StringToHash(layer.name + "." + s.name);
      for (const auto& t : s.transitions) cs.transitions.push_back(compileTransition(layer, t));
      if (s.blendChildren.empty()) {
        // A state without a motion gets clip -1: it still runs and can transition, with a length
        // of 1 second, but adds nothing to the pose.
        cs.clip = clipIndex(s.motion);
        cs.loop = s.motion && s.motion->isLooping();
      } else {
        for (const auto& child : s.blendChildren) cs.childClips.push_back(clipIndex(child.clip));
        cs.blendParameter = c.FindParameter(StringToHash(s.blendParameter));
        // The first child alone decides whether the whole blend counts as looping.
        cs.loop = s.blendChildren.front().clip->isLooping();
      }
      if (!s.speedParameter.empty()) cs.speedParameter = c.FindParameter(StringToHash(s.speedParameter));
      // Behaviours of all states lie in one flat list, and each state owns the half-open range
      // from behaviourBegin to behaviourEnd. The factories run on every compile.
      cs.behaviourBegin = static_cast<int>(_behaviours.size());
      for (const auto& make : s.behaviourFactories) _behaviours.push_back(make());
      cs.behaviourEnd = static_cast<int>(_behaviours.size());
      cl.states.push_back(std::move(cs));
    }
    for (const auto& t : layer.anyStateTransitions) cl.anyState.push_back(compileTransition(layer, t));
    _layers.push_back(std::move(cl));
  }
  // _runs parallels _layers: the same index means the same layer.
  _runs.resize(_layers.size());
  for (std::size_t i = 0; i < _runs.size(); ++i) {
    _runs[i].current = _layers[i].defaultState;
    _runs[i].weight = i == 0 ? 1.0f : c.layers()[i].defaultWeight;
  }
  _compiled = true;
  return true;
}

// Resolves the curves of all clips against this object's rig. _clipVersions is filled in the order
// of _clips, so PoseIsStale can compare the two by index.
void Animator::BindPose() {
  _pose.Clear();
  _clipVersions.clear();
  std::size_t curves = 0;
  // Summing the curves first lets the pose reserve once instead of growing with each clip.
  for (const auto& clip : _clips) curves += clip->curves().size();
  _pose.Reserve(curves, _clips.size());
  for (const auto& clip : _clips) {
    _pose.AddClip(*clip, gameObject(), {"Animator", &gameObject()});
    _clipVersions.push_back(clip->version());
  }
  _poseBound = true;
}

void Animator::Prepare() {
  // Binding clears the pose, which a running Advance may be using. Outside of it, this does the
  // work of the first Advance ahead of time.
  if (_advancing) return;
  if (EnsureCompiled() && (!_poseBound || PoseIsStale())) BindPose();
}

bool Animator::PoseIsStale() const {
  // A changed version means that curves may differ from those the pose points at, so Advance binds
  // again before it samples.
  for (std::size_t i = 0; i < _clips.size(); ++i)
    if (_clips[i]->version() != _clipVersions[i]) return true;
  return false;
}

void Animator::ResetRuntime() {
  // Raised even when nothing is compiled, so that a notification loop in progress notices the
  // reset.
  ++_generation;
  if (!_compiled) return;
  // Progress goes back to the default states while tables and pose binding are kept. Behaviours
  // get no exit call for the states dropped here.
  for (std::size_t i = 0; i < _runs.size(); ++i) {
    _runs[i] = LayerRun{};
    _runs[i].current = _layers[i].defaultState;
    _runs[i].weight = i == 0 ? 1.0f : _layers[i].def->defaultWeight;
  }
  const auto& defs = _controller->parameters();
  // _params was filled in the order of the controller's parameters, so an index fits both lists.
  for (std::size_t i = 0; i < _params.size() && i < defs.size(); ++i) {
    const auto& p = defs[i];
    _params[i].value = p.type == AnimatorParameterType::Float ? p.defaultFloat
                       : p.type == AnimatorParameterType::Int ? static_cast<float>(p.defaultInt)
                       : p.type == AnimatorParameterType::Bool ? (p.defaultBool ? 1.0f : 0.0f)
                                                                : 0.0f;
  }
}

// --- Parameters --------------------------------------------------------------

void Animator::Warn(int id, const std::string& text) const {
  // Each id is reported once, whichever call hits it, so a wrong SetFloat made every frame logs a
  // single line.
  if (std::find(_warned.begin(), _warned.end(), id) != _warned.end()) return;
  _warned.push_back(id);
  Debug::LogWarning(OwnerName(*this) + ": " + text);
}

// Shared by getters and setters, which is why a const method hands out a writable entry. Returns
// null after a warning when no controller can play, the id is unknown or the type differs; getters
// then give 0 or false and setters do nothing.
Animator::ParameterValue* Animator::FindParam(int id, AnimatorParameterType type, const char* op) const {
  if (!EnsureCompiled()) {
    Warn(id, std::string(op) + ": no playable controller");
    return nullptr;
  }
  for (auto& p : const_cast<std::vector<ParameterValue>&>(_params)) {
    if (p.nameHash != id) continue;
    if (p.type != type) {
      // The distance from the start of _params is the parameter's index, which also finds its name
      // in the controller.
      Warn(id, std::string(op) + ": parameter '" + _controller->parameters()[&p - _params.data()].name +
                   "' has another type");
      return nullptr;
    }
    return &p;
  }
  Warn(id, std::string(op) + ": no parameter with hash " + std::to_string(id) + " in controller '" +
               _controller->name + "'");
  return nullptr;
}

void Animator::SetFloat(int id, float value) {
  if (auto* p = FindParam(id, AnimatorParameterType::Float, "SetFloat")) p->value = value;
}
float Animator::GetFloat(int id) const {
  auto* p = FindParam(id, AnimatorParameterType::Float, "GetFloat");
  return p ? p->value : 0.0f;
}
void Animator::SetInteger(int id, int value) {
  if (auto* p = FindParam(id, AnimatorParameterType::Int, "SetInteger")) p->value = static_cast<float>(value);
}
int Animator::GetInteger(int id) const {
  auto* p = FindParam(id, AnimatorParameterType::Int, "GetInteger");
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetBool(int id, bool value) {
  if (auto* p = FindParam(id, AnimatorParameterType::Bool, "SetBool")) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const {
  auto* p = FindParam(id, AnimatorParameterType::Bool, "GetBool");
  return p && p->value != 0;
}
void Animator::SetTrigger(int id) {
  // The value stays 1 until a transition with this trigger among its conditions fires, or until
  // ResetTrigger or a reset clears it.
  if (auto* p = FindParam(id, AnimatorParameterType::Trigger, "SetTrigger")) p->value = 1;
}
void Animator::ResetTrigger(int id) {
  if (auto* p = FindParam(id, AnimatorParameterType::Trigger, "ResetTrigger")) p->value = 0;
}
bool Animator::HasParameter(int id) const {
  // Unlike the getters this logs nothing and ignores the type, so it can be used to probe a
  // controller.
  if (!EnsureCompiled()) return false;
  for (const auto& p : _params)
    if (p.nameHash == id) return true;
  return false;
}

// --- Layers and states ---------------------------------------------------------

int Animator::layerCount() const { return EnsureCompiled() ? static_cast<int>(_layers.size()) : 0; }

bool Animator::LayerOk(int layer, const char* op) const {
  // Valid layers run from 0 to count - 1. Compiling happens here if needed, so callers may index
  // _layers and _runs once this returns true.
  if (EnsureCompiled() && layer >= 0 && layer < static_cast<int>(_layers.size())) return true;
  Debug::LogError(OwnerName(*this) + ": " + op + ": no layer " + std::to_string(layer) +
                  (_compiled ? " (the controller has " + std::to_string(_layers.size()) + ")"
                             : std::string(" (no playable controller)")));
  return false;
}

float Animator::GetLayerWeight(int layer) const { return LayerOk(layer, "GetLayerWeight") ? _runs[layer].weight : 0.0f; }

void Animator::SetLayerWeight(int layer, float weight) {
  // Layer 0 accepts a weight as well, but Advance applies that layer at full weight regardless.
  if (LayerOk(layer, "SetLayerWeight")) _runs[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  // The name goes along only for the log text; the search itself uses the hash.
  PlayHash(StringToHash(stateName), layer, normalizedTime, stateName);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  PlayHash(stateNameHash, layer, normalizedTime, {});
}

// Looks up the state and leaves a request in the layer's run, which Advance carries out; a second
// call for the same layer replaces the first. Called from a behaviour, a request for a later layer
// is met in the same update, while one for the current or an earlier layer waits for the next.
void Animator::PlayHash(int hash, int layer, float normalizedTime, std::string_view nameForLog) {
  std::string what = nameForLog.empty() ? "state with hash " + std::to_string(hash) : "state '" + std::string(nameForLog) + "'";
  if (!EnsureCompiled()) {
    Debug::LogWarning(OwnerName(*this) + ": Play " + what + ": no playable controller");
    return;
  }
  if (layer >= static_cast<int>(_layers.size()) || layer < -1) {
    // Called only for its error message, since the index is already known to be out of range.
    LayerOk(layer, "Play");
    return;
  }
  // Layer -1 searches all layers from the bottom, and the first match takes the request.
  int first = layer < 0 ? 0 : layer;
  int last = layer < 0 ? static_cast<int>(_layers.size()) - 1 : layer;
  for (int l = first; l <= last; ++l) {
    const auto& states = _layers[l].states;
    for (std::size_t s = 0; s < states.size(); ++s) {
      if (states[s].shortNameHash != hash && states[s].fullPathHash != hash) continue;
      LayerRun& run = _runs[l];
      run.pending = true;
      run.pendingState = static_cast<int>(s);
      run.pendingTime = normalizedTime;
      return;
    }
  }
  Debug::LogWarning(OwnerName(*this) + ": Play: no " + what +
                    (layer < 0 ? std::string(" on any layer") : " on layer " + std::to_string(layer)));
}

float Animator::StateLength(const CompiledState& s) const {
  if (s.def->blendChildren.empty()) {
    float len = s.clip >= 0 ? _clips[s.clip]->length() : 0.0f;
    // The fallback of 1 second keeps StateRate from dividing by zero.
    return len > 0 ? len : 1.0f;
  }
  float weights[kMaxBlendChildren];
  BlendWeights(s, weights);
  float len = 0;
  // The length is the weighted mean of the children: weights 0.25 and 0.75 on clips of 1 and 2
  // seconds give 1.75 seconds.
  for (std::size_t i = 0; i < s.childClips.size(); ++i) len += weights[i] * _clips[s.childClips[i]]->length();
  return len > 0 ? len : 1.0f;
}

// Gives normalized time per second, so speed 2 on a 4 second state yields 0.5, half a pass each
// second. A negative speed or speed parameter makes the state run backwards.
float Animator::StateRate(const CompiledState& s) const {
  float rate = s.def->speed;
  if (s.speedParameter >= 0) rate *= _params[s.speedParameter].value;
  return rate / StateLength(s);
}

AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
  const CompiledState& s = _layers[layer].states[state];
  AnimatorStateInfo info;
  info.fullPathHash = s.fullPathHash;
  info.shortNameHash = s.shortNameHash;
  info.normalizedTime = time;
  info.length = StateLength(s);
  // This is the state's own speed; the animator's speed is not part of it.
  info.speed = s.def->speed * (s.speedParameter >= 0 ? _params[s.speedParameter].value : 1.0f);
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!LayerOk(layer, "GetCurrentAnimatorStateInfo")) return {};
  const LayerRun& run = _runs[layer];
  // Before the first Advance this reports the default state at time 0, and a pending Play does not
  // show up yet.
  return Info(layer, run.current, run.started ? run.time : 0.0f);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!LayerOk(layer, "GetNextAnimatorStateInfo")) return {};
  const LayerRun& run = _runs[layer];
  if (!run.inTransition) return {};
  return Info(layer, run.next, run.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return LayerOk(layer, "IsInTransition") && _runs[layer].inTransition;
}

// --- Updating ------------------------------------------------------------------

bool Animator::StillRunning(std::uint32_t generation) const {
  // Compile, SetController and ResetRuntime raise _generation, so an equal number means that the
  // tables and runs are still those the caller started with.
  return generation == _generation && isActiveAndEnabled();
}

bool Animator::NotifyEnter(int layer, int state, float time) {
  const CompiledState& s = _layers[layer].states[state];
  // Most of the cost is building the info, so states without behaviours skip it.
  if (s.behaviourBegin == s.behaviourEnd) return true;
  std::uint32_t gen = _generation;
  // Taken once before the calls, so each behaviour sees the same values even if an earlier one
  // changes a parameter.
  AnimatorStateInfo info = Info(layer, state, time);
  for (int i = s.behaviourBegin; i < s.behaviourEnd; ++i) {
    _behaviours[i]->OnStateEnter(*this, info, layer);
    // Checked after every call, before s or _behaviours is read again, since the behaviour may
    // have replaced or reset them. False tells Advance to leave its loop.
    if (!StillRunning(gen)) return false;
  }
  return true;
}

bool Animator::NotifyExit(int layer, int state, float time) {
  const CompiledState& s = _layers[layer].states[state];
  if (s.behaviourBegin == s.behaviourEnd) return true;
  std::uint32_t gen = _generation;
  AnimatorStateInfo info = Info(layer, state, time);
  for (int i = s.behaviourBegin; i < s.behaviourEnd; ++i) {
    _behaviours[i]->OnStateExit(*this, info, layer);
    // An exit behaviour that disables the animator also ends the calls to the behaviours after it.
    if (!StillRunning(gen)) return false;
  }
  return true;
}

bool Animator::NotifyUpdate(int layer, int state, float time) {
  const CompiledState& s = _layers[layer].states[state];
  if (s.behaviourBegin == s.behaviourEnd) return true;
  std::uint32_t gen = _generation;
  AnimatorStateInfo info = Info(layer, state, time);
  for (int i = s.behaviourBegin; i < s.behaviourEnd; ++i) {
    _behaviours[i]->OnStateUpdate(*this, info, layer);
    if (!StillRunning(gen)) return false;
  }
  return true;
}

// All conditions must hold together with the exit time, if there is one. Without either, the
// transition passes at once.
bool Animator::Passes(const CompiledTransition& t, const LayerRun& run, const CompiledState& source) const {
  // The exit time is measured on the source state's clock, over the step from prevTime to time.
  if (t.def->hasExitTime && !ExitReached(run.prevTime, run.time, t.def->exitTime, source.loop)) return false;
  for (const auto& c : t.conditions) {
    float v = _params[c.parameter].value;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      // Both sides are cut to whole numbers first, so 2.9 counts as equal to 2.
      case AnimatorConditionMode::Equals: ok = static_cast<int>(v) == static_cast<int>(c.threshold); break;
      case AnimatorConditionMode::NotEqual: ok = static_cast<int>(v) != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Uses up the triggers and sets up the blend. The current state stays as it is and no behaviour is
// called; Advance does both, as the order depends on the duration.
void Animator::Fire(int layer, const CompiledTransition& t) {
  for (const auto& c : t.conditions)
    if (_params[c.parameter].type == AnimatorParameterType::Trigger) _params[c.parameter].value = 0;
  LayerRun& run = _runs[layer];
  const CompiledState& source = _layers[layer].states[run.current];
  float seconds = t.def->duration;
  // A duration that is not fixed is a fraction of the source state. At 0.25 with a rate of 0.5 per
  // second it takes 0.5 seconds; a standing source has no such time, so the switch is immediate.
  if (!t.def->hasFixedDuration) {
    float rate = std::abs(StateRate(source));
    seconds = rate > 0 ? t.def->duration / rate : 0.0f;
  }
  run.next = t.destination;
  // The offset is a normalized time in the destination. Equal times mark a state that has not
  // advanced yet.
  run.nextTime = run.nextPrevTime = t.def->offset;
  run.elapsed = 0;
  run.duration = seconds;
  run.inTransition = true;
}

// Fills one weight per child, adding up to 1 with at most two above zero. It expects at least one
// child, thresholds in ascending order and room for every child in the array.
void Animator::BlendWeights(const CompiledState& s, float* weights) const {
  const auto& children = s.def->blendChildren;
  std::size_t n = children.size();
  for (std::size_t i = 0; i < n; ++i) weights[i] = 0;
  float v = s.blendParameter >= 0 ? _params[s.blendParameter].value : 0.0f;
  // Values outside the thresholds hold the nearest end child at full weight.
  if (v <= children.front().threshold) {
    weights[0] = 1;
    return;
  }
  if (v >= children.back().threshold) {
    weights[n - 1] = 1;
    return;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    float a = children[i].threshold, b = children[i + 1].threshold;
    if (v >= a && v <= b) {
      // With thresholds 2 and 6, a value of 3 gives t = 0.25, hence weights 0.75 and 0.25. Equal
      // thresholds would divide by zero and use t = 0.
      float t = b > a ? (v - a) / (b - a) : 0.0f;
      weights[i] = 1 - t;
      weights[i + 1] = t;
      return;
    }
  }
}

void Animator::AccumulateState(const CompiledState& s, float normalizedTime, float weight) {
  // The pose accepts only weights above 0.
  if (weight <= 0) return;
  if (s.def->blendChildren.empty()) {
    if (s.clip >= 0) _pose.Accumulate(s.clip, ClipTimeAtNormalized(*_clips[s.clip], normalizedTime), weight);
    return;
  }
  float weights[kMaxBlendChildren];
  BlendWeights(s, weights);
  for (std::size_t i = 0; i < s.childClips.size(); ++i) {
    if (weights[i] <= 0) continue;
    const AnimationClip& clip = *_clips[s.childClips[i]];
    // Every child is sampled at the same normalized time, so clips of different lengths stay in
    // step. Its share is the product: a state at 0.5 with a child at 0.25 adds 0.125.
    _pose.Accumulate(s.childClips[i], ClipTimeAtNormalized(clip, normalizedTime), weight * weights[i]);
  }
}

void Animator::Advance(float deltaTime) {
  if (!EnsureCompiled()) return;
  // Done before _advancing is set and before any layer samples, so clips edited since the last
  // frame are bound anew.
  if (!_poseBound || PoseIsStale()) BindPose();
  // From here on the loop is left by break, never by return, because the code after it must clear
  // this flag and install a parked controller.
  _advancing = true;
  const float dt = deltaTime * speed;

  for (int l = 0; l < static_cast<int>(_layers.size()); ++l) {
    LayerRun& run = _runs[l];
    const CompiledLayer& layer = _layers[l];

    // 1. Play request or first entry.
    if (run.pending) {
      run.pending = false;
      int target = run.pendingState;
      float t = run.pendingTime;
      // Negative infinity means no particular time: a state already playing outside a transition
      // keeps its time, and any other starts at 0.
      if (std::isinf(t) && t < 0) t = run.started && !run.inTransition && run.current == target ? run.time : 0.0f;
      if (run.started) {
        if (!NotifyExit(l, run.current, run.time)) break;
        // In the middle of a transition both states have been entered, so both are told to exit.
        if (run.inTransition && !NotifyExit(l, run.next, run.nextTime)) break;
      }
      run.started = true;
      run.inTransition = false;
      run.next = -1;
      run.current = target;
      // Equal times tell ExitReached that the state was just entered; its time starts moving in
      // the next update.
      run.time = run.prevTime = t;
      if (!NotifyEnter(l, target, t)) break;
    } else if (!run.started) {
      run.started = true;
      run.current = layer.defaultState;
      run.time = run.prevTime = 0;
      if (!NotifyEnter(l, run.current, 0)) break;
    } else {
      // 2. Time.
      run.prevTime = run.time;
      // Each state moves at its own rate, so the two sides of a transition may run at different
      // speeds.
      run.time += dt * StateRate(layer.states[run.current]);
      if (run.inTransition) {
        run.nextPrevTime = run.nextTime;
        run.nextTime += dt * StateRate(layer.states[run.next]);
        // The blend runs in seconds and takes the absolute value, so it also completes when the
        // animator plays backwards.
        run.elapsed += std::abs(dt);
        if (run.elapsed >= run.duration) {
          int from = run.current;
          float fromTime = run.time;
          run.inTransition = false;
          run.current = run.next;
          run.time = run.nextTime;
          // The incoming state keeps its own previous time, so an exit point it crossed in this
          // very step is still seen by the transition check below.
          run.prevTime = run.nextPrevTime;
          run.next = -1;
          // Called after the run is updated, so a behaviour that queries the animator already
          // finds the new state as current. Its enter call came when the transition began.
          if (!NotifyExit(l, from, fromTime)) break;
        }
      }
    }

    // 3. Transitions.
    if (!run.inTransition) {
      const CompiledState& source = layer.states[run.current];
      const CompiledTransition* fired = nullptr;
      // Any-state transitions come before the state's own, and within each list the first that
      // passes wins.
      for (const auto& t : layer.anyState) {
        if (!t.def->canTransitionToSelf && t.destination == run.current) continue;
        if (Passes(t, run, source)) {
          fired = &t;
          break;
        }
      }
      if (!fired)
        for (const auto& t : source.transitions)
          if (Passes(t, run, source)) {
            fired = &t;
            break;
          }
      if (fired) {
        Fire(l, *fired);
        // Without a duration the switch completes at once: exit, then enter. A timed transition
        // calls enter now and exit when the blend is over.
        if (run.duration <= 0) {
          int from = run.current;
          float fromTime = run.time;
          run.inTransition = false;
          run.current = run.next;
          run.time = run.prevTime = run.nextTime;
          run.next = -1;
          if (!NotifyExit(l, from, fromTime)) break;
          if (!NotifyEnter(l, run.current, run.time)) break;
        } else if (!NotifyEnter(l, run.next, run.nextTime)) {
          break;
        }
      }
    }

    // 4. Behaviour updates.
    if (!NotifyUpdate(l, run.current, run.time)) break;
    if (run.inTransition && !NotifyUpdate(l, run.next, run.nextTime)) break;

    // 5. Pose.
    float layerWeight = l == 0 ? 1.0f : run.weight;
    // Only the pose is skipped at weight 0; the layer's times, transitions and behaviours have
    // already run.
    if (layerWeight <= 0) continue;
    _pose.Begin();
    // After 0.1 of 0.25 seconds blend is 0.4, so the current state gets 0.6 and the next one 0.4.
    float blend = run.inTransition && run.duration > 0 ? std::clamp(run.elapsed / run.duration, 0.0f, 1.0f) : 0.0f;
    AccumulateState(layer.states[run.current], run.time, 1 - blend);
    if (run.inTransition) AccumulateState(layer.states[run.next], run.nextTime, blend);
    // Each layer is a blend of its own whose base is what the lower layers just wrote, so a layer
    // at weight 0.5 lands halfway between their result and its own pose.
    _pose.Apply(layerWeight);
  }

  _advancing = false;
  // The separate flag is needed because a null controller is a valid request. _advancing is
  // already false, so this call takes effect at once.
  if (_hasPendingController) {
    _hasPendingController = false;
    SetController(std::move(_pendingController));
    _pendingController.reset();
  }
}

}  // namespace engine
