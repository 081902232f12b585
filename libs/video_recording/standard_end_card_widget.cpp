/*
 * Sets up and plays the end card, and registers the shader that blurs the game behind it.
 * OnInitialize fills the card from the settings and gives the backdrop a material of its own.
 * OnPlay then binds the captured scene to that material, makes the card visible and starts
 * separate sequences for icon and button. OnInitialize has to run first, because OnPlay writes to
 * whatever material the backdrop holds at that time.
 */
#include "libs/video_recording/standard_end_card_widget.h"

#include <memory>

#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/scene_color_capture.h"
#include "platform/render/shader.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/ui_shaders.h"

namespace Quorvel::Creative::VideoRecording {
namespace {

// Passes vertex colour and UV through unchanged. _Color is not multiplied in here, because the
// fragment shader uses it as the tint over the blurred scene.
const char* kVertex = R"(
uniform vec4 _Color;
out vec4 v_Color;
out vec2 v_UV;
void main() {
  v_Color = qv_Color;
  v_UV = qv_UV;
  gl_Position = qv_MatrixVP * (qv_ObjectToWorld * vec4(qv_Position, 1.0));
}
)";

// A disc of taps on a golden-angle spiral, weighted towards the centre.
const char* kFragment = R"(
in vec4 v_Color;
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform sampler2D _SceneTex;
uniform vec4 _Color;
uniform float _Radius;
uniform float _UseUIAlphaClip;
void main() {
  if (v_Color.a <= 0.0) discard;  // the hidden card costs no blur
  vec2 texel = 1.0 / qv_ScreenParams.xy;
  vec2 uv = gl_FragCoord.xy * texel;
  const int taps = 48;
  vec3 sum = vec3(0.0);
  float weight = 0.0;
  for (int i = 0; i < taps; ++i) {
    float r = sqrt((float(i) + 0.5) / float(taps));
    float a = float(i) * 2.39996323;
    vec2 offset = vec2(cos(a), sin(a)) * r * _Radius * texel;
    float w = 1.0 - 0.5 * r;
    sum += texture(_SceneTex, uv + offset).rgb * w;
    weight += w;
  }
  vec3 blurred = sum / weight;
  vec4 c = vec4(mix(blurred, _Color.rgb, _Color.a), 1.0) * v_Color * texture(_MainTex, v_UV);
  if (_UseUIAlphaClip > 0.5 && c.a < 0.001) discard;
  qv_FragColor = c;
}
)";

}  // namespace

void RegisterBlurredBackdropShader() {
  // Lives across calls, so a second call returns before building another description.
  static bool registered = false;
  if (registered) return;
  registered = true;
  using engine::ShaderPropertyType;
  using engine::UIShaderProperty;
  using engine::Vector4;
  engine::ShaderDesc desc = engine::UIShaderDesc(kVertex, kFragment);
  // The fragment shader mixes by this alpha: at 0.45 with black, 55 percent of the blurred scene
  // remains, so a channel of 0.8 comes out as 0.44.
  for (engine::ShaderProperty& p : desc.properties)
    if (p.name == "_Color") p.defaultValue = Vector4(0, 0, 0, 0.45f);  // a dark tint over the scene
  engine::ShaderProperty scene = UIShaderProperty("_SceneTex", ShaderPropertyType::Texture, Vector4(0));
  // Stands in for the scene until OnPlay binds the captured image.
  scene.defaultTexture = "black";
  desc.properties.push_back(scene);
  // The radius is in pixels. At 10, the 48 taps lie from about 1.0 pixel (r = 0.10, weight 0.95)
  // to about 9.9 pixels (r = 0.99, weight 0.50) from the centre.
  desc.properties.push_back(UIShaderProperty("_Radius", ShaderPropertyType::Float, Vector4(10, 0, 0, 0)));
  engine::Shader::Register(StandardEndCardWidget::kBackdropShader, std::move(desc));
}

void StandardEndCardWidget::OnInitialize() {
  VideoRecordingSettings* s = Settings();
  if (!s) return;
  if (engine::UIImage* background = backgroundImage.Get()) {
    // A copy, so that this card's colour, blur and later its scene texture do not change a
    // material that other images may share.
    auto material = std::make_shared<engine::Material>(*background->material());
    material->SetColor("_Color", s->endCardBackgroundColor);
    material->SetFloat("_Radius", s->endCardBackgroundBlur);
    background->SetMaterial(std::move(material));
  }
  // Without a game icon the texture is set to null, which replaces any picture the template
  // carried.
  if (engine::RawImage* icon = gameIconImage.Get())
    icon->SetTexture(GameIcon() ? std::shared_ptr<engine::Texture>(GameIcon()->texture()) : nullptr);
  if (engine::UIImage* button = playNowButtonImage.Get()) button->SetColor(s->endCardPlayButtonColor);
  if (engine::Text* caption = playNowButtonText.Get()) caption->SetText(s->endCardPlayButtonText);
}

void StandardEndCardWidget::OnPlay() {
  // The scene image is copied each frame from now on, for the backdrop to blur.
  if (engine::UIImage* background = backgroundImage.Get())
    background->material()->SetTexture("_SceneTex",
                                       engine::World::Current().GetService<engine::SceneColorCapture>().texture());
  CanvasGroup()->SetAlpha(1.0f);
  using engine::Ease;
  namespace tween = engine::tween;
  if (engine::RawImage* icon = gameIconImage.Get()) {
    engine::Transform& t = icon->transform();
    // Too small to be seen, yet not 0, which would make the transform's matrix singular.
    t.SetLocalScale(engine::Vector3(0.001f));
    // Read at the call, not when the move starts 0.95 s later (0.5 + 0.3 + 0.15). An icon at y =
    // 50 ends at 250.
    const float targetY = t.localPosition().y + kIconRise;
    _iconSequence = tween::NewSequence()
                        .Append(tween::Scale(t, 1.25f, 0.5f).SetEase(Ease::InOutQuad))
                        .Append(tween::Scale(t, 1.0f, 0.3f).SetEase(Ease::OutQuad))
                        .AppendInterval(0.15f)
                        .Append(tween::MoveLocalY(t, targetY, 0.3f));
  }
  if (engine::UIImage* button = playNowButtonImage.Get()) {
    engine::Transform& t = button->transform();
    t.SetLocalScale(engine::Vector3(0.001f));
    // The callback runs 1.5 s after the call (1.1 + 0.3 + 0.1), when the button may already be
    // destroyed. The Ref then yields null and no pulse starts, where a captured plain reference
    // would dangle.
    engine::Ref<engine::Transform> target(t);
    _buttonSequence = tween::NewSequence()
                          .AppendInterval(1.1f)
                          .Append(tween::Scale(t, 1.0f, 0.3f).SetEase(Ease::OutQuad))
                          .AppendInterval(0.1f)
                          .AppendCallback([target] {
                            // The endless pulse is a tween of its own and not a step of
                            // _buttonSequence, which can therefore come to an end. It starts from
                            // scale 1, where the step before left the button.
                            if (engine::Transform* live = target.Get())
                              tween::Scale(*live, 1.2f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
                          });
  }
}

// The two sequences are runtime state and are not listed. The copy constructor leaves them out as
// well, so a copied card starts with no animation of its own.
QUORVEL_TYPE(StandardEndCardWidget, "Quorvel.Creative.VideoRecording.StandardEndCardWidget") {
  type.Base<EndCardWidgetBase>();
  QUORVEL_FIELDS(type, backgroundImage, gameIconImage, playNowButtonImage, playNowButtonText);
}

}  // namespace Quorvel::Creative::VideoRecording
