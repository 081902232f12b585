/*
 * Turns the plain data of a loaded controller file into an AnimatorController that animators can
 * play. OnLoaded first runs Checker over the data, which reports mistakes with the path of the
 * field they sit in. Only when that adds nothing does OnLoaded copy the data into a new
 * controller, a step that relies on the checks for clips and behaviours being present. The result
 * must also pass Validate before it is stored, and controller() then hands out that shared object.
 */
#include "platform/anim/animator_controller_asset.h"

#include <utility>

namespace engine {

namespace {

// Nested calls build up the path of a field: Index("layers", 0) gives "layers[0]", and with that
// as the start, Index(at + ".states", 1) gives "layers[0].states[1]".
std::string Index(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  return "?";
}

// Holds references to the asset and the problem list, so both must outlive it; OnLoaded uses it as
// a temporary. Checking goes on after a problem, so one load can report several mistakes.
class Checker {
 public:
  Checker(const AnimatorControllerAsset& asset, std::vector<Asset::LoadProblem>& problems)
      : _asset(asset), _problems(problems) {}

  void Run() {
    for (std::size_t i = 0; i < _asset.parameters.size(); ++i) {
      const AnimatorControllerParameter& p = _asset.parameters[i];
      const std::string at = Index("parameters", i) + ".name";
      if (p.name.empty()) {
        Add(at, "a parameter needs a name");
        continue;
      }
      // Only earlier entries are compared, so the first holder keeps the name. If parameters 1, 3
      // and 4 share one, 3 and 4 each report parameters[1] and 1 reports nothing. Duplicates must
      // be caught before OnLoaded calls AddParameter, which asserts on them.
      for (std::size_t j = 0; j < i; ++j)
        if (_asset.parameters[j].name == p.name) {
          Add(at, "the name '" + p.name + "' is taken by parameters[" + std::to_string(j) + "]");
          break;
        }
    }
    if (_asset.layers.empty()) Add("layers", "a controller needs at least one layer");
    for (std::size_t l = 0; l < _asset.layers.size(); ++l) Layer(_asset.layers[l], Index("layers", l));
  }

 private:
  void Add(std::string field, std::string message) { _problems.push_back({std::move(field), std::move(message)}); }

  const AnimatorControllerParameter* Parameter(const std::string& name) const {
    for (const AnimatorControllerParameter& p : _asset.parameters)
      if (p.name == name) return &p;
    return nullptr;
  }

  static bool HasState(const AnimatorLayerData& layer, const std::string& name) {
    for (const AnimatorStateData& s : layer.states)
      if (s.name == name) return true;
    return false;
  }

  void FloatParameter(const std::string& at, const std::string& name) {
    const AnimatorControllerParameter* p = Parameter(name);
    if (!p) Add(at, "no parameter '" + name + "'");
    else if (p->type != AnimatorParameterType::Float)
      Add(at, "parameter '" + name + "' is a " + TypeName(p->type) + ", not a Float");
  }

  void Layer(const AnimatorLayerData& layer, const std::string& at) {
    if (layer.states.empty()) Add(at + ".states", "a layer needs at least one state");
    if (!layer.defaultState.empty() && !HasState(layer, layer.defaultState))
      Add(at + ".defaultState", "no state '" + layer.defaultState + "' in layer '" + layer.name + "'");
    for (std::size_t t = 0; t < layer.anyStateTransitions.size(); ++t)
      Transition(layer, layer.anyStateTransitions[t], Index(at + ".anyStateTransitions", t));
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      const AnimatorStateData& state = layer.states[s];
      const std::string atState = Index(at + ".states", s);
      if (state.name.empty()) Add(atState + ".name", "a state needs a name");
      for (std::size_t other = 0; other < s; ++other)
        if (!state.name.empty() && layer.states[other].name == state.name) {
          Add(atState + ".name", "the name '" + state.name + "' is taken by states[" + std::to_string(other) + "]");
          break;
        }
      if (!state.blendChildren.empty()) {
        // Validate does not test for this conflict, so it must be caught here.
        if (state.motion) Add(atState + ".motion", "a state plays either a motion or blend children, not both");
        FloatParameter(atState + ".blendParameter", state.blendParameter);
        for (std::size_t c = 0; c < state.blendChildren.size(); ++c) {
          const std::string atChild = Index(atState + ".blendChildren", c);
          // OnLoaded calls clip() on each child without a null test, so a missing clip has to stop
          // the load here.
          if (!state.blendChildren[c].clip) Add(atChild + ".clip", "a blend child needs a clip");
          if (c > 0 && state.blendChildren[c].threshold < state.blendChildren[c - 1].threshold)
            Add(atChild + ".threshold", "thresholds must ascend");
        }
      }
      if (!state.speedParameter.empty()) FloatParameter(atState + ".speedParameter", state.speedParameter);
      for (std::size_t t = 0; t < state.transitions.size(); ++t)
        Transition(layer, state.transitions[t], Index(atState + ".transitions", t));
      // OnLoaded stores the result of Find as a factory without testing it, so an unknown name
      // must be reported before the build.
      for (std::size_t b = 0; b < state.behaviours.size(); ++b)
        if (!StateMachineBehaviours::Find(state.behaviours[b]))
          Add(Index(atState + ".behaviours", b), "unknown state behaviour '" + state.behaviours[b] + "'");
    }
  }

  void Transition(const AnimatorLayerData& layer, const AnimatorStateTransition& t, const std::string& at) {
    if (!HasState(layer, t.destinationState))
      Add(at + ".destinationState", "no state '" + t.destinationState + "' in layer '" + layer.name + "'");
    if (!t.hasExitTime && t.conditions.empty())
      Add(at, "a transition needs an exit time (hasExitTime) or a condition");
    for (std::size_t c = 0; c < t.conditions.size(); ++c) {
      const AnimatorCondition& condition = t.conditions[c];
      const std::string atCondition = Index(at + ".conditions", c);
      const AnimatorControllerParameter* p = Parameter(condition.parameter);
      if (!p) {
        Add(atCondition + ".parameter", "no parameter '" + condition.parameter + "'");
        // p is null here, and the mode test below reads its type.
        continue;
      }
      // suits decides and wants supplies the wording: a Greater condition on a Bool parameter
      // 'Open' reports that this mode tests a Float or an Int, but 'Open' is a Bool.
      bool suits = false;
      const char* wants = "";
      switch (condition.mode) {
        case AnimatorConditionMode::If:
          suits = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
          wants = "a Bool or a Trigger";
          break;
        case AnimatorConditionMode::IfNot:
          suits = p->type == AnimatorParameterType::Bool;
          wants = "a Bool";
          break;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
          suits = p->type == AnimatorParameterType::Float || p->type == AnimatorParameterType::Int;
          wants = "a Float or an Int";
          break;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
          suits = p->type == AnimatorParameterType::Int;
          wants = "an Int";
          break;
      }
      if (!suits)
        Add(atCondition + ".mode", std::string("this mode tests ") + wants + ", but '" + condition.parameter +
                                       "' is a " + TypeName(p->type));
    }
  }

  const AnimatorControllerAsset& _asset;
  std::vector<Asset::LoadProblem>& _problems;
};

}  // namespace

// The null test covers an asset whose load did not succeed. A controller whose file gave no name
// takes the asset's name on the first call that finds it empty; being const does not prevent this,
// as the change is made to the object the pointer refers to.
std::shared_ptr<AnimatorController> AnimatorControllerAsset::controller() const {
  if (_controller && _controller->name.empty()) _controller->name = assetName();
  return _controller;
}

void AnimatorControllerAsset::OnLoaded(std::vector<LoadProblem>& problems) {
  // The list may already hold entries on entry, so success is judged by whether its length
  // changed: with 2 on entry and 3 after the checker, the build is skipped and _controller keeps
  // what it held.
  const std::size_t before = problems.size();
  Checker(*this, problems).Run();
  if (problems.size() != before) return;

  auto built = std::make_shared<AnimatorController>(name);
  for (const AnimatorControllerParameter& p : parameters) {
    AnimatorControllerParameter& added = built->AddParameter(p.name, p.type);
    added.defaultFloat = p.defaultFloat;
    added.defaultInt = p.defaultInt;
    added.defaultBool = p.defaultBool;
  }
  for (const AnimatorLayerData& layerData : layers) {
    AnimatorControllerLayer& layer = built->AddLayer(layerData.name);
    layer.defaultWeight = layerData.defaultWeight;
    layer.defaultState = layerData.defaultState;
    for (const AnimatorStateData& stateData : layerData.states) {
      // A state without a motion is allowed and gets a null clip.
      AnimatorState& state = layer.AddState(stateData.name, stateData.motion ? stateData.motion->clip() : nullptr);
      state.blendParameter = stateData.blendParameter;
      for (const BlendChildData& child : stateData.blendChildren)
        state.blendChildren.push_back({child.threshold, child.clip->clip()});
      state.speed = stateData.speed;
      state.speedParameter = stateData.speedParameter;
      for (const AnimatorStateTransition& t : stateData.transitions) state.transitions.push_back(t);
      for (const std::string& behaviour : stateData.behaviours)
        state.behaviourFactories.push_back(StateMachineBehaviours::Find(behaviour));
    }
    for (const AnimatorStateTransition& t : layerData.anyStateTransitions) layer.anyStateTransitions.push_back(t);
  }
  // The checks above cover what Validate refuses; what it still finds is
  // reported on the asset as a whole.
  for (std::string& problem : built->Validate()) problems.push_back({"", std::move(problem)});
  // Still measured against the length at the start, so a line from Validate also keeps the new
  // controller from being stored; it is then dropped with the local pointer.
  if (problems.size() == before) _controller = std::move(built);
}

}  // namespace engine
