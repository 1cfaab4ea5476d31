// Bitmap fonts: glyph images with advance widths, drawn on the canvas with a scale.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "platform/canvas.h"
#include "platform/types.h"

struct Font {
  int Scale = 256;             // 256 = natural size
  ImageHandle Glyphs = 0;      // one pattern per character code 0..255
  int CellWidth = 0;           // pattern size
  int CellHeight = 0;
  uint8_t Advance[256] = {};   // advance widths in pixels at natural size
  bool Loaded = false;
  int OriginX = 0;             // the pen's top-left (text top line) inside a cell, in pixels
  int OriginY = 0;
  int Baseline = 0;            // rows from the text top line down to the baseline
  int LineHeight = 0;          // rows from the text top line to the lowest descender
  uint8_t Ink[256] = {};       // 1 where the glyph has visible pixels (blank ones are skipped)
};

// Loads a font file; a missing or damaged file leaves the font unloaded (text then draws nothing).
bool LoadFont(Font& font, const std::string& path, int format);
void FreeFont(Font& font);

// Text with its top-left at X, Y, blended by the font's alpha; the colour's alpha byte is ignored.
void TextOut(Canvas& canvas, const Font& font, std::string_view text, int x, int y,
             TColor32 color);
// As TextOut with an effect. In both, "#$RRGGBB" inside the text switches the colour for what
// follows; those eight characters are neither drawn nor counted by TextWidth.
void TextOutFx(Canvas& canvas, const Font& font, std::string_view text, int x, int y,
               TColor32 color, int effect);
// Width in pixels at the font's current Scale: exactly how far TextOut advances.
int TextWidth(const Font& font, std::string_view text);
