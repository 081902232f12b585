/*
 * Turns a font file into atlas bitmaps. A font is looked up by name, read into memory once and
 * cached for the whole process; each pixel size then opens its own face over those bytes. A glyph
 * request finds the face and answers from its glyph cache, or renders, crops and packs the glyph
 * into the atlas. Packing may grow or wipe the atlas, which raises the version, so glyph data
 * already handed out can go stale. Pixels reach the texture only in a flush. UTF-8 text is decoded
 * here too.
 */
#include "platform/ui/font.h"

#include <fstream>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/services/resources.h"

namespace engine {

namespace {

// Grow doubles both sides, so the limit must be the initial side times a power of two; otherwise
// the last doubling would pass it.
constexpr int kInitialAtlas = 1024;
constexpr int kMaxAtlas = 4096;
constexpr int kPadding = 1;  // transparent pixels between glyphs

// The static keeps the first outcome, failure included, so a failed start is logged once and not
// tried again.
bool InitTtf() {
  static const bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Debug::LogError(std::string("Font: SDL2_ttf cannot start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// Resizes `pixels` to `bytes` (a multiple of 4) of white with alpha 0, the
// atlas's empty colour: one pixel, then copies of what is filled so far.
void FillClear(std::vector<std::uint8_t>& pixels, std::size_t bytes) {
  static constexpr std::uint8_t kClear[4] = {255, 255, 255, 0};
  pixels.resize(bytes);
  if (bytes < 4) return;
  std::memcpy(pixels.data(), kClear, 4);
  // Each pass copies at most what is already filled, so source and target never overlap. For 24
  // bytes the filled part goes 4, 8, 16, 24.
  for (std::size_t done = 4; done < bytes;) {
    const std::size_t n = std::min(done, bytes - done);
    std::memcpy(pixels.data() + done, pixels.data(), n);
    done += n;
  }
}

// A face of the font file `bytes` (kept alive by the caller for as long as
// the face) at `pixelSize`; nullptr with TTF_GetError() set.
TTF_Font* OpenFace(const std::vector<std::uint8_t>& bytes, int pixelSize) {
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return source ? TTF_OpenFontRW(source, 1, pixelSize) : nullptr;
}

// Fonts live until the process ends.
std::map<std::string, std::unique_ptr<Font>, std::less<>>& Cache() {
  static auto* cache = new std::map<std::string, std::unique_ptr<Font>, std::less<>>();
  return *cache;
}

}  // namespace

// One opened size of the font with its glyph caches. A null font marks a size that failed to open.
struct Font::Face {
  int size = 0;
  TTF_Font* font = nullptr;
  Metrics metrics;
  std::array<Glyph, 128> ascii{};
  std::array<bool, 128> asciiKnown{};
  std::unordered_map<char32_t, Glyph> others;

  void ClearGlyphs() {
    asciiKnown.fill(false);
    others.clear();
  }
  ~Face() {
    if (font) TTF_CloseFont(font);
  }
};

Font::Font(std::string name, std::string path) : _name(std::move(name)), _path(std::move(path)) {
  SetAssetName(_name);
  _atlasWidth = _atlasHeight = kInitialAtlas;
  FillClear(_pixels, static_cast<std::size_t>(_atlasWidth) * _atlasHeight * 4);
  _pixelsDirty = true;
}

Font::~Font() = default;

// Only successes are cached, so a name that fails is searched for and logged again on the next
// call. The first candidate that is a regular file decides: if it cannot be opened, later ones are
// not tried.
Font* Font::Load(std::string_view name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  if (!Resources::IsValidName(name)) {
    Debug::LogError("Font::Load: '" + std::string(name) + "' is not a valid font name");
    return nullptr;
  }
  const std::string file = std::string(name) + ".ttf";
  std::vector<std::filesystem::path> candidates = {Resources::Root() / "fonts" / file,
                                                   std::filesystem::path(kSystemFolder) / file};
  // A stand-in: assets/fonts/NAME.font names a font file of a system package.
  if (std::ifstream link(Resources::Root() / "fonts" / (std::string(name) + ".font")); link) {
    std::string line;
    while (std::getline(link, line)) {
      if (line.empty() || line[0] == '#') continue;
      // Inserted at index 1, so the search order is assets/fonts/NAME.ttf, the linked path, then
      // the system folder.
      candidates.insert(candidates.begin() + 1, std::filesystem::path(line));
      break;
    }
  }
  std::error_code ec;
  for (const auto& path : candidates) {
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    if (!InitTtf()) return nullptr;
    // Opening once checks the file; faces per size open on demand.
    // The file is read once; every face opens from these bytes, so glyphs
    // load without file reads and seeks.
    std::vector<std::uint8_t> bytes;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The cap keeps the size within the int that OpenFace casts it to. A short read empties the
    // bytes, which is then reported as unreadable.
    if (std::ifstream in(path, std::ios::binary); in && !ec && size > 0 && size < (1u << 30)) {
      bytes.resize(static_cast<std::size_t>(size));
      if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) bytes.clear();
    }
    TTF_Font* probe = bytes.empty() ? nullptr : OpenFace(bytes, 16);
    if (!probe) {
      Debug::LogError("Font::Load: cannot open '" + path.string() + "': " +
                      (bytes.empty() ? std::string("cannot be read") : std::string(TTF_GetError())));
      return nullptr;
    }
    TTF_CloseFont(probe);
    auto font = std::make_unique<Font>(std::string(name), path.string());
    font->_file = std::move(bytes);
    font->_open = true;
    Font* result = font.get();
    cache.emplace(std::string(name), std::move(font));
    return result;
  }
  Debug::LogError("Font::Load: no font '" + std::string(name) + "' (looked for " + candidates[0].string() + " and " +
                  candidates[1].string() + "; the system fonts come with the package fonts-dejavu-core)");
  return nullptr;
}

// The first result is kept, even nullptr, so a default font that failed to load is not looked for
// again.
Font* Font::Default() {
  static Font* font = Load(kDefaultName);
  return font;
}

void Font::FlushAll() {
  for (auto& [name, font] : Cache()) font->Flush();
}

// A size that fails to open is stored too, so its error is logged once and it is not retried.
// Clamping comes first: 0 uses the face of size 1, and 600 that of 512. Faces are held by
// unique_ptr, so _lastFace stays valid when _faces grows.
Font::Face* Font::FaceFor(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (_lastFace && _lastFace->size == pixelSize) return _lastFace;
  for (auto& face : _faces)
    if (face->size == pixelSize) {
      if (!face->font) return nullptr;
      _lastFace = face.get();
      return _lastFace;
    }
  auto face = std::make_unique<Face>();
  face->size = pixelSize;
  if (_open && InitTtf()) face->font = OpenFace(_file, pixelSize);
  if (!face->font) {
    Debug::LogError("Font '" + _name + "': cannot open size " + std::to_string(pixelSize) + ": " + TTF_GetError());
  } else {
    TTF_SetFontHinting(face->font, TTF_HINTING_LIGHT);
    face->metrics = {TTF_FontAscent(face->font), TTF_FontDescent(face->font), TTF_FontLineSkip(face->font)};
  }
  Face* result = face->font ? face.get() : nullptr;
  _faces.push_back(std::move(face));
  return result;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
  Face* face = FaceFor(pixelSize);
  return face ? face->metrics : Metrics{};
}

int Font::Kerning(int pixelSize, char32_t left, char32_t right) {
  Face* face = FaceFor(pixelSize);
  if (!face || !left || !right) return 0;
  return TTF_GetFontKerningSizeGlyphs32(face->font, left, right);
}

bool Font::HasGlyph(char32_t codepoint) {
  Face* face = FaceFor(16);
  return face && TTF_GlyphIsProvided32(face->font, codepoint) != 0;
}

Font::Glyph Font::GetGlyph(int pixelSize, char32_t codepoint) {
  Face* face = FaceFor(pixelSize);
  if (!face) return {};
  if (codepoint < 128) {
    if (!face->asciiKnown[codepoint]) {
      // Marked known only after Rasterise, which may call Clear and reset every flag. The map
      // below is filled after Rasterise for the same reason.
      face->ascii[codepoint] = Rasterise(*face, codepoint);
      face->asciiKnown[codepoint] = true;
    }
    return face->ascii[codepoint];
  }
  auto it = face->others.find(codepoint);
  if (it != face->others.end()) return it->second;
  Glyph g = Rasterise(*face, codepoint);
  face->others.emplace(codepoint, g);
  return g;
}

// Renders the glyph, crops it to its visible pixels and copies their alpha into the atlas. A glyph
// that is blank or finds no place keeps its advance with width 0.
Font::Glyph Font::Rasterise(Face& face, char32_t codepoint) {
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(face.font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
  g.advance = advance;
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(face.font, codepoint, SDL_Color{255, 255, 255, 255});
  if (!surface) return g;
  // SDL2_ttf gives ARGB8888 (alpha in the top byte) with rows `pitch`
  // bytes apart, top row first, the baseline at `ascent` from the top and
  // the pen at x = -min(0, minx).
  SDL_LockSurface(surface);
  auto alphaAt = [surface](int x, int y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * surface->pitch);
    return static_cast<std::uint8_t>(row[x] >> 24);
  };
  // The box starts inside out, so a surface with no visible pixel fails the test after the loop.
  int l = surface->w, r = -1, t = surface->h, b = -1;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (alphaAt(x, y)) {
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
      }
  if (r >= l && b >= t) {
    const int w = r - l + 1, h = b - t + 1;
    int ax = 0, ay = 0;
    if (Place(w, h, ax, ay)) {
      for (int y = t; y <= b; ++y) {
        const int row = ay + (b - y);  // atlas rows run bottom-up
        // Computed after Place, which may have replaced _pixels and changed _atlasWidth. Only
        // alpha is written, as FillClear already made the colour white.
        std::uint8_t* dst = &_pixels[(static_cast<std::size_t>(row) * _atlasWidth + ax) * 4];
        for (int x = l; x <= r; ++x, dst += 4) dst[3] = alphaAt(x, y);
      }
      _pixelsDirty = true;
      g.x = ax;
      g.y = ay;
      g.width = w;
      g.height = h;
      // The surface starts left of the pen when minx is negative: minx = -2 and l = 0 give left =
      // -2.
      g.left = l + std::min(0, minx);
      g.top = face.metrics.ascent - t;
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return g;
}

// Finds room for the glyph plus padding on its right and upper sides, which separates neighbours
// under bilinear filtering. Returns false when the glyph exceeds the largest atlas.
bool Font::Place(int width, int height, int& x, int& y) {
  const int w = width + kPadding, h = height + kPadding;
  // The longest path is two doublings, one Clear and a final pass that places the glyph: four
  // passes, within the eight allowed.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (w > _atlasWidth || h > _atlasHeight) {
      if (!Grow()) return false;
      continue;
    }
    // A shelf may be taller than needed by a third plus 2 pixels, so small glyphs do not waste
    // tall shelves: h = 13 accepts heights 13 to 19.
    for (Shelf& shelf : _shelves)
      if (shelf.height >= h && shelf.height <= h + h / 3 + 2 && shelf.x + w <= _atlasWidth) {
        x = shelf.x;
        y = shelf.y;
        shelf.x += w;
        return true;
      }
    if (_nextShelfY + h <= _atlasHeight) {
      _shelves.push_back({_nextShelfY, h, w});
      x = 0;
      y = _nextShelfY;
      _nextShelfY += h;
      return true;
    }
    if (!Grow()) {
      Clear();
      // The glyph is placed in the emptied atlas on the next attempt.
    }
  }
  return false;
}

// Old pixels keep their coordinates, so shelves and cached glyphs stay valid and old shelves gain
// room on the right. Texture coordinates relative to the atlas size do change, hence the new
// version. Testing the width is enough because both sides stay equal.
bool Font::Grow() {
  if (_atlasWidth >= kMaxAtlas) return false;
  const int oldWidth = _atlasWidth, oldHeight = _atlasHeight;
  std::vector<std::uint8_t> pixels;
  FillClear(pixels, static_cast<std::size_t>(oldWidth) * 2 * oldHeight * 2 * 4);
  for (int y = 0; y < oldHeight; ++y)
    std::copy_n(&_pixels[static_cast<std::size_t>(y) * oldWidth * 4], static_cast<std::size_t>(oldWidth) * 4,
                &pixels[static_cast<std::size_t>(y) * oldWidth * 2 * 4]);
  _pixels = std::move(pixels);
  _atlasWidth = oldWidth * 2;
  _atlasHeight = oldHeight * 2;
  _pixelsDirty = true;
  ++_atlasVersion;
  return true;
}

// Glyphs handed out earlier, at every size, now point at wiped pixels and must be asked for again.
// This can happen inside a single GetGlyph, so a text may lose glyphs it fetched moments before.
void Font::Clear() {
  FillClear(_pixels, _pixels.size());
  _shelves.clear();
  _nextShelfY = 0;
  for (auto& face : _faces) face->ClearGlyphs();
  _pixelsDirty = true;
  ++_atlasVersion;
}

void Font::Flush() {
  if (!_pixelsDirty && _texture) return;
  // A grown atlas gets a new texture object, so a pointer kept from an earlier atlas() still
  // refers to the old one.
  if (!_texture || _texture->width() != _atlasWidth || _texture->height() != _atlasHeight) {
    _texture = std::make_shared<Texture2D>(_atlasWidth, _atlasHeight, Color{1, 1, 1, 0});
    _texture->name = "Font atlas " + _name;
    _texture->mipmaps = false;
    _texture->filterMode = FilterMode::Bilinear;
  }
  _texture->SetRawData(_pixels);
  _pixelsDirty = false;
}

const std::shared_ptr<Texture2D>& Font::atlas() {
  Flush();
  return _texture;
}

// Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9. min is
// the smallest value that needs the sequence's length.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  constexpr char32_t kReplacement = 0xFFFD;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    int extra = 0;
    char32_t cp = 0, min = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(extra); ++j) {
      if (i + j >= n || (p[i + j] & 0xC0) != 0x80) break;
      cp = (cp << 6) | (p[i + j] & 0x3F);
    }
    // Rejects cut-off sequences, overlong forms (C0 80 gives 0, below 0x80), surrogates and values
    // past the Unicode range. Each yields one replacement. E2 82 followed by A skips two bytes, so
    // the A is still decoded.
    if (j <= static_cast<std::size_t>(extra) || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      i += j;  // the lead byte and the continuation bytes that belonged to it
      continue;
    }
    out.push_back(cp);
    i += j;
  }
}

}  // namespace engine
