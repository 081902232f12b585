#pragma once
// PostProcessProfile: the effect settings a volume hands on, as a settings
// asset shared by every volume that refers to it. It always carries the
// built-in effects; custom effects are added by code (AddSettings) or
// named in `customEffects` by their menu item, which adds them with their
// defaults on first use. Parameters a profile does not override leave the
// camera's value as it was (post_process_parameter.h).
//
//   {"kind": "asset", "type": "PostProcessProfile", "fields": {
//     "vignette": {"enabled": {"value": true, "overrideState": true},
//                  "intensity": {"value": 0.4, "overrideState": true}},
//     "customEffects": ["Quorvel/SobelOutline"]}}

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/reflect/asset.h"
#include "platform/render/builtin_post_effects.h"

namespace engine {

class PostProcessProfile : public Asset {
 public:
  PostProcessProfile() = default;
  PostProcessProfile(const PostProcessProfile& other);
  ~PostProcessProfile() override;

  ColorGrading colorGrading;
  AmbientOcclusion ambientOcclusion;
  DepthOfField depthOfField;
  MotionBlur motionBlur;
  Vignette vignette;
  std::vector<std::string> customEffects;  // menu items of the custom effects carried

  // The settings of effect type `T` in this profile; nullptr when it
  // carries none. A name in customEffects that no effect is registered
  // under is reported once and skipped.
  template <class T>
  T* GetSetting() {
    return static_cast<T*>(GetSetting(typeid(T)));
  }
  PostProcessEffectSettings* GetSetting(std::type_index settingsType);
  // Adds the custom effect `T` with its defaults (or gives the one carried).
  // Asserts that T is registered with PostProcessEffects.
  template <class T>
  T& AddSettings() {
    return static_cast<T&>(AddSettings(typeid(T)));
  }
  PostProcessEffectSettings& AddSettings(std::type_index settingsType);

 private:
  void MakeNamedEffects();

  std::vector<std::unique_ptr<PostProcessEffectSettings>> _custom;
  std::vector<std::type_index> _customTypes;
  std::size_t _namesSeen = 0;  // customEffects entries already made
};

}  // namespace engine
