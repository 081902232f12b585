/*
 * Lays out a string and turns it into quads textured from the font's atlas. Build decodes the text
 * into _codepoints, BreakLines splits that into _lines, and each glyph is then placed at a pen
 * position. The preferred-size methods run the same decoding and breaking, and overwrite the same
 * two buffers. Glyphs are made at the font size times the canvas scale, so OnCanvasUpdate compares
 * scale, font and atlas version with the _built values and marks the text dirty when one has
 * changed.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Tabs count as one space. Measuring, breaking and drawing all go through this, so their widths
// agree.
char32_t Printable(char32_t c) { return c == '\t' ? U' ' : c; }

}  // namespace

Text::Text() { _color = Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }

Text::Text(const Text& other)
    : MaskableGraphic(other),
      _text(other._text),
      _font(other._font),
      _fontSize(other._fontSize),
      _alignment(other._alignment),
      _horizontalOverflow(other._horizontalOverflow),
      _verticalOverflow(other._verticalOverflow),
      _lineSpacing(other._lineSpacing) {}

void Text::SetText(std::string_view text) {
  if (text == _text) return;
  const std::size_t room = _text.capacity();
  _text.assign(text.data(), text.size());  // in the text's own storage while it fits
  // A changed capacity means the string was reallocated, and the buffers sized from it must
  // follow.
  if (_text.capacity() != room) ReserveGlyphs();
  SetVerticesDirty();
}

void Text::Prepare() {
  MaskableGraphic::Prepare();
  ReserveGlyphs();
}

// Sized by capacity rather than length, so later texts that fit the string's storage also fit
// these buffers.
void Text::ReserveGlyphs() {
  // A byte decodes to at most one code point, and a code point draws at
  // most one quad and starts at most one line (after the first).
  const std::size_t glyphs = _text.capacity();
  ReserveQuads(glyphs);
  _codepoints.reserve(glyphs);
  _lines.reserve(glyphs + 1);
}

Font* Text::font() const {
  if (Font* f = _font.Get()) return f;
  return Font::Default();
}

void Text::SetFont(Font* font) {
  if (_font.Get() == font) return;
  _font = Ref<Font>(font);
  // A different font also means a different atlas texture, so marking the vertices alone would not
  // do.
  SetAllDirty();
}

void Text::SetFontSize(int size) {
  size = std::max(size, 1);
  if (size == _fontSize) return;
  _fontSize = size;
  SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor alignment) {
  if (alignment == _alignment) return;
  _alignment = alignment;
  SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == _horizontalOverflow) return;
  _horizontalOverflow = mode;
  SetVerticesDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
  if (mode == _verticalOverflow) return;
  _verticalOverflow = mode;
  SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
  if (spacing == _lineSpacing) return;
  _lineSpacing = spacing;
  SetVerticesDirty();
}

std::shared_ptr<Texture> Text::mainTexture() const {
  Font* f = font();
  if (f) return f->atlas();
  return Texture2D::whiteTexture();
}

float Text::CanvasScale() const {
  const Canvas* c = drawingCanvas();
  const float s = c ? c->scaleFactor() : 1.0f;
  return s > 0 ? s : 1.0f;
}

// Rounds to whole pixels: size 14 at scale 1.25 is 17.5 and gives 18. Callers multiply by
// _fontSize / px to get back to canvas units, which also undoes the rounding and the clamping.
int Text::PixelSize(float scale) const {
  return std::clamp(static_cast<int>(std::lround(_fontSize * scale)), 1, Font::kMaxPixelSize);
}

// Requests each glyph at the current pixel size ahead of layout, for the given characters and the
// present text. _codepoints serves as scratch space, which is harmless because Build decodes
// again.
void Text::PrepareGlyphs(std::string_view characters) {
  Font* f = font();
  if (!f) return;
  const int px = PixelSize(CanvasScale());
  for (std::string_view part : {characters, std::string_view(_text)}) {
    DecodeUtf8(part, _codepoints);
    for (char32_t c : _codepoints) f->GetGlyph(px, c);
  }
  _codepoints.clear();
}

void Text::OnCanvasUpdate() {
  const Font* f = font();
  // The atlas version matters even when this text is unchanged, because its quads hold coordinates
  // into the atlas as it was when they were built.
  if (CanvasScale() != _builtScale || f != _builtFont || (f && f->atlasVersion() != _builtAtlasVersion)) SetAllDirty();
}

// Width in glyph pixels of a range of _codepoints, which must be decoded already. Trailing blanks
// are left out, so centred and right-aligned lines are placed by their visible part.
int Text::Measure(Font& font, int px, std::size_t begin, std::size_t end) {
  while (end > begin && IsBlank(_codepoints[end - 1])) --end;
  int width = 0;
  char32_t previous = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const char32_t c = Printable(_codepoints[i]);
    width += font.Kerning(px, previous, c) + font.GetGlyph(px, c).advance;
    previous = c;
  }
  return width;
}

// Fills _lines greedily, going back to the last blank when a character does not fit, or breaking
// right before that character if the line has none. The last line is added unconditionally, so
// there is at least one, and "a\n" gives two.
void Text::BreakLines(Font& font, int px, float maxWidth) {
  _lines.clear();
  const std::size_t n = _codepoints.size();
  std::size_t lineStart = 0;
  std::size_t lastBlank = n;  // none
  int pen = 0;
  char32_t previous = 0;
  // `end` is where the finished line stops and `next` where the following one starts; a gap
  // between them drops the newline or blank at the break.
  auto endLine = [&](std::size_t end, std::size_t next) {
    _lines.push_back({lineStart, end, Measure(font, px, lineStart, end)});
    lineStart = next;
    lastBlank = n;
    pen = 0;
    previous = 0;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t raw = _codepoints[i];
    if (raw == '\n') {
      endLine(i, i + 1);
      continue;
    }
    if (raw == '\r') continue;
    const char32_t c = Printable(raw);
    const Font::Glyph g = font.GetGlyph(px, c);
    const int kern = font.Kerning(px, previous, c);
    // Some glyphs reach further right than their advance, so the larger of the two has to fit.
    const int extent = std::max(g.advance, g.left + g.width);
    // Blanks never cause a break and may hang over the edge. Requiring i > lineStart puts at least
    // one character on each line, however narrow the rectangle.
    if (!IsBlank(c) && i > lineStart && static_cast<float>(pen + kern + extent) > maxWidth) {
      // With advances of 10, no kerning and maxWidth 50, "aaa bbbb" overflows at the second b (50
      // + 10). The line ends at the blank, index 3, the next starts at 4, the loop below brings
      // the pen to 10 for the first b, and the second b takes it to 20.
      if (lastBlank < n) {
        const std::size_t resume = lastBlank + 1;
        endLine(lastBlank, resume);
        // Re-measure the part of the word already passed.
        for (std::size_t k = resume; k < i; ++k) {
          const char32_t w = Printable(_codepoints[k]);
          pen += font.Kerning(px, previous, w) + font.GetGlyph(px, w).advance;
          previous = w;
        }
      } else {
        endLine(i, i);
      }
      // The kerning from above no longer applies, since the break may have changed the preceding
      // character or left none.
      const int kernAfter = font.Kerning(px, previous, c);
      pen += kernAfter + g.advance;
      previous = c;
      continue;
    }
    if (IsBlank(c)) lastBlank = i;
    pen += kern + g.advance;
    previous = c;
  }
  _lines.push_back({lineStart, n, Measure(font, px, lineStart, n)});
}

void Text::UpdateGeometry() {
  const Font* f = font();
  _builtFont = f;
  // Set before the base call because Build takes its pixel size from it.
  _builtScale = CanvasScale();
  Graphic::UpdateGeometry();
  // Read after building, since placing glyphs can itself change the atlas; an earlier value would
  // make OnCanvasUpdate rebuild needlessly.
  _builtAtlasVersion = f ? f->atlasVersion() : 0;
}

void Text::OnPopulateMesh(VertexList& mesh) {
  Font* f = font();
  _lineCount = 0;
  if (!f) return;
  const std::uint32_t version = f->atlasVersion();
  Build(mesh, *f);
  if (f->atlasVersion() != version) {
    // The atlas was grown or refilled while this text was placed: build
    // again so every glyph refers to the new atlas.
    mesh.Clear();
    Build(mesh, *f);
  }
}

void Text::Build(VertexList& mesh, Font& font) {
  _lineCount = 0;
  if (_text.empty()) return;
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = GetPixelAdjustedRect();
  const int px = PixelSize(_builtScale);
  // Layout runs in glyph pixels and k converts back. Size 14 at scale 2 gives px 28 and k 0.5, so
  // a rectangle 100 units wide is 200 glyph pixels.
  const float k = static_cast<float>(_fontSize) / static_cast<float>(px);  // canvas units per glyph pixel
  const float width = r.width / k, height = r.height / k;                  // rectangle in glyph pixels

  DecodeUtf8(_text, _codepoints);
  // Without wrapping the limit is too large to reach, so only newlines end a line.
  BreakLines(font, px, _horizontalOverflow == HorizontalWrapMode::Wrap ? width : 1e30f);

  const Font::Metrics m = font.GetMetrics(px);
  const float lineHeight = static_cast<float>(m.lineSkip) * _lineSpacing;
  const float firstLine = static_cast<float>(m.ascent - m.descent);
  std::size_t lines = _lines.size();
  if (_verticalOverflow == VerticalWrapMode::Truncate) {
    // The first line needs its full height and each further one lineHeight: with 20 and 24, a
    // height of 70 fits 1 + floor(50 / 24) = 3 lines. The small tolerance keeps a line that fits
    // exactly from being lost to float rounding.
    const std::size_t fit = height + 1e-3f < firstLine
                                ? 0
                                : 1 + static_cast<std::size_t>(std::floor((height - firstLine) / lineHeight + 1e-3f));
    lines = std::min(lines, fit);
  }
  if (lines == 0) return;
  const float block = firstLine + lineHeight * static_cast<float>(lines - 1);
  // Relies on the anchors being numbered row by row in threes: value 5 gives row 1, column 2,
  // which is middle right.
  const int row = static_cast<int>(_alignment) / 3, column = static_cast<int>(_alignment) % 3;
  float top = height;  // top of the block, pixels above the rectangle's bottom
  // For height 100 and block 40 the top is at 70, leaving 30 above and 30 below.
  if (row == 1) top = (height + block) * 0.5f;
  if (row == 2) top = block;

  const Color32 color = Color32::From(_color);
  const float atlasW = static_cast<float>(font.atlasWidth()), atlasH = static_cast<float>(font.atlasHeight());
  for (std::size_t li = 0; li < lines; ++li) {
    const Line& line = _lines[li];
    // Baseline and starting pen are rounded to whole glyph pixels, so glyphs are not placed at
    // fractions of a pixel.
    const float baseline = std::round(top - static_cast<float>(m.ascent) - lineHeight * static_cast<float>(li));
    float x = 0;
    if (column == 1) x = (width - static_cast<float>(line.width)) * 0.5f;
    if (column == 2) x = width - static_cast<float>(line.width);
    int pen = static_cast<int>(std::round(x));
    char32_t previous = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const char32_t raw = _codepoints[i];
      if (raw == '\r') continue;
      const char32_t c = Printable(raw);
      // Kerning moves the pen before the glyph is placed and the advance after it, the same sum
      // that Measure makes.
      pen += font.Kerning(px, previous, c);
      const Font::Glyph g = font.GetGlyph(px, c);
      previous = c;
      // Glyphs without pixels, such as spaces, add no quad but still advance the pen.
      if (g.width > 0 && g.height > 0) {
        const float gx0 = static_cast<float>(pen + g.left), gy1 = baseline + static_cast<float>(g.top);
        const float gx1 = gx0 + static_cast<float>(g.width), gy0 = gy1 - static_cast<float>(g.height);
        const Vector2 p0(r.x + gx0 * k, r.y + gy0 * k), p1(r.x + gx1 * k, r.y + gy1 * k);
        const Vector2 uv0(g.x / atlasW, g.y / atlasH), uv1((g.x + g.width) / atlasW, (g.y + g.height) / atlasH);
        // Corners go bottom left, top left, top right, bottom right, each with the matching corner
        // of the glyph's atlas cell.
        mesh.AddQuad({{p0.x, p0.y, 0}, color, uv0, {0, 0}}, {{p0.x, p1.y, 0}, color, {uv0.x, uv1.y}, {0, 0}},
                     {{p1.x, p1.y, 0}, color, uv1, {0, 0}}, {{p1.x, p0.y, 0}, color, {uv1.x, uv0.y}, {0, 0}});
      }
      pen += g.advance;
    }
  }
  // Counts the lines left after truncation; the early returns above leave it at 0.
  _lineCount = static_cast<int>(lines);
}

// Breaks at newlines only and takes the widest line, whatever the overflow mode. A widest line of
// 105 glyph pixels at px 28 and size 14 gives 52.5 canvas units.
float Text::preferredWidth() {
  Font* f = font();
  if (!f || _text.empty()) return 0;
  const int px = PixelSize(CanvasScale());
  DecodeUtf8(_text, _codepoints);
  BreakLines(*f, px, 1e30f);
  int widest = 0;
  for (const Line& line : _lines) widest = std::max(widest, line.width);
  return static_cast<float>(widest) * static_cast<float>(_fontSize) / static_cast<float>(px);
}

float Text::preferredHeight() {
  Font* f = font();
  const RectTransform* rt = rectTransform();
  if (!f || _text.empty()) return 0;
  const int px = PixelSize(CanvasScale());
  const float k = static_cast<float>(_fontSize) / static_cast<float>(px);
  DecodeUtf8(_text, _codepoints);
  // When wrapping, the height depends on the rectangle's present width, so the width has to be
  // settled before this is asked.
  BreakLines(*f, px, _horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->rect().width / k : 1e30f);
  const Font::Metrics m = f->GetMetrics(px);
  // All lines count, even those that truncation would hide. BreakLines leaves at least one line,
  // so size() - 1 cannot wrap around. Three lines with 20 and 24 give 68 glyph pixels, or 34 units
  // at k 0.5.
  const float block = static_cast<float>(m.ascent - m.descent) +
                      static_cast<float>(m.lineSkip) * _lineSpacing * static_cast<float>(_lines.size() - 1);
  return block * k;
}

}  // namespace engine
