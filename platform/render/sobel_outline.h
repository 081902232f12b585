#pragma once
// SobelOutline: a custom effect of the post-processing stack that draws
// outlineColor over the edges of the image, found with a Sobel filter on
// a grid of (sobelResolution x view width) x (sobelResolution x view
// height) cells: lower resolutions give thicker outlines. Registered as
// "Quorvel/SobelOutline", before the built-in effects; drawn while enabled
// and the outline colour's alpha is above 0.

#include "platform/render/post_process_effect_renderer.h"

namespace engine {

struct SobelOutline : PostProcessEffectSettings {
  FloatParameter sobelResolution{0.6f};             // 0..3, fraction of the view's pixels per cell
  ColorParameter outlineColor{Color{0, 0, 0, 1}};   // alpha: opacity of the outline

  bool IsEnabledAndSupported(const PostProcessRenderContext& context) const override;
};

class SobelOutlineRenderer : public PostProcessEffectRenderer<SobelOutline> {
 public:
  // Sets "_ResX" / "_ResY" to sobelResolution x the view's width / height
  // in pixels and "_Outline" to outlineColor on the sheet of
  // "Quorvel/PostProcess/SobelOutline", and draws the source into the
  // destination with its pass 0, without clearing.
  void Render(PostProcessRenderContext& context) override;
};

}  // namespace engine
