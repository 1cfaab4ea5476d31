// Bitmap fonts: reads our ".Fnt" files into one glyph image and draws text with it on the canvas.
#include "platform/font.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/images.h"

namespace {

// File layout (docs/font-format.md): 20-byte header, 256 advances, 256 1-bit cells, CRC-32.
constexpr int kHeaderSize = 20;
constexpr int kAdvanceOffset = kHeaderSize;
constexpr int kBitmapOffset = kAdvanceOffset + 256;
constexpr int kMaxCell = 128;
constexpr long kMaxFileSize =
    kBitmapOffset + 256L * kMaxCell * ((kMaxCell + 7) / 8) + 4;
// Scale is an unsigned 16-bit value; larger ones are held at its top so sizes stay in int range.
constexpr int64_t kMaxScale = 65535;

int Read16(const std::vector<uint8_t>& d, size_t at) { return d[at] | (d[at + 1] << 8); }

uint32_t Read32(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
         (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Whole file, or false when it cannot be read or is larger than any valid font file.
bool ReadSmallFile(const std::string& path, std::vector<uint8_t>& out) {
  std::string reason;
  std::FILE* f = OpenRegularFile(path, reason);
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxFileSize && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#$RRGGBB" at Text[At]: the opaque colour it names, as 0xAABBGGRR.
bool ColourCode(std::string_view text, size_t at, TColor32& colour) {
  if (text.size() - at < 8 || text[at] != '#' || text[at + 1] != '$') return false;
  uint32_t rgb = 0;
  for (size_t i = at + 2; i < at + 8; ++i) {
    const int v = HexDigit(text[i]);
    if (v < 0) return false;
    rgb = (rgb << 4) | static_cast<uint32_t>(v);
  }
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  colour = 0xFF000000u | (b << 16) | (g << 8) | r;
  return true;
}

int64_t EffectiveScale(const Font& font) {
  return std::clamp<int64_t>(font.Scale, 0, kMaxScale);
}

}  // namespace

bool LoadFont(Font& font, const std::string& path, int format) {
  std::vector<uint8_t> d;
  bool ok = ReadSmallFile(path, d) && d.size() >= static_cast<size_t>(kBitmapOffset + 4) &&
            d[0] == 'K' && d[1] == 'T' && d[2] == 'F' && d[3] == 'N' && Read16(d, 4) == 1;
  int cellW = 0, cellH = 0, originX = 0, originY = 0, baseline = 0, lineHeight = 0;
  size_t glyphBytes = 0, rowBytes = 0;
  if (ok) {
    cellW = Read16(d, 6);
    cellH = Read16(d, 8);
    originX = Read16(d, 10);
    originY = Read16(d, 12);
    baseline = Read16(d, 14);
    lineHeight = Read16(d, 16);
    rowBytes = static_cast<size_t>(cellW + 7) / 8;
    glyphBytes = rowBytes * static_cast<size_t>(cellH);
    ok = cellW >= 1 && cellW <= kMaxCell && cellH >= 1 && cellH <= kMaxCell &&
         originX <= cellW && originY <= cellH && baseline <= lineHeight && lineHeight <= 255 &&
         Read16(d, 18) == 0 && d.size() == kBitmapOffset + 256 * glyphBytes + 4;
  }
  if (ok) {
    const size_t body = d.size() - 4;
    ok = crc32(0L, d.data(), static_cast<uInt>(body)) == Read32(d, body);
  }
  FreeFont(font);
  if (!ok) return false;

  // Ink is opaque white and the rest transparent black: colour comes from modulation, and an
  // additive effect then adds nothing outside the letters.
  std::vector<uint32_t> pixels(static_cast<size_t>(cellW) * cellH * 256, 0);
  for (int c = 0; c < 256; ++c) {
    const uint8_t* cell = d.data() + kBitmapOffset + glyphBytes * c;
    uint32_t* out = pixels.data() + static_cast<size_t>(cellW) * cellH * c;
    bool ink = false;
    for (int y = 0; y < cellH; ++y) {
      for (int x = 0; x < cellW; ++x) {
        if (cell[y * rowBytes + x / 8] & (0x80 >> (x % 8))) {
          out[y * cellW + x] = 0xFFFFFFFFu;
          ink = true;
        }
      }
    }
    font.Ink[c] = ink ? 1 : 0;
    font.Advance[c] = d[kAdvanceOffset + c];
  }
  font.Glyphs = CreateImage(cellW, cellH, 256, pixels.data(), format);
  font.CellWidth = cellW;
  font.CellHeight = cellH;
  font.OriginX = originX;
  font.OriginY = originY;
  font.Baseline = baseline;
  font.LineHeight = lineHeight;
  font.Loaded = font.Glyphs != 0;
  return font.Loaded;
}

void FreeFont(Font& font) {
  FreeImage(font.Glyphs);
  font.Loaded = false;
  font.CellWidth = font.CellHeight = 0;
  font.OriginX = font.OriginY = font.Baseline = font.LineHeight = 0;
  std::fill(std::begin(font.Advance), std::end(font.Advance), uint8_t{0});
  std::fill(std::begin(font.Ink), std::end(font.Ink), uint8_t{0});
}

void TextOut(Canvas& canvas, const Font& font, std::string_view text, int x, int y,
             TColor32 color) {
  TextOutFx(canvas, font, text, x, y, color, fxBlend);
}

void TextOutFx(Canvas& canvas, const Font& font, std::string_view text, int x, int y,
               TColor32 color, int effect) {
  const int64_t scale = EffectiveScale(font);
  if (!font.Loaded || scale == 0) return;
  // Scaled cell extent, generously rounded: only used to skip cells that are surely off-screen.
  const int64_t cellW = (font.CellWidth * scale + 255) / 256 + 1;
  const int64_t cellH = (font.CellHeight * scale + 255) / 256 + 1;
  // The cell's origin offsets, scaled once, so each glyph sits exactly at its pen position.
  const int64_t offsetX = (font.OriginX * scale + 128) >> 8;
  const int64_t top = y - ((font.OriginY * scale + 128) >> 8);
  if (top >= Canvas::Height || top + cellH <= 0) return;
  color |= 0xFF000000u;
  // Positions come from the running sum at natural size, scaled each time: no drift.
  int64_t pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '#' && ColourCode(text, i, color)) {
      i += 7;
      continue;
    }
    const auto ch = static_cast<unsigned char>(text[i]);
    const int64_t left = x + ((pen * scale) >> 8) - offsetX;
    if (left >= Canvas::Width) break;  // advances never go backward
    pen += font.Advance[ch];
    if (!font.Ink[ch] || left + cellW <= 0) continue;
    if (scale == 256)
      canvas.DrawImageColored(font.Glyphs, static_cast<int>(left), static_cast<int>(top), color, ch,
                              effect);
    else
      canvas.DrawImageScaledColored(font.Glyphs, static_cast<int>(left), static_cast<int>(top),
                                    static_cast<int>(scale), color, ch, effect);
  }
}

int TextWidth(const Font& font, std::string_view text) {
  const int64_t scale = EffectiveScale(font);
  if (!font.Loaded || scale == 0) return 0;
  int64_t sum = 0;
  TColor32 ignored = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '#' && ColourCode(text, i, ignored)) {
      i += 7;
      continue;
    }
    sum += font.Advance[static_cast<unsigned char>(text[i])];
  }
  return static_cast<int>(std::min<int64_t>((sum * scale) >> 8, INT_MAX));
}
