/*
 * Finds the current world's RenderSystem, reads its last frame and writes it as a PNG, logging why
 * when there is nothing to write.
 */
#include "platform/window/screenshot.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

Image ReadRenderedFrame() {
  // World::Current() is asked for only when a world exists; no world or no RenderSystem gives an
  // empty image.
  const RenderSystem* rs = World::Exists() ? World::Current().FindService<RenderSystem>() : nullptr;
  return rs ? rs->ReadFrame() : Image{};
}

bool SaveScreenshot(const std::string& path, bool hasGraphics) {
  if (!hasGraphics) {
    Debug::LogError("Screenshot '" + path + "': no frames are rendered without graphics");
    return false;
  }
  Image image = ReadRenderedFrame();
  if (image.empty()) {
    Debug::LogError("Screenshot '" + path + "': no frame has been rendered yet");
    return false;
  }
  return image.WritePng(path);
}

}  // namespace engine
