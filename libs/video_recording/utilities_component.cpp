/*
 * Hides the game's own interface for a recording by setting the alpha of its canvases to 0. The
 * objects stay active, and canvases below the recording's host are left visible. The walk runs
 * once, at initialisation, so a canvas enabled later is not touched.
 */
#include "libs/video_recording/utilities_component.h"

#include <vector>

#include "libs/video_recording/creative_video_recording.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"

namespace Quorvel::Creative::VideoRecording {

void UtilitiesComponent::OnInitialize() {
  if (Settings()->hideGameUI) HideGameUI();
}

void UtilitiesComponent::HideGameUI() {
  const engine::GameObject* host = &MonoHandler()->gameObject();
  // Adding a canvas group must not disturb the walk over the canvas list.
  std::vector<engine::Ref<engine::Canvas>> canvases;
  for (engine::Canvas* canvas : engine::Canvas::allCanvases()) canvases.emplace_back(*canvas);
  for (const auto& ref : canvases) {
    engine::Canvas* canvas = ref.Get();
    // The Ref is empty if the canvas was destroyed since the list was taken.
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    bool ours = false;
    // Climbs from the canvas's own object, so a canvas on the host itself also counts as ours.
    for (const engine::GameObject* o = &canvas->gameObject(); o && !ours; o = o->parent()) ours = o == host;
    if (ours) continue;
    // An existing group is reused, and its previous alpha is not saved.
    engine::CanvasGroup* group = canvas->GetComponent<engine::CanvasGroup>();
    if (!group) group = &canvas->gameObject().AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.0f);
  }
}

}  // namespace Quorvel::Creative::VideoRecording
