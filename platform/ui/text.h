#pragma once
// Text: a UTF-8 string drawn with a font in the graphic's rectangle.
//
// fontSize is in canvas units; glyphs are rasterised at fontSize x the
// canvas scale in pixels, so text stays sharp at every screen size. Lines
// break at '\n' and, with HorizontalWrapMode::Wrap, at the last space that
// keeps a line inside the rectangle's width (a word wider than the
// rectangle breaks between characters). Lines are lineSpacing x the font's
// line height apart; the block is aligned in the rectangle by `alignment`.
// With VerticalWrapMode::Truncate only the lines that fit in the
// rectangle's height are drawn. Code points the font lacks draw as its
// missing-glyph box; malformed UTF-8 as U+FFFD.
//
// The text keeps room for as many glyphs (mesh quads, decoded code points,
// lines) as its string's storage holds bytes: made when it wakes (or is
// prepared) and again whenever SetText grows the storage, so a rebuild for
// a text that fits the storage allocates nothing.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/ui/font.h"
#include "platform/ui/maskable_graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public MaskableGraphic {
 public:
  Text();
  Text(const Text& other);

  const std::string& text() const { return _text; }
  void SetText(std::string_view text);
  // The font drawn with; Font::Default() unless one is set.
  Font* font() const;
  void SetFont(Font* font);  // nullptr: the default font
  int fontSize() const { return _fontSize; }
  void SetFontSize(int size);  // canvas units, at least 1; default 36
  TextAnchor alignment() const { return _alignment; }
  void SetAlignment(TextAnchor alignment);
  HorizontalWrapMode horizontalOverflow() const { return _horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode verticalOverflow() const { return _verticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode mode);
  float lineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float spacing);  // multiple of the font's line height; default 1

  // Width of the widest line without wrapping, and the height of the text
  // wrapped at the rectangle's width; canvas units.
  float preferredWidth();
  float preferredHeight();
  // Lines drawn at the last rebuild.
  int lineCount() const { return _lineCount; }

  // Rasterises the glyphs of `characters` (UTF-8) and of the current text
  // at the size this text draws at now, so that showing them later (a
  // counter's digits) rasterises nothing. For load time: it may grow the
  // font's atlas, which rebuilds every text of the font.
  void PrepareGlyphs(std::string_view characters);

  std::shared_ptr<Texture> mainTexture() const override;

  // Also makes room for the glyphs of the string's storage (see above).
  void Prepare() override;

 protected:
  void OnPopulateMesh(VertexList& mesh) override;
  void UpdateGeometry() override;
  void OnCanvasUpdate() override;

 private:
  struct Line {
    std::size_t begin, end;  // code point range
    int width;               // pixels, trailing spaces excluded
  };
  // Room for as many glyphs as _text's storage holds bytes.
  void ReserveGlyphs();
  float CanvasScale() const;
  int PixelSize(float scale) const;
  // Breaks the decoded text into lines no wider than `maxWidth` pixels.
  void BreakLines(Font& font, int pixelSize, float maxWidth);
  int Measure(Font& font, int pixelSize, std::size_t begin, std::size_t end);
  void Build(VertexList& mesh, Font& font);

  std::string _text;
  Ref<Font> _font;
  int _fontSize = 36;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
  float _lineSpacing = 1.0f;
  int _lineCount = 0;
  // State of the last build, to rebuild when the scale or the atlas changes.
  float _builtScale = 0;
  std::uint32_t _builtAtlasVersion = 0;
  const Font* _builtFont = nullptr;
  std::vector<char32_t> _codepoints;
  std::vector<Line> _lines;
};

}  // namespace engine
