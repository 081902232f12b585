/*
 * Stores the effect settings of a profile and turns the custom effect names and parameters from
 * data into live settings objects. Built-in settings are plain members, while custom ones are made
 * lazily: GetSetting first works off new names, then new parameters. _custom and _customTypes run
 * in parallel, so index i in both means the same effect. Two counters remember how much of each
 * public list is done, which makes repeated calls cheap.
 */
#include "platform/render/post_process_profile.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/post_process_effect_renderer.h"

namespace engine {

PostProcessProfile::PostProcessProfile(const PostProcessProfile& other)
    : Asset(other),
      colorGrading(other.colorGrading),
      ambientOcclusion(other.ambientOcclusion),
      depthOfField(other.depthOfField),
      motionBlur(other.motionBlur),
      vignette(other.vignette),
      customEffects(other.customEffects),
      customParameters(other.customParameters),
      _customTypes(other._customTypes),
      _namesSeen(other._namesSeen),
      _parametersSeen(other._parametersSeen) {
  // The settings are held by unique_ptr of the base type, so each goes through the clone function
  // registered for its real type. The counters are copied too, so the copy does not apply the
  // listed parameters again over values changed since.
  for (std::size_t i = 0; i < other._custom.size(); ++i)
    _custom.push_back(PostProcessEffects::Find(other._customTypes[i])->clone(*other._custom[i]));
}

PostProcessProfile::~PostProcessProfile() = default;

void PostProcessProfile::MakeNamedEffects() {
  // The counter also moves past skipped names, so each entry is handled once. Names appended later
  // are picked up by the next call.
  for (; _namesSeen < customEffects.size(); ++_namesSeen) {
    const std::string& name = customEffects[_namesSeen];
    const PostProcessEffectInfo* info = PostProcessEffects::FindByMenuItem(name);
    if (!info || info->builtin) {
      Debug::LogError("PostProcessProfile '" + assetName() + "': no custom effect named '" + name + "'; skipped");
      continue;
    }
    // A repeated name keeps the first settings object, along with the values already set in it.
    if (std::find(_customTypes.begin(), _customTypes.end(), info->settingsType) != _customTypes.end()) continue;
    _customTypes.push_back(info->settingsType);
    _custom.push_back(info->createSettings());
  }
  // Parameters come after all names, because ApplyParameter can only write to settings that exist
  // by then.
  for (; _parametersSeen < customParameters.size(); ++_parametersSeen) ApplyParameter(customParameters[_parametersSeen]);
}

void PostProcessProfile::ApplyParameter(const CustomEffectParameter& p) {
  auto refuse = [&](const std::string& why) {
    Debug::LogError("PostProcessProfile '" + assetName() + "': custom parameter '" + p.effect + "." + p.parameter +
                    "' " + why + "; skipped");
  };
  const PostProcessEffectInfo* info = PostProcessEffects::FindByMenuItem(p.effect);
  PostProcessEffectSettings* settings = nullptr;
  // An unknown effect name leaves info null, which ends the loop at once and leads to the same
  // refusal as an effect that is not listed.
  for (std::size_t i = 0; info && i < _customTypes.size(); ++i)
    if (_customTypes[i] == info->settingsType) settings = _custom[i].get();
  if (!settings) return refuse("names no effect listed in customEffects");
  const TypeInfo* type = TypeRegistry::Find(info->settingsType);
  const FieldInfo* field = type ? type->FindField(p.parameter) : nullptr;
  if (!field || !field->hasAddress()) return refuse("is no parameter of the effect");
  void* at = field->Address(InstancePtr{settings, type});
  const std::type_index t = field->type().cppType;
  const std::size_t n = p.value.size();
  const auto& v = p.value;
  // The field's registered type decides the cast, and the count of numbers must fit it. An int is
  // rounded to the nearest, halves away from zero, so 2.5 becomes 3. A bool is true for anything
  // but 0, and a colour of three numbers gets alpha 1.
  if (t == typeid(FloatParameter) && n == 1) static_cast<FloatParameter*>(at)->Override(v[0]);
  else if (t == typeid(IntParameter) && n == 1) static_cast<IntParameter*>(at)->Override(static_cast<int>(std::lround(v[0])));
  else if (t == typeid(BoolParameter) && n == 1) static_cast<BoolParameter*>(at)->Override(v[0] != 0);
  else if (t == typeid(Vector2Parameter) && n == 2) static_cast<Vector2Parameter*>(at)->Override(Vector2(v[0], v[1]));
  else if (t == typeid(ColorParameter) && (n == 3 || n == 4))
    static_cast<ColorParameter*>(at)->Override(Color{v[0], v[1], v[2], n == 4 ? v[3] : 1.0f});
  else refuse("has " + std::to_string(n) + " numbers, which do not fit a " + field->type().Name());
}

PostProcessEffectSettings* PostProcessProfile::GetSetting(std::type_index t) {
  if (t == typeid(ColorGrading)) return &colorGrading;
  if (t == typeid(AmbientOcclusion)) return &ambientOcclusion;
  if (t == typeid(DepthOfField)) return &depthOfField;
  if (t == typeid(MotionBlur)) return &motionBlur;
  if (t == typeid(Vignette)) return &vignette;
  // Reached only for types that are not built in, so asking for a built-in effect never creates
  // custom ones.
  MakeNamedEffects();
  for (std::size_t i = 0; i < _customTypes.size(); ++i)
    if (_customTypes[i] == t) return _custom[i].get();
  return nullptr;
}

PostProcessEffectSettings& PostProcessProfile::AddSettings(std::type_index t) {
  if (PostProcessEffectSettings* existing = GetSetting(t)) return *existing;
  const PostProcessEffectInfo* info = PostProcessEffects::Find(t);
  assert(info && "PostProcessProfile::AddSettings: register the effect with PostProcessEffects::Register first");
  customEffects.push_back(info->menuItem);
  MakeNamedEffects();
  // GetSetting above has already worked off the older names, so the name just pushed is the only
  // one left and its settings are last in the list.
  return *_custom.back();
}

QUORVEL_TYPE(CustomEffectParameter, "CustomEffectParameter") {
  QUORVEL_FIELDS(type, effect, parameter, value);
  type.UnitOf("value", "as its field");
}

QUORVEL_TYPE(PostProcessProfile, "PostProcessProfile") {
  QUORVEL_FIELDS(type, colorGrading, ambientOcclusion, depthOfField, motionBlur, vignette, customEffects,
                 customParameters);
}

}  // namespace engine
