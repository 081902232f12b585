/*
 * Feeds the primary pointer's position and presses to an instantiated hand. OnInitialize applies
 * the hand style and size once, while Update reads the follow mode and click style from the
 * settings each frame.
 */
#include "libs/video_recording/pointer_visual_component.h"

#include "libs/video_recording/creative_video_recording.h"
#include "libs/video_recording/pointer_visual_controller.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"

namespace Quorvel::Creative::VideoRecording {

void PointerVisualComponent::OnInitialize() {
  VideoRecordingSettings& s = *Settings();
  if (!s.enablePointerVisual) return;
  engine::GameObject* prefab = s.pointerVisualSettings.pointerVisualWidgetPrefab.Get();
  if (!prefab) return;
  engine::GameObject* instance = engine::Instantiate(*prefab, &MonoHandler()->transform());
  if (!instance) return;
  _pointerVisualController = instance->GetComponent<PointerVisualController>();
  // Without a controller on the template the reference stays empty, and Update returns early.
  if (!_pointerVisualController) return;
  _pointerVisualController->SetPointerStyle(s.pointerVisualStyle);
  _pointerVisualController->SetClickStyle(s.pointerClickStyle);
  _pointerVisualController->SetSize(s.pointerVisualSize);
}

void PointerVisualComponent::Update() {
  VideoRecordingSettings& s = *Settings();
  PointerVisualController* controller = _pointerVisualController.Get();
  if (!s.enablePointerVisual || !controller) return;
  const engine::Vector3 pointer = engine::Input::mousePosition();
  const bool down = engine::Input::GetMouseButtonDown(0);
  const bool up = engine::Input::GetMouseButtonUp(0);
  // The move comes before the press, so in ClickPointerFollow the hand is already at the new spot
  // when SetPointerDown runs.
  if (s.pointerVisualMode == PointerMode::FullPointerFollow ||
      (s.pointerVisualMode == PointerMode::ClickPointerFollow && down))
    controller->SetPosition({pointer.x, pointer.y});
  // Leaving only after the move lets the hand keep following the pointer when clicks are not
  // shown.
  if (s.pointerClickStyle == ClickStyle::None) return;
  if (down) controller->SetPointerDown();
  if (up) controller->SetPointerUp();
}

}  // namespace Quorvel::Creative::VideoRecording
