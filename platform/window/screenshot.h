#pragma once
// Screenshots: the current world's last rendered frame, read back by the
// render system (RenderSystem::ReadFrame does the GL read; this module asks
// for it and writes the file).

#include <string>

#include "platform/render/image.h"

namespace engine {

// The current world's last rendered frame; empty without a world, a render
// system or a frame.
Image ReadRenderedFrame();

// Writes that frame as a PNG file. False with one error line when frames are
// not rendered at all (`hasGraphics` false), nothing was rendered yet, or the
// file cannot be written.
bool SaveScreenshot(const std::string& path, bool hasGraphics);

}  // namespace engine
