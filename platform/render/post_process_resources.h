#pragma once
// PostProcessResources: the shaders a post-processing layer draws its
// built-in effects with, by name; the defaults are the engine's own. A
// settings asset ("type": "PostProcessResources") or made in code.

#include <string>

#include "platform/reflect/asset.h"

namespace engine {

class PostProcessResources : public Asset {
 public:
  std::string ambientOcclusionShader = "Hidden/Quorvel/PostProcess/AmbientOcclusion";
  std::string depthOfFieldShader = "Hidden/Quorvel/PostProcess/DepthOfField";
  std::string motionBlurShader = "Hidden/Quorvel/PostProcess/MotionBlur";
  std::string colorGradingShader = "Hidden/Quorvel/PostProcess/ColorGrading";
  std::string vignetteShader = "Hidden/Quorvel/PostProcess/Vignette";

  // The engine's defaults, for layers initialised without resources.
  static const PostProcessResources& Defaults();
};

}  // namespace engine
