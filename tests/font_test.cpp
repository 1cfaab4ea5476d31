// Tests of the bitmap fonts: file reading, rejection of damaged files, measuring and drawing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/images.h"
#include "app/program.h"
#include "shell/screens.h"

namespace {

namespace fs = std::filesystem;

// A character's index in the font's tables.
constexpr int Code(char c) { return static_cast<unsigned char>(c); }

// A font file written by the documented layout.
struct FontFields {
  int cellW = 4, cellH = 6, originX = 0, originY = 0, baseline = 5, lineHeight = 6;
  uint8_t advance[256] = {};
  std::function<bool(int ch, int x, int y)> ink = [](int, int, int) { return false; };
};

void Put16(std::vector<uint8_t>& d, int v) {
  d.push_back(static_cast<uint8_t>(v & 0xFF));
  d.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendCrc(std::vector<uint8_t>& d) {
  const uLong crc = crc32(0L, d.data(), static_cast<uInt>(d.size()));
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

std::vector<uint8_t> FontBytes(const FontFields& s) {
  std::vector<uint8_t> d = {'K', 'T', 'F', 'N'};
  for (int v : {1, s.cellW, s.cellH, s.originX, s.originY, s.baseline, s.lineHeight, 0})
    Put16(d, v);
  d.insert(d.end(), s.advance, s.advance + 256);
  const int rowBytes = (s.cellW + 7) / 8;
  for (int c = 0; c < 256; ++c)
    for (int y = 0; y < s.cellH; ++y)
      for (int b = 0; b < rowBytes; ++b) {
        uint8_t v = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = b * 8 + bit;
          if (x < s.cellW && s.ink(c, x, y)) v |= static_cast<uint8_t>(0x80 >> bit);
        }
        d.push_back(v);
      }
  AppendCrc(d);
  return d;
}

// Test font: 'I' and '#' are a full-height bar in column 0 of a 4 x 6 cell, 'B' is one pixel
// at (1, 2), 'a' and ' ' are blank. Advances: I 3, B 4, a 5, b 7, space 2, '#' 3, '$' 3,
// hex digits 1.
FontFields TestFields() {
  FontFields s;
  s.advance[Code('I')] = 3;
  s.advance[Code('B')] = 4;
  s.advance[Code('a')] = 5;
  s.advance[Code('b')] = 7;
  s.advance[Code(' ')] = 2;
  s.advance[Code('#')] = 3;
  s.advance[Code('$')] = 3;
  for (char c : std::string("0123456789abcdefABCDEFG")) s.advance[static_cast<uint8_t>(c)] = 1;
  s.advance[Code('a')] = 5;
  s.advance[Code('b')] = 7;
  s.ink = [](int c, int x, int y) {
    if (c == 'I' || c == '#') return x == 0;
    if (c == 'B') return x == 1 && y == 2;
    return false;
  };
  return s;
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    dir_ = fs::temp_directory_path() / ("kt_font_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    canvas_ = std::make_unique<Canvas>();
    canvas_->SetFiltering(false);
    canvas_->Clear(0xFF000000);
  }
  void TearDown() override {
    FreeFont(font_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Write(const std::vector<uint8_t>& bytes, const std::string& name = "t.Fnt") {
    const std::string path = (dir_ / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  void LoadTestFont() { ASSERT_TRUE(LoadFont(font_, Write(FontBytes(TestFields())), 25)); }

  uint32_t Px(int x, int y) const { return canvas_->Pixels()[y * Canvas::Width + x]; }

  // Columns of row Y where a run of non-black pixels starts.
  std::vector<int> RunStarts(int y) const {
    std::vector<int> starts;
    for (int x = 0; x < Canvas::Width; ++x)
      if ((Px(x, y) & 0xFFFFFF) != 0 && (x == 0 || (Px(x - 1, y) & 0xFFFFFF) == 0))
        starts.push_back(x);
    return starts;
  }

  bool CanvasIs(uint32_t colour) const {
    for (int i = 0; i < Canvas::Width * Canvas::Height; ++i)
      if (canvas_->Pixels()[i] != colour) return false;
    return true;
  }

  fs::path dir_;
  std::unique_ptr<Canvas> canvas_;
  Font font_;
};

TEST_F(FontTest, FileRoundTripBuildsOneImageOfAllCharacters) {
  LoadTestFont();
  EXPECT_TRUE(font_.Loaded);
  EXPECT_EQ(font_.CellWidth, 4);
  EXPECT_EQ(font_.CellHeight, 6);
  EXPECT_EQ(font_.Advance[Code('b')], 7);
  EXPECT_EQ(font_.Ink[Code('B')], 1);
  EXPECT_EQ(font_.Ink[Code('a')], 0);
  const ImageData* img = GetImage(font_.Glyphs);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->PatternWidth, 4);
  EXPECT_EQ(img->PatternHeight, 6);
  EXPECT_EQ(img->PatternCount, 256);
  EXPECT_EQ(img->Format, 25);
  const uint32_t* b = img->Pixels + 4 * 6 * 'B';
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool ink = x == 1 && y == 2;
      EXPECT_EQ(b[y * 4 + x] >> 24, ink ? 0xFFu : 0u) << x << "," << y;
      if (ink) {
        EXPECT_EQ(b[y * 4 + x] & 0xFFFFFF, 0xFFFFFFu);
      }
    }
  // Loading again replaces the image; freeing unloads.
  const ImageHandle first = font_.Glyphs;
  LoadTestFont();
  EXPECT_EQ(GetImage(first), nullptr);
  FreeFont(font_);
  EXPECT_FALSE(font_.Loaded);
  EXPECT_EQ(font_.Glyphs, 0u);
}

TEST_F(FontTest, DamagedFilesLeaveTheFontUnloaded) {
  const std::vector<uint8_t> good = FontBytes(TestFields());
  auto withHeader = [&](int offset, int value) {
    std::vector<uint8_t> d(good.begin(), good.end() - 4);
    d[offset] = static_cast<uint8_t>(value & 0xFF);
    d[offset + 1] = static_cast<uint8_t>(value >> 8);
    AppendCrc(d);
    return d;
  };
  std::vector<uint8_t> garbage(good.size());
  uint32_t seed = 12345;
  for (auto& v : garbage) v = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  std::vector<uint8_t> flipped = good;
  flipped[400] ^= 0x10;
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  FontFields huge = TestFields();
  huge.cellW = 129;
  huge.cellH = 128;

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"one byte long", longer},
      {"garbage", garbage},
      {"bit flipped", flipped},
      {"bad magic", withHeader(0, 'X' | ('T' << 8))},
      {"version 2", withHeader(4, 2)},
      {"zero width", withHeader(6, 0)},
      {"absurd height", withHeader(8, 60000)},
      {"origin outside the cell", withHeader(10, 5)},
      {"unknown flags", withHeader(18, 1)},
      {"cell too wide", FontBytes(huge)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTestFont();  // a failed load also drops what was loaded before
    EXPECT_FALSE(LoadFont(font_, Write(c.bytes), 25));
    EXPECT_FALSE(font_.Loaded);
    EXPECT_EQ(font_.Glyphs, 0u);
    EXPECT_EQ(TextWidth(font_, "IIII"), 0);
    TextOut(*canvas_, font_, "IIII", 10, 10, 0xFFFFFFFF);
    EXPECT_TRUE(CanvasIs(0xFF000000));
  }
  EXPECT_FALSE(LoadFont(font_, (dir_ / "missing.Fnt").string(), 25));
  EXPECT_FALSE(LoadFont(font_, dir_.string(), 25));  // a folder, not a file
  EXPECT_FALSE(font_.Loaded);
}

TEST_F(FontTest, UnloadedFontDrawsNothing) {
  Font none;
  TextOut(*canvas_, none, "IBIB", 0, 0, 0xFFFFFFFF);
  TextOutFx(*canvas_, none, "IBIB", 0, 0, 0xFFFFFFFF, fxAdd);
  EXPECT_TRUE(CanvasIs(0xFF000000));
  EXPECT_EQ(TextWidth(none, "IBIB"), 0);
}

TEST_F(FontTest, TextWidthScalesTheAdvanceSumAndSkipsColourCodes) {
  LoadTestFont();
  const struct {
    const char* text;
    int scale;
    int width;
  } cases[] = {
      {"", 256, 0},
      {"ab", 256, 12},
      {"ab", 512, 24},
      {"ab", 384, 18},
      {"ab", 320, 15},
      {"ab", 224, 10},  // 10.5 truncated
      {"ab", 0, 0},
      {"a#$FF00aab", 256, 12},
      {"#$ffffff", 256, 0},
      {"a#$FF00a", 256, 5 + 3 + 3 + 1 + 1 + 1 + 1 + 5},  // too short: plain text
      {"a#$GG0000b", 256, 5 + 3 + 3 + 1 + 1 + 1 + 1 + 1 + 1 + 7},
      {"a#FF0000b", 256, 5 + 3 + 6 + 7},
      {"\xff\x80", 256, 0},
  };
  for (const auto& c : cases) {
    font_.Scale = c.scale;
    EXPECT_EQ(TextWidth(font_, c.text), c.width) << c.text << " at " << c.scale;
  }
}

TEST_F(FontTest, GlyphsSitAtScaledRunningSumWithoutDrift) {
  LoadTestFont();
  const struct {
    int scale;
    std::vector<int> starts;
  } cases[] = {
      {256, {10, 13, 16, 19}},
      {512, {10, 16, 22, 28}},
      {384, {10, 14, 19, 23}},  // 4.5 and 13.5 truncated, not 4 + 4 + 4
  };
  for (const auto& c : cases) {
    canvas_->Clear(0xFF000000);
    font_.Scale = c.scale;
    TextOut(*canvas_, font_, "IIII", 10, 20, 0x00FFFFFF);
    EXPECT_EQ(RunStarts(21), c.starts) << "scale " << c.scale;
  }
  // Top-left at X, Y: the bar covers rows 20..25 at natural size and nothing above or below.
  canvas_->Clear(0xFF000000);
  font_.Scale = 256;
  TextOut(*canvas_, font_, "I", 10, 20, 0x00FFFFFF);
  EXPECT_EQ(Px(10, 19), 0xFF000000u);
  EXPECT_NE(Px(10, 20), 0xFF000000u);
  EXPECT_NE(Px(10, 25), 0xFF000000u);
  EXPECT_EQ(Px(10, 26), 0xFF000000u);
  EXPECT_EQ(Px(11, 22), 0xFF000000u);
}

TEST_F(FontTest, OriginShiftsTheCellAgainstThePen) {
  FontFields s = TestFields();
  s.originX = 1;
  s.originY = 2;
  s.ink = [](int c, int x, int y) { return c == 'I' && x == 1 && y == 2; };
  ASSERT_TRUE(LoadFont(font_, Write(FontBytes(s)), 25));
  TextOut(*canvas_, font_, "I", 30, 40, 0xFFFFFFFF);
  EXPECT_EQ(Px(30, 40), 0xFFFFFFFFu);  // the origin pixel lands on the pen position
}

TEST_F(FontTest, ColourSwitchesAndIgnoredAlpha) {
  LoadTestFont();
  // Alpha 0 in the colour still draws opaque; "#$FF8000" is red FF, green 80, blue 00.
  TextOutFx(*canvas_, font_, "I#$FF8000I#$00ff00I", 10, 20, 0x00FF0000, fxBlend);
  EXPECT_EQ(Px(10, 22), 0xFFFF0000u);
  EXPECT_EQ(Px(13, 22), 0xFF0080FFu);
  EXPECT_EQ(Px(16, 22), 0xFF00FF00u);
  EXPECT_EQ(RunStarts(22), (std::vector<int>{10, 13, 16}));
  // A malformed switch is drawn as text: '#' is a bar here, '$' and the digits are blank.
  canvas_->Clear(0xFF000000);
  TextOut(*canvas_, font_, "I#$FF80I", 10, 20, 0xFFFFFFFF);
  EXPECT_EQ(RunStarts(22), (std::vector<int>{10, 13, 10 + 3 + 3 + 3 + 4}));
}

TEST_F(FontTest, EffectsDrawGlyphShapesOnly) {
  LoadTestFont();
  const struct {
    int effect;
    uint32_t ink;
  } cases[] = {
      {fxBlend, 0xFF204060},
      {fxAdd, 0xFF6080A0},
      {fxAddAlpha, 0xFF6080A0},
  };
  for (const auto& c : cases) {
    canvas_->Clear(0xFF404040);
    TextOutFx(*canvas_, font_, "B", 10, 20, 0x00204060, c.effect);
    EXPECT_EQ(Px(11, 22), c.ink) << "effect " << c.effect;
    EXPECT_EQ(Px(10, 22), 0xFF404040u) << "effect " << c.effect;  // inside the cell, no ink
    EXPECT_EQ(Px(12, 23), 0xFF404040u) << "effect " << c.effect;
  }
  // Black selected-entry text of the main menu.
  canvas_->Clear(0xFFFFFFFF);
  TextOutFx(*canvas_, font_, "B", 10, 20, 0x00000000, fxBlend);
  EXPECT_EQ(Px(11, 22), 0xFF000000u);
  EXPECT_EQ(Px(10, 22), 0xFFFFFFFFu);
}

TEST_F(FontTest, ExtremePositionsAndScalesAreSafe) {
  LoadTestFont();
  const std::string longText(5000, 'I');
  for (int scale : {1, 256, 1000, 65535, 100000, -5})
    for (int pos : {INT_MIN, -100000, -3, 500, INT_MAX}) {
      font_.Scale = scale;
      TextOut(*canvas_, font_, longText, pos, pos, 0xFFFFFFFF);
      TextOut(*canvas_, font_, longText, pos, 10, 0xFFFFFFFF);
      TextOut(*canvas_, font_, longText, 10, pos, 0xFFFFFFFF);
      EXPECT_GE(TextWidth(font_, longText), 0);
    }
}

// The fonts the asset builder made, when this build has them.
class BuiltFontTest : public FontTest {
 protected:
  bool Load(Font& f, const char* name) {
    const fs::path path = fs::path(KT_DATA_DIR) / name;
    if (!fs::exists(path)) return false;
    return LoadFont(f, path.string(), 25);
  }
};

TEST_F(BuiltFontTest, AllFourLoadAndFitTheirLayouts) {
  Font standard, menu2, menu, begin;
  if (!fs::exists(fs::path(KT_DATA_DIR) / "standard.Fnt")) GTEST_SKIP() << "fonts not built";
  ASSERT_TRUE(Load(standard, "standard.Fnt"));
  ASSERT_TRUE(Load(menu2, "menu2.Fnt"));
  ASSERT_TRUE(Load(menu, "menu.Fnt"));
  ASSERT_TRUE(Load(begin, "begin.fnt"));

  // Every printable Windows-1252 character has a glyph; the degree sign is 0xB0.
  for (Font* f : {&standard, &menu2, &menu, &begin}) {
    for (int c = 0x21; c <= 0xFF; ++c) {
      const bool unassigned = c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 ||
                              c == 0x9D || c == 0xA0;
      if (unassigned) continue;
      EXPECT_TRUE(f->Ink[c]) << "character " << c;
      EXPECT_GT(f->Advance[c], 0) << "character " << c;
    }
    EXPECT_GT(f->Advance[Code(' ')], 0);
  }

  // Main menu entries sit in 128-px bars, the game selection's at scale 224 in 140 px.
  for (const char* caption : {"START GAME", "OPTIONS", "MAP EDITOR", "CREDITS", "END GAME"})
    EXPECT_LE(TextWidth(menu2, caption), 128) << caption;
  menu2.Scale = 224;
  for (const char* caption : {"QUICK GAME", "PLAY CAMPAIGN", "COSTUM LEVEL", "LOAD GAME"})
    EXPECT_LE(TextWidth(menu2, caption), 140) << caption;
  menu2.Scale = 256;
  // Rows 16 px apart (standard, console), 20 (menus), 30 (highscores).
  EXPECT_LE(standard.LineHeight, 16);
  EXPECT_LE(begin.LineHeight, 16);
  EXPECT_LE(menu2.LineHeight, 20);
  EXPECT_LE(menu.LineHeight, 30);

  // Right-aligned instrument values need tabular digits; the console is monospaced.
  for (char d = '1'; d <= '9'; ++d)
    EXPECT_EQ(standard.Advance[static_cast<uint8_t>(d)], standard.Advance[Code('0')]);
  EXPECT_EQ(TextWidth(begin, "iiii"), TextWidth(begin, "WWWW"));
  // The shop's rule under the level picture ends by the right-aligned values at 490.
  const int rule = 305 + TextWidth(standard, "===========================");
  EXPECT_GE(rule, 480);
  EXPECT_LE(rule, 500);
  // The longest shop label leaves room for its value right-aligned at 195.
  EXPECT_LE(5 + TextWidth(standard, "cooling aggregates: 99"), 195);
  // Editor lines between x 22 and the value buttons at 105 (the speed stays within 1..99 %).
  for (const char* line : {"BGspeed: 99%", "Speed_X: -10", "XY:2500 350", "---------------"})
    EXPECT_LE(22 + TextWidth(standard, line), 105) << line;

  FreeFont(standard);
  FreeFont(menu2);
  FreeFont(menu);
  FreeFont(begin);
}

}  // namespace
