#pragma once
// Font: a TrueType font (SDL2_ttf) whose glyphs are rasterised on demand,
// at each pixel size texts ask for, into one atlas texture shared by every
// text using the font (so texts of one font batch together). Glyphs are
// white with the coverage in alpha; texts tint them with their colour.
//
// Fonts are loaded by name and live for the rest of the run: "DejaVuSans"
// is assets/fonts/DejaVuSans.ttf when that exists, else the system's
// /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf (package
// fonts-dejavu-core). A font of another system package is named by a text
// file assets/fonts/NAME.font whose first line (not starting with '#') is
// the font file's path. Font::Default() is DejaVuSans.
//
// The atlas starts at 1024x1024 and doubles up to 4096x4096; when even that
// is full it is cleared and refilled with the glyphs asked for from then on.
// Both change atlasVersion(), after which texts rebuild their meshes.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/asset.h"
#include "platform/render/texture.h"

namespace engine {

class Font : public Asset {
 public:
  struct Glyph {
    int x = 0, y = 0;           // atlas pixel of the bitmap's bottom-left corner
    int width = 0, height = 0;  // bitmap size, pixels (0 for blanks)
    int left = 0, top = 0;      // bitmap's left edge from the pen, its top edge above the baseline
    int advance = 0;            // pen advance, pixels
  };
  struct Metrics {
    int ascent = 0;    // pixels above the baseline
    int descent = 0;   // pixels below it (negative)
    int lineSkip = 0;  // baseline to baseline
  };

  static constexpr const char* kDefaultName = "DejaVuSans";
  static constexpr const char* kSystemFolder = "/usr/share/fonts/truetype/dejavu";
  static constexpr int kMaxPixelSize = 512;

  Font(std::string name, std::string path);
  ~Font() override;
  Font(const Font&) = delete;

  // The font called `name`; nullptr and one error line saying where it was
  // looked for when there is none or it cannot be opened.
  static Font* Load(std::string_view name);
  static Font* Default();
  // Copies newly rasterised glyphs of every font into their atlas textures.
  static void FlushAll();

  const std::string& fontName() const { return _name; }
  const std::string& path() const { return _path; }

  // Pixel sizes are clamped to 1..kMaxPixelSize.
  Glyph GetGlyph(int pixelSize, char32_t codepoint);
  Metrics GetMetrics(int pixelSize);
  // Extra pen advance between two glyphs, pixels (usually 0 or negative).
  int Kerning(int pixelSize, char32_t left, char32_t right);
  bool HasGlyph(char32_t codepoint);

  // The atlas with every glyph rasterised so far.
  const std::shared_ptr<Texture2D>& atlas();
  int atlasWidth() const { return _atlasWidth; }
  int atlasHeight() const { return _atlasHeight; }
  std::uint32_t atlasVersion() const { return _atlasVersion; }

 private:
  struct Face;
  Face* FaceFor(int pixelSize);
  Glyph Rasterise(Face& face, char32_t codepoint);
  bool Place(int width, int height, int& x, int& y);
  bool Grow();
  void Clear();
  void Flush();

  std::string _name;
  std::string _path;
  std::vector<std::uint8_t> _file;  // the font file's bytes, which the faces read (declared before them)
  std::vector<std::unique_ptr<Face>> _faces;
  Face* _lastFace = nullptr;          // the face asked for last (texts ask for one size many times)
  std::vector<std::uint8_t> _pixels;  // RGBA, bottom row first
  int _atlasWidth = 0, _atlasHeight = 0;
  struct Shelf {
    int y, height, x;
  };
  std::vector<Shelf> _shelves;
  int _nextShelfY = 0;
  bool _pixelsDirty = false;
  std::uint32_t _atlasVersion = 1;
  std::shared_ptr<Texture2D> _texture;
  bool _open = false;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD. `out` is
// cleared first (its storage kept).
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine
