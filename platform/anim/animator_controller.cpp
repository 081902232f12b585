/*
 * Builds the state machine that animators play and checks it for mistakes. The Add calls append a
 * default element to a deque, fill in what they were given and return a reference for further
 * setup, so a controller grows from the outside in: layer, state, transition. Transitions,
 * conditions and blend settings refer to states and parameters by name, and here those names are
 * resolved only through FindState and FindParameter. Validate walks the finished tree with both
 * lookups and turns what it finds into text lines.
 */
#include "platform/anim/animator_controller.h"

#include <cassert>

#include "platform/anim/animator.h"

namespace engine {

// The destination is stored as text without a lookup, so a transition may name a state that is
// added later. Validate reports a name that still matches nothing.
AnimatorStateTransition& AnimatorState::AddTransition(std::string destination) {
  transitions.emplace_back();
  transitions.back().destinationState = std::move(destination);
  return transitions.back();
}

AnimatorState& AnimatorControllerLayer::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip) {
  states.emplace_back();
  states.back().name = std::move(stateName);
  states.back().motion = std::move(clip);
  return states.back();
}

AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(std::string destination) {
  anyStateTransitions.emplace_back();
  anyStateTransitions.back().destinationState = std::move(destination);
  return anyStateTransitions.back();
}

// The first match wins, so a later state with the same name cannot be reached through this lookup;
// Validate uses this to report duplicates once.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

AnimatorControllerParameter& AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type) {
  // Hash first: paramName is moved from below. The check compares hashes rather than text, so two
  // different names with an equal hash would collide too.
  int hash = Animator::StringToHash(paramName);
  assert(FindParameter(hash) < 0 && "AnimatorController::AddParameter: a parameter of that name exists already");
  _parameters.emplace_back();
  AnimatorControllerParameter& p = _parameters.back();
  p.name = std::move(paramName);
  p.type = type;
  p.nameHash = hash;
  return p;
}

AnimatorControllerParameter& AnimatorController::AddFloat(std::string paramName, float defaultValue) {
  auto& p = AddParameter(std::move(paramName), AnimatorParameterType::Float);
  // Only the default that fits the type is set; defaultInt and defaultBool keep their initial
  // values.
  p.defaultFloat = defaultValue;
  return p;
}

AnimatorControllerParameter& AnimatorController::AddInt(std::string paramName, int defaultValue) {
  auto& p = AddParameter(std::move(paramName), AnimatorParameterType::Int);
  p.defaultInt = defaultValue;
  return p;
}

AnimatorControllerParameter& AnimatorController::AddBool(std::string paramName, bool defaultValue) {
  auto& p = AddParameter(std::move(paramName), AnimatorParameterType::Bool);
  p.defaultBool = defaultValue;
  return p;
}

AnimatorControllerParameter& AnimatorController::AddTrigger(std::string paramName) {
  return AddParameter(std::move(paramName), AnimatorParameterType::Trigger);
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string layerName) {
  _layers.emplace_back();
  _layers.back().name = std::move(layerName);
  return _layers.back();
}

AnimatorControllerLayer& AnimatorController::layer(int index) {
  assert(index >= 0 && index < static_cast<int>(_layers.size()) && "AnimatorController::layer: no such layer");
  return _layers[index];
}

int AnimatorController::FindParameter(int nameHash) const {
  for (std::size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

// Problems are collected rather than stopping at the first, and an empty result means success.
// Each location string extends the one above it, from controller to layer to state.
std::vector<std::string> AnimatorController::Validate() const {
  std::vector<std::string> problems;
  const std::string where = "animator controller '" + name + "'";
  if (_layers.empty()) problems.push_back(where + ": has no layer");

  auto paramType = [&](const std::string& paramName, AnimatorParameterType* type) {
    int i = FindParameter(Animator::StringToHash(paramName));
    // On an unknown name *type stays unwritten, so callers may read it only after a true result.
    if (i < 0) return false;
    *type = _parameters[i].type;
    return true;
  };
  auto checkFloat = [&](const std::string& at, const char* field, const std::string& paramName) {
    AnimatorParameterType type;
    if (!paramType(paramName, &type))
      problems.push_back(at + ", " + field + ": no parameter '" + paramName + "'");
    else if (type != AnimatorParameterType::Float)
      problems.push_back(at + ", " + field + ": parameter '" + paramName + "' is not a float");
  };
  auto checkTransition = [&](const AnimatorControllerLayer& layer, const std::string& at,
                             const AnimatorStateTransition& t) {
    // Only this layer is searched, so a state of another layer does not count as a destination.
    if (layer.FindState(t.destinationState) < 0)
      problems.push_back(at + ": destination state '" + t.destinationState + "' does not exist");
    if (!t.hasExitTime && t.conditions.empty())
      problems.push_back(at + ": has neither an exit time nor a condition");
    for (const AnimatorCondition& c : t.conditions) {
      AnimatorParameterType type;
      if (!paramType(c.parameter, &type)) {
        problems.push_back(at + ": condition on unknown parameter '" + c.parameter + "'");
        // Without a known parameter, type holds no value to compare with the mode.
        continue;
      }
      bool ok = false;
      switch (c.mode) {
        case AnimatorConditionMode::If: ok = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger; break;
        case AnimatorConditionMode::IfNot: ok = type == AnimatorParameterType::Bool; break;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less: ok = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int; break;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: ok = type == AnimatorParameterType::Int; break;
      }
      if (!ok) problems.push_back(at + ": condition mode does not suit parameter '" + c.parameter + "'");
    }
  };

  for (const AnimatorControllerLayer& layer : _layers) {
    const std::string atLayer = where + ", layer '" + layer.name + "'";
    if (layer.states.empty()) problems.push_back(atLayer + ": has no state");
    if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
      problems.push_back(atLayer + ": default state '" + layer.defaultState + "' does not exist");
    for (std::size_t i = 0; i < layer.anyStateTransitions.size(); ++i)
      checkTransition(layer, atLayer + ", any-state transition " + std::to_string(i), layer.anyStateTransitions[i]);
    for (const AnimatorState& state : layer.states) {
      const std::string atState = atLayer + ", state '" + state.name + "'";
      // The count includes the state itself, so 1 means unique. With three states named 'Run' at
      // 0, 2 and 5 the count is 3 for each, but FindState returns 0, so only the state at 0 is
      // reported and the list gets one line instead of three.
      int sameName = 0;
      for (const AnimatorState& other : layer.states) sameName += other.name == state.name;
      if (sameName > 1 && &state == &layer.states[layer.FindState(state.name)])
        problems.push_back(atState + ": name used by " + std::to_string(sameName) + " states");
      if (!state.blendChildren.empty()) {
        checkFloat(atState, "blend parameter", state.blendParameter);
        for (std::size_t c = 0; c < state.blendChildren.size(); ++c) {
          if (!state.blendChildren[c].clip)
            problems.push_back(atState + ", blend child " + std::to_string(c) + ": has no clip");
          // Equal neighbours pass: 0, 0.5, 0.5 is accepted, while 0, 0.5, 0.3 reports child 2. The
          // first child has no predecessor to compare with.
          if (c > 0 && state.blendChildren[c].threshold < state.blendChildren[c - 1].threshold)
            problems.push_back(atState + ", blend child " + std::to_string(c) + ": thresholds must ascend");
        }
      }
      if (!state.speedParameter.empty()) checkFloat(atState, "speed parameter", state.speedParameter);
      for (std::size_t i = 0; i < state.transitions.size(); ++i)
        checkTransition(layer, atState + ", transition " + std::to_string(i), state.transitions[i]);
    }
  }
  return problems;
}

}  // namespace engine
