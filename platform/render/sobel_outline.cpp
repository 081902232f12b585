/*
 * Draws the effect as one full-screen pass: the settings are copied onto a shader property sheet,
 * then the source is blitted to the destination through it. A namespace-scope constant registers
 * the settings type and its renderer as a pair while the program's statics are initialised.
 */
#include "platform/render/sobel_outline.h"

#include "platform/reflect/type_builder.h"

namespace engine {

bool SobelOutline::IsEnabledAndSupported(const PostProcessRenderContext&) const {
  return enabled.value && outlineColor.value.a > 0;
}

void SobelOutlineRenderer::Render(PostProcessRenderContext& context) {
  PropertySheet* sheet = context.propertySheets->Get("Quorvel/PostProcess/SobelOutline");
  if (!sheet) return;
  // With sobelResolution 0.6, a view 1920 pixels wide gives _ResX = 1152.
  sheet->SetFloat("_ResX", settings().sobelResolution * static_cast<float>(context.width));
  sheet->SetFloat("_ResY", settings().sobelResolution * static_cast<float>(context.height));
  sheet->SetColor("_Outline", settings().outlineColor);
  context.BlitFullscreenTriangle(context.source, context.destination, *sheet, 0);
}

QUORVEL_TYPE(SobelOutline, "SobelOutline") {
  type.Base<PostProcessEffectSettings>();
  QUORVEL_FIELDS(type, sobelResolution, outlineColor);
  type.UnitOf("sobelResolution", "x");
}

namespace {
const bool kRegistered =
    PostProcessEffects::Register<SobelOutline, SobelOutlineRenderer>(PostProcessEvent::BeforeStack, "Quorvel/SobelOutline");
}  // namespace

}  // namespace engine
