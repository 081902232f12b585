#pragma once
// The web build's font rasteriser: the part of the TrueType interface Font
// uses, over stb_truetype (Debian's libstb headers; the implementation is
// compiled once, in web/stb_implementations.c). cmake/Web.cmake puts this
// folder on the include path of the web build only; the desktop uses
// Debian's SDL2_ttf.
//
// A font opened at a pixel size maps one em to that many pixels. Metrics
// are whole pixels rounded outwards. A rendered glyph is an ARGB8888
// surface with the coverage in alpha, its baseline `ascent` rows from the
// top and the pen at x = -min(0, minx), as Font expects.

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stb_truetype.h"

#define TTF_HINTING_LIGHT 1

struct TTF_Font {
  std::shared_ptr<const std::vector<unsigned char>> data;
  stbtt_fontinfo info{};
  float scale = 1;
  int ascent = 0, descent = 0, lineSkip = 0;
};

namespace web_ttf {
// Font files are read once and shared by every size opened from them.
inline std::shared_ptr<const std::vector<unsigned char>> ReadFile(const std::string& path) {
  static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> files;
  if (auto known = files[path].lock()) return known;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  auto bytes = std::make_shared<std::vector<unsigned char>>();
  unsigned char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes->insert(bytes->end(), buffer, buffer + n);
  std::fclose(f);
  files[path] = bytes;
  return bytes;
}
}  // namespace web_ttf

inline int TTF_WasInit() { return 1; }
inline int TTF_Init() { return 0; }
inline const char* TTF_GetError() { return SDL_GetError(); }

namespace web_ttf {
// A face of the font file `data` (whose name `what` errors give) at `pixelSize`.
inline TTF_Font* OpenFace(std::shared_ptr<const std::vector<unsigned char>> data, int pixelSize, const char* what) {
  auto font = std::make_unique<TTF_Font>();
  font->data = std::move(data);
  const unsigned char* bytes = font->data->data();
  const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
  if (offset < 0 || !stbtt_InitFont(&font->info, bytes, offset)) {
    SDL_SetError("'%s' is not a TrueType font", what);
    return nullptr;
  }
  font->scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
  font->ascent = static_cast<int>(std::ceil(ascent * font->scale));
  font->descent = static_cast<int>(std::floor(descent * font->scale));
  font->lineSkip = static_cast<int>(std::ceil((ascent - descent + gap) * font->scale));
  return font.release();
}
}  // namespace web_ttf

inline TTF_Font* TTF_OpenFont(const char* path, int pixelSize) {
  auto data = web_ttf::ReadFile(path);
  if (!data || data->empty()) {
    SDL_SetError("cannot read '%s'", path);
    return nullptr;
  }
  return web_ttf::OpenFace(std::move(data), pixelSize, path);
}
// The font in `source`'s bytes (copied; `source` is closed when `freesrc`).
inline TTF_Font* TTF_OpenFontRW(SDL_RWops* source, int freesrc, int pixelSize) {
  if (!source) {
    SDL_SetError("no font source");
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<unsigned char>>();
  unsigned char buffer[65536];
  for (std::size_t n; (n = SDL_RWread(source, buffer, 1, sizeof buffer)) > 0;) bytes->insert(bytes->end(), buffer, buffer + n);
  if (freesrc) SDL_RWclose(source);
  if (bytes->empty()) {
    SDL_SetError("empty font source");
    return nullptr;
  }
  return web_ttf::OpenFace(std::move(bytes), pixelSize, "font source");
}
inline void TTF_CloseFont(TTF_Font* font) { delete font; }
inline void TTF_SetFontHinting(TTF_Font*, int) {}
inline int TTF_FontAscent(const TTF_Font* font) { return font->ascent; }
inline int TTF_FontDescent(const TTF_Font* font) { return font->descent; }
inline int TTF_FontLineSkip(const TTF_Font* font) { return font->lineSkip; }

inline int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 codepoint) {
  return stbtt_FindGlyphIndex(&font->info, static_cast<int>(codepoint));
}
inline int TTF_GetFontKerningSizeGlyphs32(TTF_Font* font, Uint32 left, Uint32 right) {
  return static_cast<int>(std::lround(
      stbtt_GetCodepointKernAdvance(&font->info, static_cast<int>(left), static_cast<int>(right)) * font->scale));
}
inline int TTF_GlyphMetrics32(TTF_Font* font, Uint32 codepoint, int* minx, int* maxx, int* miny, int* maxy,
                              int* advance) {
  const int glyph = stbtt_FindGlyphIndex(&font->info, static_cast<int>(codepoint));
  int adv = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphHMetrics(&font->info, glyph, &adv, &bearing);
  stbtt_GetGlyphBitmapBox(&font->info, glyph, font->scale, font->scale, &x0, &y0, &x1, &y1);
  *minx = x0;
  *maxx = x1;
  *miny = -y1;
  *maxy = -y0;
  *advance = static_cast<int>(std::lround(adv * font->scale));
  return 0;
}
inline SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 codepoint, SDL_Color) {
  const int glyph = stbtt_FindGlyphIndex(&font->info, static_cast<int>(codepoint));
  int adv = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphHMetrics(&font->info, glyph, &adv, &bearing);
  stbtt_GetGlyphBitmapBox(&font->info, glyph, font->scale, font->scale, &x0, &y0, &x1, &y1);
  const int penX = -std::min(0, x0);
  const int width = std::max({1, x1 + penX, static_cast<int>(std::lround(adv * font->scale)) + penX});
  const int top = std::min(0, font->ascent + y0);  // rows above the font's ascent, if any
  const int height = std::max(1, std::max(font->ascent - font->descent, font->ascent + y1) - top);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&font->info, coverage.data(), w, h, w, font->scale, font->scale, glyph);
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
      const int row = font->ascent + y0 + y - top;
      if (row < 0 || row >= height) continue;
      auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + row * surface->pitch);
      for (int x = 0; x < w; ++x) {
        const int col = x0 + penX + x;
        if (col >= 0 && col < width) dst[col] = (Uint32{coverage[static_cast<std::size_t>(y) * w + x]} << 24) | 0xFFFFFFu;
      }
    }
    SDL_UnlockSurface(surface);
  }
  return surface;
}
