#pragma once
// PostProcessProfile: the effect settings a volume hands on, as a settings
// asset shared by every volume that refers to it. It always carries the
// built-in effects; custom effects are added by code (AddSettings) or
// named in `customEffects` by their menu item, which adds them with their
// defaults on first use, then the `customParameters` that name them
// override their parameters (a bool, int or float parameter takes one
// number, a Vector2 two, a colour three or four). Parameters a profile does
// not override leave the camera's value as it was (post_process_parameter.h).
//
//   {"kind": "asset", "type": "PostProcessProfile", "fields": {
//     "vignette": {"enabled": {"value": true, "overrideState": true},
//                  "intensity": {"value": 0.4, "overrideState": true}},
//     "customEffects": ["Quorvel/SobelOutline"],
//     "customParameters": [
//       {"effect": "Quorvel/SobelOutline", "parameter": "enabled", "value": [1]},
//       {"effect": "Quorvel/SobelOutline", "parameter": "outlineColor", "value": [0, 0, 0, 1]}]}}

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/reflect/asset.h"
#include "platform/render/builtin_post_effects.h"

namespace engine {

// One overridden parameter of a custom effect, for data files.
struct CustomEffectParameter {
  std::string effect;     // menu item of the effect, listed in customEffects
  std::string parameter;  // field name of its settings type
  std::vector<float> value;
};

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
  std::vector<CustomEffectParameter> customParameters;  // applied when the effects are made

  // The settings of effect type `T` in this profile; nullptr when it
  // carries none. A name in customEffects that no effect is registered
  // under, and a custom parameter that names no parameter of such an effect
  // or has the wrong count of numbers, are reported once each and skipped.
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
  void ApplyParameter(const CustomEffectParameter& p);

  std::vector<std::unique_ptr<PostProcessEffectSettings>> _custom;
  std::vector<std::type_index> _customTypes;
  std::size_t _namesSeen = 0;       // customEffects entries already made
  std::size_t _parametersSeen = 0;  // customParameters entries already applied
};

}  // namespace engine
