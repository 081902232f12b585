#pragma once
// The web build's image loader: the part of the image-loading interface
// Sprite uses, decoding with stb_image (Debian's libstb headers; the
// implementation is compiled once, in web/stb_implementations.c).
// cmake/Web.cmake puts this folder on the include path of the web build
// only; the desktop uses Debian's SDL2_image.

#include <SDL.h>

#include <cstring>
#include <string>

#include "stb_image.h"

#define IMG_INIT_JPG 1
#define IMG_INIT_PNG 2

inline int IMG_Init(int flags) { return flags; }
inline const char* IMG_GetError() { return SDL_GetError(); }

// An RGBA32 surface of the image at `path`; nullptr (and IMG_GetError) when
// it cannot be read or decoded.
inline SDL_Surface* IMG_Load(const char* path) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path, &w, &h, &channels, 4);
  if (!pixels) {
    SDL_SetError("%s", stbi_failure_reason());
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface) {
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, pixels + static_cast<std::size_t>(y) * w * 4,
                  static_cast<std::size_t>(w) * 4);
    SDL_UnlockSurface(surface);
  }
  stbi_image_free(pixels);
  return surface;
}
