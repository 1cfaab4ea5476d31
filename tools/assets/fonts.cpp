// Asset builder: renders the four bitmap fonts from DejaVu with FreeType into our ".Fnt" files.
#include "assets/builders.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Windows-1252 byte -> Unicode code point; 0 for control codes and unassigned bytes.
uint32_t Cp1252ToUnicode(int byte) {
  static const uint16_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (byte < 0x20 || byte == 0x7F || byte > 0xFF) return 0;
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  if (byte == 0xAD) return '-';  // the soft hyphen is shown, as Windows does
  return static_cast<uint32_t>(byte);
}

// How a face becomes 1-bit glyphs.
enum class Raster {
  Hinted,       // the face's own hinting for monochrome output: sharp stems at small sizes
  Supersampled  // outline rendered at 4x, box-filtered down and thresholded: for larger sizes
};

struct Recipe {
  const char* fileName;
  const char* face;
  int pixelSize;
  Raster raster;
  int threshold;       // Supersampled: coverage 0..255 from which a pixel is ink
  int topPad;          // blank rows between the drawing position and the tallest ASCII glyph
  int letterSpacing;   // pixels added to every printable advance
  bool tabularDigits;  // all ten digits share one advance (right-aligned numbers stay put)
  bool monospaced;     // every printable character takes the advance of '0'
  int equalsAdvance;   // > 0: advance of '=' (rows of '=' join into a rule of the right length)
};

// One rendered character: ink rows x columns, positioned relative to the pen on the baseline.
struct Glyph {
  int left = 0;  // first ink column, relative to the pen
  int top = 0;   // rows of ink above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<uint8_t> ink;  // width * rows, 0 or 1
};

bool RenderGlyph(FT_Face face, const Recipe& r, uint32_t code, Glyph& g) {
  g = Glyph{};
  if (code == 0) return true;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) {
    std::fprintf(stderr, "fonts: %s has no glyph for U+%04X\n", r.face, code);
    return false;
  }
  if (r.raster == Raster::Hinted) {
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO))
      return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    g.ink.assign(static_cast<size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < g.width; ++x)
        g.ink[static_cast<size_t>(y) * g.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return true;
  }
  // Supersampled: the face is set to 4x the size; the bitmap is placed on a grid aligned with
  // whole output pixels, averaged 4x4 and thresholded.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
    return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int bl = face->glyph->bitmap_left;  // in 4x pixels
  const int bt = face->glyph->bitmap_top;
  const int bw = static_cast<int>(bm.width);
  const int bh = static_cast<int>(bm.rows);
  g.advance = static_cast<int>((face->glyph->advance.x / 4 + 32) >> 6);
  if (bw == 0 || bh == 0) return true;
  auto floorDiv4 = [](int v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); };
  const int x0 = floorDiv4(bl);
  const int x1 = floorDiv4(bl + bw - 1) + 1;
  const int yTop = -floorDiv4(-bt);  // ceil(bt / 4): output rows above the baseline
  const int yBottom = floorDiv4(bt - bh);
  g.left = x0;
  g.top = yTop;
  g.width = x1 - x0;
  g.rows = yTop - yBottom;
  g.ink.assign(static_cast<size_t>(g.width) * g.rows, 0);
  for (int oy = 0; oy < g.rows; ++oy) {
    for (int ox = 0; ox < g.width; ++ox) {
      int sum = 0;
      for (int sy = 0; sy < 4; ++sy) {
        // Output row oy covers 4x rows counted downward from yTop*4 above the baseline.
        const int row = bt - (yTop * 4 - (oy * 4 + sy));  // 4x row from the bitmap's top
        if (row < 0 || row >= bh) continue;
        for (int sx = 0; sx < 4; ++sx) {
          const int col = (x0 + ox) * 4 + sx - bl;
          if (col < 0 || col >= bw) continue;
          sum += bm.buffer[static_cast<std::ptrdiff_t>(row) * bm.pitch + col];
        }
      }
      g.ink[static_cast<size_t>(oy) * g.width + ox] = (sum / 16 >= r.threshold) ? 1 : 0;
    }
  }
  return true;
}

bool HasInk(const Glyph& g) {
  return std::any_of(g.ink.begin(), g.ink.end(), [](uint8_t v) { return v != 0; });
}

void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

bool BuildOne(FT_Library lib, const std::string& outDir, const Recipe& r) {
  const std::string facePath = std::string(kFontFolder) + r.face;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, facePath.c_str(), 0, &face)) {
    std::fprintf(stderr, "fonts: cannot open %s (install the package fonts-dejavu-core)\n",
                 facePath.c_str());
    return false;
  }
  const int size = r.raster == Raster::Supersampled ? r.pixelSize * 4 : r.pixelSize;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size))) {
    std::fprintf(stderr, "fonts: %s cannot be set to %d px\n", r.face, size);
    FT_Done_Face(face);
    return false;
  }
  std::vector<Glyph> glyphs(256);
  for (int c = 0; c < 256; ++c) {
    if (!RenderGlyph(face, r, Cp1252ToUnicode(c), glyphs[c])) {
      std::fprintf(stderr, "fonts: cannot render character 0x%02X of %s\n", c, r.face);
      FT_Done_Face(face);
      return false;
    }
  }
  FT_Done_Face(face);

  // Spacing rules, then the inked glyphs re-centred in their new advance.
  auto setAdvance = [](Glyph& g, int advance) {
    g.left += (advance - g.advance) / 2;
    g.advance = advance;
  };
  if (r.monospaced) {
    const int advance = glyphs['0'].advance;
    for (int c = 0; c < 256; ++c)
      if (Cp1252ToUnicode(c)) setAdvance(glyphs[c], advance);
  } else if (r.tabularDigits) {
    int advance = 0;
    for (int c = '0'; c <= '9'; ++c) advance = std::max(advance, glyphs[c].advance);
    for (int c = '0'; c <= '9'; ++c) setAdvance(glyphs[c], advance);
  }
  if (r.equalsAdvance > 0) {
    // The rule glyph: two bars filling the whole advance, so that a row of '=' is a double line.
    Glyph& g = glyphs['='];
    const Glyph orig = g;
    g.left = 0;
    g.width = r.equalsAdvance;
    g.advance = r.equalsAdvance;
    g.ink.assign(static_cast<size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
      const auto row = orig.ink.begin() + static_cast<std::ptrdiff_t>(y) * orig.width;
      if (std::any_of(row, row + orig.width, [](uint8_t v) { return v != 0; }))
        std::fill_n(g.ink.begin() + static_cast<std::ptrdiff_t>(y) * g.width, g.width, uint8_t{1});
    }
  }
  for (int c = 0; c < 256; ++c)
    if (Cp1252ToUnicode(c)) glyphs[c].advance += r.letterSpacing;

  // Text top line: the tallest printable ASCII glyph plus the padding; the cell grows beyond it
  // for accents and descenders, which the origin fields account for.
  int asciiTop = 0;
  for (int c = 0x21; c < 0x7F; ++c)
    if (HasInk(glyphs[c])) asciiTop = std::max(asciiTop, glyphs[c].top);
  const int ascent = asciiTop + r.topPad;
  int minLeft = 0, maxRight = 1, maxTop = ascent, maxBelow = 0;
  for (int c = 0; c < 256; ++c) {
    const Glyph& g = glyphs[c];
    if (!HasInk(g)) continue;
    minLeft = std::min(minLeft, g.left);
    maxRight = std::max(maxRight, g.left + g.width);
    maxTop = std::max(maxTop, g.top);
    maxBelow = std::max(maxBelow, g.rows - g.top);
  }
  const int originX = -minLeft;
  const int originY = maxTop - ascent;
  const int cellW = maxRight - minLeft;
  const int cellH = maxTop + maxBelow;
  if (cellW > 128 || cellH > 128) {
    std::fprintf(stderr, "fonts: %s cell %dx%d is too large\n", r.fileName, cellW, cellH);
    return false;
  }
  for (int c = 0; c < 256; ++c) {
    if (glyphs[c].advance < 0 || glyphs[c].advance > 255) {
      std::fprintf(stderr, "fonts: %s advance of 0x%02X out of range\n", r.fileName, c);
      return false;
    }
  }

  // File layout: see docs/font-format.md.
  std::vector<uint8_t> out = {'K', 'T', 'F', 'N'};
  Put16(out, 1);  // version
  Put16(out, cellW);
  Put16(out, cellH);
  Put16(out, originX);
  Put16(out, originY);
  Put16(out, ascent);                   // baseline, rows below the text top line
  Put16(out, ascent + maxBelow);        // line height from the text top line
  Put16(out, 0);                        // flags
  for (int c = 0; c < 256; ++c) out.push_back(static_cast<uint8_t>(glyphs[c].advance));
  const int rowBytes = (cellW + 7) / 8;
  const size_t glyphBytes = static_cast<size_t>(rowBytes) * cellH;
  const size_t base = out.size();
  out.resize(base + glyphBytes * 256, 0);
  for (int c = 0; c < 256; ++c) {
    const Glyph& g = glyphs[c];
    uint8_t* cell = out.data() + base + glyphBytes * c;
    for (int y = 0; y < g.rows; ++y) {
      const int cy = originY + ascent - g.top + y;
      if (cy < 0 || cy >= cellH) continue;
      for (int x = 0; x < g.width; ++x) {
        if (!g.ink[static_cast<size_t>(y) * g.width + x]) continue;
        const int cx = originX + g.left + x;
        if (cx < 0 || cx >= cellW) continue;
        cell[static_cast<size_t>(cy) * rowBytes + cx / 8] |= static_cast<uint8_t>(0x80 >> (cx % 8));
      }
    }
  }
  const uLong crc = crc32(0L, out.data(), static_cast<uInt>(out.size()));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((crc >> (8 * i)) & 0xFF));

  const std::string path = outDir + "/" + r.fileName;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "fonts: cannot create %s\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "fonts: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool BuildFonts(const std::string& outDir) {
  // Instruments, shop rows, file lists: 16-px rows, small and sharp.
  // Menus, warnings and the intro title: captions in 19-20 px bars.
  // Highscores and creature labels: a larger display face.
  // The intro's console: monospaced, 16-px lines.
  static const Recipe kRecipes[] = {
      {"standard.Fnt", "DejaVuSansCondensed.ttf", 12, Raster::Hinted, 0, 0, 0, true, false, 7},
      {"menu2.Fnt", "DejaVuSans-Bold.ttf", 16, Raster::Hinted, 0, 3, 0, true, false, 0},
      {"menu.Fnt", "DejaVuSansCondensed-Bold.ttf", 24, Raster::Supersampled, 110, 0, 1, true,
       false, 0},
      {"begin.fnt", "DejaVuSansMono.ttf", 14, Raster::Hinted, 0, 1, 0, true, true, 0},
  };
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    std::fprintf(stderr, "fonts: FreeType could not start\n");
    return false;
  }
  bool ok = true;
  for (const Recipe& r : kRecipes) ok = BuildOne(lib, outDir, r) && ok;
  FT_Done_FreeType(lib);
  return ok;
}
