#pragma once
// The built-in effects of the post-processing stack, drawn in this order
// after the custom effects injected before the stack and before those
// injected after it: ambient occlusion, depth of field, motion blur, colour
// grading, vignette. Each is off until a volume turns `enabled` on; an
// effect whose parameters make it a no-op is skipped (see each).

#include "platform/render/post_process_effect_settings.h"

namespace engine {

// Colour grading of the display image: colour filter (multiplied), then
// brightness, contrast, saturation and hue shift. Drawn unless every
// parameter is neutral.
struct ColorGrading : PostProcessEffectSettings {
  ColorParameter colorFilter{Color{1, 1, 1, 1}};  // multiplies the image; white keeps it
  FloatParameter hueShift{0};    // degrees, -180..180: rotates every hue
  FloatParameter saturation{0};  // -100..100: -100 grey, 0 as is, 100 twice as saturated
  FloatParameter brightness{0};  // -100..100: -100 black, 0 as is, 100 twice as bright
  FloatParameter contrast{0};    // -100..100: -100 flat mid-grey, 0 as is, 100 twice the contrast
  bool IsEnabledAndSupported(const PostProcessRenderContext& context) const override;
};

// Screen-space ambient occlusion from the depth buffer: creases and
// contact areas take `color`. Drawn while intensity > 0.
struct AmbientOcclusion : PostProcessEffectSettings {
  FloatParameter intensity{0};    // 0..4: how much of `color` fully occluded pixels take
  FloatParameter radius{0.25f};   // metres, > 0: how far around a point occluders are sought
  ColorParameter color{Color{0, 0, 0, 1}};
  bool IsEnabledAndSupported(const PostProcessRenderContext& context) const override;
};

// Depth of field of a thin lens: the circle of confusion of a point at
// distance z is  A * f * |z - s| / (z * (s - f))  with focal length f,
// aperture diameter A = f / N (N the f-number) and focus distance s, on a
// 24 mm high sensor; it is blurred over a disc of that size (at most
// kMaxBlurPixels). Drawn while the aperture is > 0.
struct DepthOfField : PostProcessEffectSettings {
  static constexpr float kSensorHeight = 0.024f;  // metres
  static constexpr float kMaxBlurPixels = 16.0f;  // radius, at a 960-pixel-high view (scales with height)
  FloatParameter focusDistance{10};  // metres, > 0.1
  FloatParameter aperture{5.6f};     // f-number, 0.05..32: smaller blurs more
  FloatParameter focalLength{50};    // millimetres, 1..300: longer blurs more
  bool IsEnabledAndSupported(const PostProcessRenderContext& context) const override;
};

// Motion blur along each pixel's motion since the last frame, from the
// camera's movement (through the depth buffer) and each object's
// (through its previous model matrix). The blur covers the fraction
// shutterAngle / 360 of the frame's motion. Drawn while shutterAngle > 0.
struct MotionBlur : PostProcessEffectSettings {
  FloatParameter shutterAngle{270};  // degrees, 0..360
  IntParameter sampleCount{10};      // taps along the motion, 4..32
  bool IsEnabledAndSupported(const PostProcessRenderContext& context) const override;
};

// Darkens (or tints) the edges of the image towards `color`. Drawn while
// intensity > 0.
struct Vignette : PostProcessEffectSettings {
  ColorParameter color{Color{0, 0, 0, 1}};
  Vector2Parameter center{Vector2{0.5f, 0.5f}};  // fractions of the view
  FloatParameter intensity{0};      // 0..1: how far in from the edges it reaches
  FloatParameter smoothness{0.2f};  // 0.01..1: softness of its edge
  bool IsEnabledAndSupported(const PostProcessRenderContext& context) const override;
};

}  // namespace engine
