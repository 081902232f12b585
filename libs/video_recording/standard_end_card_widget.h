#pragma once
// StandardEndCardWidget: the end card of assets/recording/end_card.json: a
// full-screen backdrop that tints and blurs the game behind it, the game's
// icon and a call-to-action button.
//
// OnInitialize: the backdrop gets a copy of its material with "_Color" =
// endCardBackgroundColor and "_Radius" = endCardBackgroundBlur (the frame's
// scene image it blurs, platform/render/scene_color_capture.h, is copied
// from the moment the card plays); the
// icon shows GameIcon(); the button is tinted endCardPlayButtonColor and its
// caption set to endCardPlayButtonText.
// OnPlay, timed from the call: alpha 1 at once; icon and button at scale
// 0.001; icon: to 1.25 in 0.5 s (in-out quad), to 1 in 0.3 s (out quad),
// 0.15 s wait, then its local y to (y at the call) + 200 in 0.3 s (default
// ease), done at 1.25 s; button: 1.1 s wait, to 1 in 0.3 s (out quad), 0.1 s
// wait, then from 1.5 s an endless pulse to 1.2 and back, 1 s each way,
// linear.

#include "libs/video_recording/end_card_widget_base.h"
#include "platform/core/ref.h"
#include "platform/tween/sequence.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::Creative::VideoRecording {

class StandardEndCardWidget : public EndCardWidgetBase {
 public:
  static constexpr const char* kBackdropShader = "Quorvel/UI/BlurredBackdrop";
  static constexpr float kIconRise = 200.0f;  // canvas units the icon moves up

  engine::Ref<engine::UIImage> backgroundImage;   // full screen; its shader takes "_Color" and "_Radius"
  engine::Ref<engine::RawImage> gameIconImage;    // shows the game icon
  engine::Ref<engine::UIImage> playNowButtonImage;
  engine::Ref<engine::Text> playNowButtonText;

  StandardEndCardWidget() = default;
  StandardEndCardWidget(const StandardEndCardWidget& other)
      : EndCardWidgetBase(other),
        backgroundImage(other.backgroundImage),
        gameIconImage(other.gameIconImage),
        playNowButtonImage(other.playNowButtonImage),
        playNowButtonText(other.playNowButtonText) {}

  void OnPlay() override;
  void OnInitialize() override;

 private:
  engine::Sequence _iconSequence;
  engine::Sequence _buttonSequence;
};

// Registers kBackdropShader: the frame's scene image (_SceneTex) blurred
// over a disc of "_Radius" pixels, tinted with "_Color" (its alpha is the
// tint's strength) and shown opaque. Idempotent.
void RegisterBlurredBackdropShader();

}  // namespace Quorvel::Creative::VideoRecording
