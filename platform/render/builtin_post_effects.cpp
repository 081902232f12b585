// The built-in effects' settings, renderers and registration.
#include "platform/render/builtin_post_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/type_builder.h"
#include "platform/render/post_process_effect_renderer.h"
#include "platform/render/post_process_resources.h"

namespace engine {

// The tests against neutral are exact, so a hue shift of 0.001 already costs a full-screen pass.
// Alpha counts too: a white filter with alpha 0.5 is not neutral.
bool ColorGrading::IsEnabledAndSupported(const PostProcessRenderContext&) const {
  return enabled.value && (colorFilter.value != Color{1, 1, 1, 1} || hueShift.value != 0 || saturation.value != 0 ||
                           brightness.value != 0 || contrast.value != 0);
}
bool AmbientOcclusion::IsEnabledAndSupported(const PostProcessRenderContext& context) const {
  return enabled.value && intensity.value > 0 && radius.value > 0;
}
// Tests the raw values, before the renderer clamps them: a focal length of 0.5 passes here and is
// then drawn as 1 mm.
bool DepthOfField::IsEnabledAndSupported(const PostProcessRenderContext& context) const {
  return enabled.value && aperture.value > 0 && focalLength.value > 0;
}
bool MotionBlur::IsEnabledAndSupported(const PostProcessRenderContext& context) const {
  return enabled.value && shutterAngle.value > 0;
}
bool Vignette::IsEnabledAndSupported(const PostProcessRenderContext&) const {
  return enabled.value && intensity.value > 0;
}

namespace {

// Picks the property sheet for one shader. The caller passes a pointer to a PostProcessResources
// member, so the same lookup works on the context's own resources or, when it has none, on the
// defaults. context.propertySheets must be set. The renderers below test the result and issue no
// blit when it is null.
PropertySheet* Sheet(PostProcessRenderContext& context, const std::string PostProcessResources::*shader) {
  const PostProcessResources& r = context.resources ? *context.resources : PostProcessResources::Defaults();
  return context.propertySheets->Get(r.*shader);
}

class ColorGradingRenderer : public PostProcessEffectRenderer<ColorGrading> {
 public:
  void Render(PostProcessRenderContext& context) override {
    PropertySheet* sheet = Sheet(context, &PostProcessResources::colorGradingShader);
    if (!sheet) return;
    const ColorGrading& s = settings();
    sheet->SetColor("_ColorFilter", s.colorFilter);
    // Packed as hue, saturation, brightness, contrast; the shader has to unpack them in that
    // order. Values are clamped here because the settings may hold anything: a hue shift of 270 is
    // cut to 180, not wrapped round to -90.
    sheet->SetVector("_Grading", {std::clamp(s.hueShift.value, -180.0f, 180.0f),
                                  std::clamp(s.saturation.value, -100.0f, 100.0f),
                                  std::clamp(s.brightness.value, -100.0f, 100.0f),
                                  std::clamp(s.contrast.value, -100.0f, 100.0f)});
    context.BlitFullscreenTriangle(context.source, context.destination, *sheet, 0);
  }
};

class VignetteRenderer : public PostProcessEffectRenderer<Vignette> {
 public:
  void Render(PostProcessRenderContext& context) override {
    PropertySheet* sheet = Sheet(context, &PostProcessResources::vignetteShader);
    if (!sheet) return;
    const Vignette& s = settings();
    sheet->SetColor("_VignetteColor", s.color);
    // Packed as centre x, centre y, intensity, smoothness. The lower limit of 0.01 means the
    // shader never receives a smoothness of zero.
    sheet->SetVector("_VignetteParams", {s.center.value.x, s.center.value.y, std::clamp(s.intensity.value, 0.0f, 1.0f),
                                         std::clamp(s.smoothness.value, 0.01f, 1.0f)});
    context.BlitFullscreenTriangle(context.source, context.destination, *sheet, 0);
  }
};

class AmbientOcclusionRenderer : public PostProcessEffectRenderer<AmbientOcclusion> {
 public:
  void Render(PostProcessRenderContext& context) override {
    PropertySheet* sheet = Sheet(context, &PostProcessResources::ambientOcclusionShader);
    if (!sheet) return;
    const AmbientOcclusion& s = settings();
    sheet->SetMatrix("_Projection", context.projection);
    sheet->SetMatrix("_InverseProjection", glm::inverse(context.projection));
    // Only the intensity is clamped. The radius goes through as set, with IsEnabledAndSupported
    // having required it to be above 0.
    sheet->SetVector("_AOParams", {std::clamp(s.intensity.value, 0.0f, 4.0f), s.radius.value, 0, 0});
    sheet->SetColor("_AOColor", s.color);
    context.BlitFullscreenTriangle(context.source, context.destination, *sheet, 0);
  }
};

class DepthOfFieldRenderer : public PostProcessEffectRenderer<DepthOfField> {
 public:
  void Render(PostProcessRenderContext& context) override {
    PropertySheet* sheet = Sheet(context, &PostProcessResources::depthOfFieldShader);
    if (!sheet) return;
    const DepthOfField& s = settings();
    // Millimetres become metres so that f has the unit of the focus distance and of kSensorHeight:
    // 50 gives 0.05.
    const float f = std::clamp(s.focalLength.value, 1.0f, 300.0f) / 1000.0f;  // metres
    const float n = std::clamp(s.aperture.value, 0.05f, 32.0f);
    // Keeps the focus at least 1 cm beyond the focal length, so that focus - f below stays
    // positive. With a 50 mm lens the nearest focus is 0.06 m.
    const float focus = std::max(s.focusDistance.value, f + 0.01f);
    // The part of the circle of confusion that is the same for every pixel, A * f / (s - f); what
    // is left to apply per pixel is |z - s| / z. With the defaults (50 mm, f/5.6, focus at 10 m)
    // it is 0.00893 * 0.05 / 9.95, about 0.000045 m on the sensor.
    const float lens = (f / n) * f / (focus - f);
    const float height = static_cast<float>(context.height);
    sheet->SetMatrix("_InverseProjection", glm::inverse(context.projection));
    // The third value turns metres on the sensor into pixels: 1080 / 0.024 = 45000 at a height of
    // 1080, which makes the default lens factor about 2 pixels. The fourth is the blur limit, 16 *
    // 1080 / 960 = 18 pixels there, and is held at 1 once the view is less than 60 pixels high.
    sheet->SetVector("_DofParams", {focus, lens, height / DepthOfField::kSensorHeight,
                                    std::max(1.0f, DepthOfField::kMaxBlurPixels * height / 960.0f)});
    context.BlitFullscreenTriangle(context.source, context.destination, *sheet, 0);
  }
};

class MotionBlurRenderer : public PostProcessEffectRenderer<MotionBlur> {
 public:
  void Render(PostProcessRenderContext& context) override {
    PropertySheet* sheet = Sheet(context, &PostProcessResources::motionBlurShader);
    if (!sheet) return;
    const MotionBlur& s = settings();
    // The inverse leads from this frame's clip space back to world space, and the previous matrix
    // from there to last frame's clip space, so the two together give a pixel's motion due to the
    // camera.
    sheet->SetMatrix("_InverseViewProjection", glm::inverse(context.viewProjection));
    sheet->SetMatrix("_PreviousViewProjection", context.previousViewProjection);
    // The default shutter of 270 degrees is sent as 0.75. The sample count is clamped as an
    // integer and then converted, since the vector holds floats. The third value grows with the
    // view height: 54 at 1080.
    sheet->SetVector("_MotionParams", {std::clamp(s.shutterAngle.value, 0.0f, 360.0f) / 360.0f,
                                       static_cast<float>(std::clamp(s.sampleCount.value, 4, 32)),
                                       0.05f * static_cast<float>(context.height), 0});
    context.BlitFullscreenTriangle(context.source, context.destination, *sheet, 0);
  }
};

// Registers one effect: settings type S drawn by renderer R. The lambdas capture nothing and carry
// the types, so the registry can create and copy effects without naming them. S must be
// default-constructible and copyable, and R must be the renderer written for S; nothing here
// checks that pairing.
template <class S, class R>
void AddBuiltin(const char* menuItem) {
  PostProcessEffectInfo info;
  info.settingsType = typeid(S);
  info.menuItem = menuItem;
  info.builtin = true;
  info.createSettings = [] { return std::make_unique<S>(); };
  info.createRenderer = [] { return std::make_unique<R>(); };
  // The downcast is unchecked, so the caller must pass settings whose real type is S. Copying as S
  // keeps the derived parameters, which a copy through the base would slice off.
  info.clone = [](const PostProcessEffectSettings& s) { return std::make_unique<S>(static_cast<const S&>(s)); };
  PostProcessEffects::Add(std::move(info));
}

// Drawing order.
const bool kBuiltins = [] {
  // Runs while the program's static objects are initialised; kBuiltins exists only to trigger it.
  // The call order is what sets the drawing order, so moving a line changes the image.
  AddBuiltin<AmbientOcclusion, AmbientOcclusionRenderer>("Quorvel/AmbientOcclusion");
  AddBuiltin<DepthOfField, DepthOfFieldRenderer>("Quorvel/DepthOfField");
  AddBuiltin<MotionBlur, MotionBlurRenderer>("Quorvel/MotionBlur");
  AddBuiltin<ColorGrading, ColorGradingRenderer>("Quorvel/ColorGrading");
  AddBuiltin<Vignette, VignetteRenderer>("Quorvel/Vignette");
  return true;
}();

}  // namespace

// Makes the parameters known to the type registry by name. Each UnitOf call names its field by
// string, so renaming a field means changing both places. The ranges given as units are labels;
// the limits are enforced in the renderer.
QUORVEL_TYPE(ColorGrading, "ColorGrading") {
  type.Base<PostProcessEffectSettings>();
  QUORVEL_FIELDS(type, colorFilter, hueShift, saturation, brightness, contrast);
  type.UnitOf("hueShift", "deg");
  type.UnitOf("saturation", "-100..100");
  type.UnitOf("brightness", "-100..100");
  type.UnitOf("contrast", "-100..100");
}
QUORVEL_TYPE(AmbientOcclusion, "AmbientOcclusion") {
  type.Base<PostProcessEffectSettings>();
  QUORVEL_FIELDS(type, intensity, radius, color);
  type.UnitOf("intensity", "x");
  type.UnitOf("radius", "m");
}
// The focal length is in millimetres and the focus distance in metres; DepthOfFieldRenderer
// converts before it combines them.
QUORVEL_TYPE(DepthOfField, "DepthOfField") {
  type.Base<PostProcessEffectSettings>();
  QUORVEL_FIELDS(type, focusDistance, aperture, focalLength);
  type.UnitOf("focusDistance", "m");
  type.UnitOf("aperture", "f-number");
  type.UnitOf("focalLength", "mm");
}
QUORVEL_TYPE(MotionBlur, "MotionBlur") {
  type.Base<PostProcessEffectSettings>();
  QUORVEL_FIELDS(type, shutterAngle, sampleCount);
  type.UnitOf("shutterAngle", "deg");
  type.UnitOf("sampleCount", "count");
}
// The label says 0..1 for smoothness, but the renderer raises anything under 0.01 to 0.01.
QUORVEL_TYPE(Vignette, "Vignette") {
  type.Base<PostProcessEffectSettings>();
  QUORVEL_FIELDS(type, color, center, intensity, smoothness);
  type.UnitOf("center", "0..1");
  type.UnitOf("intensity", "0..1");
  type.UnitOf("smoothness", "0..1");
}

}  // namespace engine
