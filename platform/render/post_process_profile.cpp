#include "platform/render/post_process_profile.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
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
      _customTypes(other._customTypes),
      _namesSeen(other._namesSeen) {
  for (std::size_t i = 0; i < other._custom.size(); ++i)
    _custom.push_back(PostProcessEffects::Find(other._customTypes[i])->clone(*other._custom[i]));
}

PostProcessProfile::~PostProcessProfile() = default;

void PostProcessProfile::MakeNamedEffects() {
  for (; _namesSeen < customEffects.size(); ++_namesSeen) {
    const std::string& name = customEffects[_namesSeen];
    const PostProcessEffectInfo* info = PostProcessEffects::FindByMenuItem(name);
    if (!info || info->builtin) {
      Debug::LogError("PostProcessProfile '" + assetName() + "': no custom effect named '" + name + "'; skipped");
      continue;
    }
    if (std::find(_customTypes.begin(), _customTypes.end(), info->settingsType) != _customTypes.end()) continue;
    _customTypes.push_back(info->settingsType);
    _custom.push_back(info->createSettings());
  }
}

PostProcessEffectSettings* PostProcessProfile::GetSetting(std::type_index t) {
  if (t == typeid(ColorGrading)) return &colorGrading;
  if (t == typeid(AmbientOcclusion)) return &ambientOcclusion;
  if (t == typeid(DepthOfField)) return &depthOfField;
  if (t == typeid(MotionBlur)) return &motionBlur;
  if (t == typeid(Vignette)) return &vignette;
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
  return *_custom.back();
}

QUORVEL_TYPE(PostProcessProfile, "PostProcessProfile") {
  QUORVEL_FIELDS(type, colorGrading, ambientOcclusion, depthOfField, motionBlur, vignette, customEffects);
}

}  // namespace engine
