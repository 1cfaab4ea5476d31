// Tests of the editor's frame: the ground in every style, the fog layer, the landing-place marks, the title, the pressed arrows, the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/view.h"
#include "editor_fixture.h"
#include "flight/assets.h"

namespace {

using testsupport::EditorFixture;

using Frame = std::vector<uint32_t>;

Frame Draw() {
  DrawEditor();
  return Frame(Screen.Pixels(), Screen.Pixels() + Canvas::Width * Canvas::Height);
}

uint32_t Rgb(const Frame& f, int x, int y) { return f[y * Canvas::Width + x] & 0xFFFFFFu; }

// The smallest rectangle (left, top, right, bottom, inclusive) holding every pixel where two
// frames differ; left > right when they are equal.
TRect Difference(const Frame& a, const Frame& b) {
  TRect r{Canvas::Width, Canvas::Height, -1, -1};
  for (int y = 0; y < Canvas::Height; ++y)
    for (int x = 0; x < Canvas::Width; ++x)
      if (a[y * Canvas::Width + x] != b[y * Canvas::Width + x]) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x);
        r.Bottom = std::max(r.Bottom, y);
      }
  return r;
}

class EditorView : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    for (TPoint& s : StarField) s = {-10, -10};  // no stars in the way
    // Flat ground at y 300 with the places far to the right, the start out of the panels' way.
    TLevel& L = CurrentLevel;
    for (int i = 0; i < kMaxPoints; ++i) L.Points[i].Y = 300;
    const int32_t places[5] = {40, 50, 60, 70, 78};
    std::memcpy(L.PlaceIndex, places, sizeof places);
    L.StartX = 250;
    L.StartY = 200;
    CursorPos = {500, 370};
  }
};

// The plain styles draw the ground in the colour a map saved at once would fly with: the new
// components the entry drew, packed.
TEST_F(EditorView, AFreshEntryShowsTheLevelsGroundColourAndTheFirstTexture) {
  const uint32_t ground = PackColor(CurrentLevel.GroundRed, CurrentLevel.GroundGreen,
                                    CurrentLevel.GroundBlue) & 0xFFFFFFu;
  struct Case {
    uint8_t style;
    int x, y;  // a pixel of the ground
    bool coloured;
  };
  const Case cases[] = {
      {0, 200, 340, true},   // filled down to world y 383
      {1, 200, 300, true},   // the outline
      {2, 200, 300, true},   // the antialiased outline
      {3, 200, 340, false},  // the texture
      {4, 200, 310, false},  // the shaded texture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    Options.Ground = c.style;
    const Frame f = Draw();
    EXPECT_EQ(Rgb(f, 100, 200), 0u);  // the default level's black sky
    EXPECT_EQ(Rgb(f, c.x, c.y) == ground, c.coloured);
    EXPECT_NE(Rgb(f, c.x, c.y), 0u);
    if (c.style == 1 || c.style == 2) {
      EXPECT_EQ(Rgb(f, c.x, 340), 0u);  // nothing below the line
    }
  }
  // The texture is the main menu's "landscape0" until a button changes it.
  Options.Ground = 3;
  const Frame menuTexture = Draw();
  ASSERT_EQ(LoadImage(LandscapeImage, "landscape0", fmtARGB4444), 0);
  EXPECT_EQ(Draw(), menuTexture);
}

TEST_F(EditorView, OnlyBackgroundOneDrawsTheFogLayer) {
  Options.Ground = 1;
  CurrentLevel.FogColor = 0xFFFFFFFFu;
  CurrentLevel.Background = 0;
  const Frame none = Draw();
  CurrentLevel.Background = 2;
  EXPECT_EQ(Draw(), none);
  CurrentLevel.Background = 1;
  EXPECT_NE(Draw(), none);
}

TEST_F(EditorView, AZoomLeftByAFlightDoesNotZoomTheEditor) {
  Options.Ground = 3;
  ZoomActive = false;
  const Frame plain = Draw();
  ZoomActive = true;
  EXPECT_EQ(Draw(), plain);
}

TEST_F(EditorView, ALandingPlaceIsMarkedWhileItsColumnIsAmongTheSeventeenFromTheLeftEdge) {
  Options.Ground = 1;
  CurrentLevel.PlaceKind[0] = 4;
  struct Case {
    int32_t index;
    float cameraX;
    bool marked;
  };
  const Case cases[] = {
      {10, 0, true},      {16, 0, true},     {17, 0, false},  // its flat's left half would show
      {12, 320, true},    {9, 320, false},   {26, 320, true},
      {12, 330, true},    {26, 330, true},   {27, 330, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << c.index << " camera " << c.cameraX);
    CameraX = c.cameraX;
    CurrentLevel.PlaceIndex[0] = 200;  // out of view: the frame without it
    const Frame without = Draw();
    CurrentLevel.PlaceIndex[0] = c.index;
    const Frame with = Draw();
    const TRect d = Difference(without, with);
    EXPECT_EQ(d.Left <= d.Right, c.marked);
    if (c.marked) {
      // The red column stands on the flat's left end and is 64 pixels wide.
      const int left = 32 * (c.index - 2) - static_cast<int>(c.cameraX);
      EXPECT_EQ(d.Left, std::max(left, 0));
      const uint32_t below = Rgb(with, std::max(left, 0) + 1, 320);  // translucent red on black
      EXPECT_GT(below & 0xFF, 0x80u);
      EXPECT_EQ(below & 0xFF00, 0u);
    }
  }
}

TEST_F(EditorView, APlaceAtColumnZeroOrOneIsDrawnFromTheFirstPoint) {
  Options.Ground = 0;
  CurrentLevel.Points[0].Y = 250;
  for (int32_t index : {0, 1}) {
    SCOPED_TRACE(index);
    CurrentLevel.PlaceIndex[0] = index;
    const Frame f = Draw();
    // The column's top is point 0's height.
    EXPECT_EQ(Rgb(f, 20, 249) & 0xFF, 0u);
    EXPECT_GT(Rgb(f, 20, 252) & 0xFF, 0x80u);
  }
}

TEST_F(EditorView, TheTitleIsCentredOnX318WhateverItsLength) {
  Options.Ground = 1;
  for (const std::string& title : std::vector<std::string>{"a", "NoName", std::string(12, 'm')}) {
    SCOPED_TRACE(title);
    CurrentLevel.Title.Set("");
    const Frame empty = Draw();
    CurrentLevel.Title.Set(title);
    const Frame with = Draw();
    const TRect d = Difference(empty, with);
    ASSERT_LE(d.Left, d.Right);
    EXPECT_GE(d.Top, 20);
    // The text's left edge is at 318 - width / 2; glyphs may start a pixel inside their cell.
    StandardFont.Scale = 256;
    const int width = TextWidth(StandardFont, title);
    EXPECT_NEAR(d.Left, 318 - width / 2, 2);
    EXPECT_NEAR(d.Left + d.Right, 2 * 318, 4);
  }
}

TEST_F(EditorView, TheArrowOfAHeldButtonIsDrawnEvenWhileHoldLockBlocksIt) {
  const uint8_t green = CurrentLevel.GroundGreen;
  SlideOnto(buttonLine2Down, 95, 72, 6);
  ASSERT_EQ(Editor.PressedButton, buttonLine2Down);
  ASSERT_TRUE(Editor.HoldLock);
  EXPECT_EQ(CurrentLevel.GroundGreen, green);
  CursorPos = {500, 370};  // the cursor out of the picture's way
  const Frame held = Draw();
  Editor.PressedButton = -1;
  const Frame idle = Draw();
  const TRect d = Difference(idle, held);
  ASSERT_LE(d.Left, d.Right);
  // ImgValueDown at (98, 56), one 32 x 32 pattern.
  EXPECT_GE(d.Left, 98);
  EXPECT_GE(d.Top, 56);
  EXPECT_LT(d.Right, 98 + 32);
  EXPECT_LT(d.Bottom, 56 + 32);
  MouseButton(false);
}

TEST_F(EditorView, EachHeldButtonShowsItsArrowWhereItsKeyIs) {
  struct Case {
    int button;
    int x, y;
  };
  const Case cases[] = {{0, 97, 9},  {1, 98, 18}, {2, 97, 47},  {3, 98, 56},
                        {4, 97, 84}, {5, 98, 94}, {6, 127, 8}, {7, 126, 17}};
  Editor.PressedButton = -1;
  const Frame idle = Draw();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Editor.PressedButton = static_cast<int8_t>(c.button);
    const TRect d = Difference(idle, Draw());
    ASSERT_LE(d.Left, d.Right);
    EXPECT_GE(d.Left, c.x);
    EXPECT_GE(d.Top, c.y);
    EXPECT_LT(d.Right, c.x + 32);
    EXPECT_LT(d.Bottom, c.y + 32);
  }
  for (int8_t none : {int8_t{8}, int8_t{9}, int8_t{10}}) {
    Editor.PressedButton = none;
    EXPECT_EQ(Draw(), idle);
  }
}

TEST_F(EditorView, TheStartCrossAndTheCursorsHoverPattern) {
  Options.Ground = 1;
  const Frame f = Draw();
  EXPECT_EQ(Rgb(f, 250, 200) & 0xFF00u, 0xFF00u);  // the cross's centre
  EXPECT_EQ(Rgb(f, 240, 190) & 0xFF00u, 0xFF00u);
  EXPECT_EQ(Rgb(f, 260, 190) & 0xFF00u, 0xFF00u);
  EditorHover = false;
  const Frame pointer = Draw();
  EditorHover = true;
  const TRect d = Difference(pointer, Draw());
  ASSERT_LE(d.Left, d.Right);
  EXPECT_GE(d.Left, CursorPos.X);
  EXPECT_GE(d.Top, CursorPos.Y);
}

}  // namespace
