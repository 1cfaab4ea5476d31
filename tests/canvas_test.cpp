// Tests of the software canvas: effect arithmetic, clipping, sampling, geometry and robustness.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/images.h"

namespace {

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}
int R(uint32_t c) { return c & 0xFF; }
int G(uint32_t c) { return (c >> 8) & 0xFF; }
int B(uint32_t c) { return (c >> 16) & 0xFF; }

// Every test runs twice: with the vector code paths (where the processor has them) and without.
class CanvasTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetCanvasSimd(GetParam());
    canvas_ = std::make_unique<Canvas>();
  }
  void TearDown() override {
    for (ImageHandle& h : images_) FreeImage(h);
    SetCanvasSimd(true);
  }
  ImageHandle Image(int w, int h, const std::vector<uint32_t>& px, int patterns = 1,
                    int format = fmtARGB8888) {
    images_.push_back(CreateImage(w, h, patterns, px.data(), format));
    return images_.back();
  }
  uint32_t At(int x, int y) const { return canvas_->Pixels()[y * Canvas::Width + x]; }
  std::vector<uint32_t> Snapshot() const {
    return std::vector<uint32_t>(canvas_->Pixels(), canvas_->Pixels() + Canvas::Width * Canvas::Height);
  }
  // Pixels that differ from Before outside the rectangle L, T, R, B (exclusive).
  int ChangedOutside(const std::vector<uint32_t>& before, int l, int t, int r, int b) const {
    int changed = 0;
    for (int y = 0; y < Canvas::Height; ++y)
      for (int x = 0; x < Canvas::Width; ++x)
        if ((x < l || x >= r || y < t || y >= b) && before[y * Canvas::Width + x] != At(x, y)) ++changed;
    return changed;
  }

  std::unique_ptr<Canvas> canvas_;
  std::vector<ImageHandle> images_;
};

INSTANTIATE_TEST_SUITE_P(Paths, CanvasTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Vector" : "Scalar"; });

void ExpectColor(uint32_t got, int r, int g, int b, const char* what) {
  EXPECT_NEAR(R(got), r, 1) << what;
  EXPECT_NEAR(G(got), g, 1) << what;
  EXPECT_NEAR(B(got), b, 1) << what;
  EXPECT_EQ(got >> 24, 255u) << what << ": the surface stays opaque";
}

// Destination (200, 100, 50); source (100, 200, 40) with alpha 128.
TEST_P(CanvasTest, EffectArithmeticOnSinglePixels) {
  enum Op { ImageOp, ColoredOp, FillOp, PointOp };
  struct Case {
    const char* what;
    Op op;
    int effect;
    uint32_t color;  // modulating colour (ColoredOp) or the solid colour
    int r, g, b;
  };
  const uint32_t src = Rgba(100, 200, 40, 128);
  const Case cases[] = {
      {"0 opaque", ImageOp, 0, 0, 100, 200, 40},
      {"1 add", ImageOp, 1, 0, 255, 255, 90},
      {"2 blend", ImageOp, 2, 0, 150, 150, 45},
      {"3 add by alpha", ImageOp, 3, 0, 250, 200, 70},
      {"4 multiply", ImageOp, 4, 0, 78, 78, 8},
      {"5 blend by colour", ImageOp, 5, 0, 161, 178, 48},
      {"6 add by colour", ImageOp, 6, 0, 239, 255, 56},
      {"7 darken by inverse colour", ImageOp, 7, 0, 122, 22, 42},
      {"8 shadow", ImageOp, 8, 0, 100, 50, 25},
      {"9 blend", ImageOp, 9, 0, 150, 150, 45},
      {"unknown effect blends", ImageOp, 77, 0, 150, 150, 45},
      // The colour's alpha counts only with flag 256.
      {"2 colour alpha ignored", ColoredOp, 2, Rgba(255, 255, 255, 64), 150, 150, 45},
      {"2+256", ColoredOp, 2 | 256, Rgba(255, 255, 255, 64), 187, 113, 49},
      {"3+256", ColoredOp, 3 | 256, Rgba(255, 255, 255, 64), 213, 125, 55},
      {"8+256", ColoredOp, 8 | 256, Rgba(255, 255, 255, 64), 175, 87, 44},
      {"1+256 has no alpha to weigh", ColoredOp, 1 | 256, Rgba(255, 255, 255, 64), 255, 255, 90},
      {"0 tinted", ColoredOp, 0, Rgba(128, 255, 0, 7), 50, 200, 0},
      {"2 tinted", ColoredOp, 2, Rgba(128, 255, 0, 7), 125, 150, 25},
      // Solid operations take the colour itself and its alpha byte.
      {"fill 2", FillOp, 2, src, 150, 150, 45},
      {"fill 8", FillOp, 8, src, 100, 50, 25},
      {"fill 4", FillOp, 4, src, 78, 78, 8},
      {"point 3", PointOp, 3, src, 250, 200, 70},
      {"point 0", PointOp, 0, src, 100, 200, 40},
  };
  const ImageHandle img = Image(1, 1, {src});
  for (const Case& c : cases) {
    // Rows of 20 pixels so the vector paths see whole groups as well as single pixels.
    canvas_->Clear(Rgba(200, 100, 50));
    const TPoint pt{3, 4};
    for (int x = 0; x < 20; ++x) {
      switch (c.op) {
        case ImageOp: canvas_->DrawImage(img, x, 4, 0, c.effect); break;
        case ColoredOp: canvas_->DrawImageColored(img, x, 4, c.color, 0, c.effect); break;
        case FillOp: canvas_->FillRect(0, 4, 20, 1, c.color, c.effect); x = 20; break;
        case PointOp: canvas_->PlotPoints(&pt, 0, c.color, c.effect); x = 20; break;
      }
    }
    ExpectColor(At(3, 4), c.r, c.g, c.b, c.what);
    EXPECT_EQ(At(3, 5), Rgba(200, 100, 50)) << c.what << ": neighbour untouched";
  }
}

TEST_P(CanvasTest, EffectsAgreeOnWideSpans) {
  // A whole row of an image drawn at once must match the single-pixel arithmetic above.
  std::vector<uint32_t> px(64);
  std::mt19937 rng(5);
  for (uint32_t& p : px) p = rng();
  const ImageHandle row = Image(64, 1, px);
  for (int effect = 0; effect <= 9; ++effect) {
    canvas_->Clear(Rgba(90, 160, 230));
    canvas_->DrawImageColored(row, 7, 0, Rgba(200, 150, 100, 99), 0, effect | 256);
    for (int i = 0; i < 64; ++i) {
      const ImageHandle one = Image(1, 1, {px[i]});
      canvas_->DrawImageColored(one, 7 + i, 1, Rgba(200, 150, 100, 99), 0, effect | 256);
      ASSERT_EQ(At(7 + i, 0), At(7 + i, 1)) << "effect " << effect << " pixel " << i;
    }
  }
}

TEST_P(CanvasTest, ClipRectLimitsEveryOperation) {
  const ImageHandle img = Image(4, 4, std::vector<uint32_t>(16, Rgba(255, 255, 255)));
  canvas_->Clear(Rgba(1, 2, 3));
  canvas_->SetClipRect(10, 20, 30, 40);  // width and height, not right and bottom
  const auto before = Snapshot();
  canvas_->FillRect(-100, -100, 1000, 1000, Rgba(255, 0, 0), 0);
  canvas_->FrameRect(0, 0, 45, 65, Rgba(0, 255, 0), 0);
  canvas_->Line(0, 0, 511, 383, Rgba(0, 0, 255), 0);
  canvas_->WuLine(0, 383, 511, 0, Rgba(0, 0, 255));
  canvas_->FillQuad(0, 0, 500, 10, 480, 380, 5, 300, Rgba(7, 7, 7), 1);
  canvas_->DrawImageScaled(img, 0, 0, 256 * 30, 0, 0);
  canvas_->DrawImageRotated(img, 25, 40, 37, 256 * 40, 0, 1);
  canvas_->TextureQuad(img, 0, 0, 500, 0, 500, 380, 0, 380, 0, 2);
  EXPECT_EQ(ChangedOutside(before, 10, 20, 40, 60), 0);
  EXPECT_NE(At(10, 20), before[20 * Canvas::Width + 10]);
  EXPECT_NE(At(39, 59), before[59 * Canvas::Width + 39]);

  // The clip rectangle is always inside the surface.
  canvas_->SetClipRect(500, 370, 100, 100);
  canvas_->FillRect(0, 0, 512, 384, Rgba(255, 255, 255), 0);
  EXPECT_EQ(At(511, 383), Rgba(255, 255, 255));
  EXPECT_EQ(At(499, 383), Rgba(1, 2, 3));

  // Clearing is the one operation that ignores the clip: it fills the whole surface.
  canvas_->Clear(Rgba(9, 9, 9));
  EXPECT_EQ(At(0, 0), Rgba(9, 9, 9));
  EXPECT_EQ(At(511, 383), Rgba(9, 9, 9));
}

TEST_P(CanvasTest, FillRectAndFrameRectCoverExactPixels) {
  canvas_->Clear(0);
  canvas_->FillFrameRect(5, 6, 4, 3, Rgba(0, 200, 0, 128), Rgba(100, 0, 0), 2);
  // The outline pixels blend once over the fill (corners too); the inside keeps the fill.
  for (int y = 6; y < 9; ++y)
    for (int x = 5; x < 9; ++x) {
      const bool border = x == 5 || x == 8 || y == 6 || y == 8;
      EXPECT_EQ(R(At(x, y)), border ? 50 : 100) << x << "," << y;
      EXPECT_EQ(G(At(x, y)), border ? 100 : 0) << x << "," << y;
    }
  EXPECT_EQ(At(4, 6), Rgba(0, 0, 0));
  EXPECT_EQ(At(9, 8), Rgba(0, 0, 0));
  EXPECT_EQ(At(5, 9), Rgba(0, 0, 0));
}

TEST_P(CanvasTest, PatternIndexClampsAndMissingImagesDrawNothing) {
  const ImageHandle img = Image(1, 1, {Rgba(255, 0, 0), Rgba(0, 255, 0)}, 2);
  canvas_->Clear(0);
  canvas_->DrawImage(img, 0, 0, -5, 0);
  canvas_->DrawImage(img, 1, 0, 1, 0);
  canvas_->DrawImage(img, 2, 0, 99, 0);
  canvas_->DrawImageRotated(img, 10, 10, 0, 256, 1000, 0);
  EXPECT_EQ(At(0, 0), Rgba(255, 0, 0));
  EXPECT_EQ(At(1, 0), Rgba(0, 255, 0));
  EXPECT_EQ(At(2, 0), Rgba(0, 255, 0));
  EXPECT_EQ(At(9, 9), Rgba(0, 255, 0));

  ImageHandle freed = Image(1, 1, {Rgba(255, 255, 255)});
  FreeImage(freed);
  ImageHandle stale = images_.back();  // the handle value before it was freed
  const auto before = Snapshot();
  canvas_->DrawImage(0, 0, 0, 0, 0);
  canvas_->DrawImage(stale, 0, 0, 0, 0);
  canvas_->DrawImageRotated(stale, 50, 50, 3, 512, 0, 0);
  canvas_->TextureQuad(stale, 0, 0, 100, 0, 100, 100, 0, 100, 0, 0);
  EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), 0);
}

TEST_P(CanvasTest, MirrorAndFlipTurnThePattern) {
  const uint32_t a = Rgba(255, 0, 0), b = Rgba(0, 255, 0), c = Rgba(0, 0, 255), d = Rgba(255, 255, 0);
  const ImageHandle img = Image(2, 2, {a, b, c, d});
  struct Case {
    int effect;
    uint32_t tl, tr, bl, br;
  };
  const Case cases[] = {{0, a, b, c, d}, {512, b, a, d, c}, {1024, c, d, a, b}, {1536, d, c, b, a}};
  for (const Case& k : cases) {
    for (const bool filter : {false, true}) {
      canvas_->SetFiltering(filter);
      canvas_->DrawImage(img, 0, 0, 0, k.effect);
      EXPECT_EQ(At(0, 0), k.tl) << k.effect;
      EXPECT_EQ(At(1, 0), k.tr) << k.effect;
      EXPECT_EQ(At(0, 1), k.bl) << k.effect;
      EXPECT_EQ(At(1, 1), k.br) << k.effect;
      // Scaled 4x without filtering: each texel becomes a 4 x 4 block.
      canvas_->SetFiltering(false);
      canvas_->DrawImageScaled(img, 10, 10, 1024, 0, k.effect);
      EXPECT_EQ(At(10, 10), k.tl);
      EXPECT_EQ(At(17, 10), k.tr);
      EXPECT_EQ(At(10, 17), k.bl);
      EXPECT_EQ(At(17, 17), k.br);
    }
  }
}

// Blending at natural size draws only the columns of each row that hold visible texels; that
// narrowing must follow the row actually shown when the pattern is flipped, mirrored or cut by
// the screen edge.
TEST_P(CanvasTest, NaturalSizeRowsSkipTransparentTexelsOfTheRowShown) {
  constexpr int W = 5, H = 4;
  const uint32_t t = Rgba(0, 0, 0, 0);
  const std::vector<uint32_t> px = {
      t,                t,                t,                t,                t,
      t,                Rgba(255, 0, 0),  Rgba(0, 255, 0),  t,                t,
      Rgba(0, 0, 255),  t,                Rgba(255, 255, 0), Rgba(0, 255, 255), t,
      t,                t,                t,                t,                Rgba(255, 0, 255)};
  const ImageHandle img = Image(W, H, px);
  const uint32_t ground = Rgba(10, 20, 30);
  for (const int flags : {0, 512, 1024, 1536}) {
    for (const int x : {-1, 3}) {
      for (const int y : {-2, 5}) {
        canvas_->Clear(ground);
        canvas_->DrawImage(img, x, y, 0, 2 | flags);  // alpha blend
        for (int py = 0; py < 12; ++py)
          for (int pxl = 0; pxl < 12; ++pxl) {
            const int u = pxl - x, v = py - y;
            uint32_t want = ground;
            if (u >= 0 && u < W && v >= 0 && v < H) {
              const uint32_t texel = px[((flags & 1024) ? H - 1 - v : v) * W + ((flags & 512) ? W - 1 - u : u)];
              if (texel >> 24) want = texel;
            }
            EXPECT_EQ(At(pxl, py), want) << "flags " << flags << " at " << x << ", " << y << ": pixel " << pxl
                                         << ", " << py;
          }
      }
    }
  }
}

// A 16 x 16 pattern: an arrow pointing left (red tip column at the left, blue tail at the right).
std::vector<uint32_t> LeftArrow() {
  std::vector<uint32_t> px(256, Rgba(0, 0, 0, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) px[y * 16 + x] = x < 8 ? Rgba(255, 0, 0) : Rgba(0, 0, 255);
  px[7 * 16 + 0] = Rgba(255, 255, 255);  // the tip, just above the middle row
  return px;
}

TEST_P(CanvasTest, RotationTurnsClockwiseAndMirrorsOnScreen) {
  const ImageHandle arrow = Image(16, 16, LeftArrow());
  canvas_->SetFiltering(false);
  canvas_->Clear(0);
  // Angle 64 is a quarter turn clockwise: the left-pointing arrow points up.
  canvas_->DrawImageRotated(arrow, 100, 100, 64, 256, 0, 0);
  for (int x = 92; x < 108; ++x) {
    EXPECT_EQ(At(x, 92), x == 100 ? Rgba(255, 255, 255) : Rgba(255, 0, 0)) << x;
    EXPECT_EQ(At(x, 99), Rgba(255, 0, 0)) << x;
    EXPECT_EQ(At(x, 100), Rgba(0, 0, 255)) << x;
  }
  EXPECT_EQ(At(100, 91), Rgba(0, 0, 0));
  EXPECT_EQ(At(100, 108), Rgba(0, 0, 0));

  // Angle 0 is the pattern as it is, centred; mirrored it points right, about the same centre.
  canvas_->Clear(0);
  canvas_->DrawImageRotated(arrow, 100, 100, 0, 256, 0, 0);
  EXPECT_EQ(At(92, 99), Rgba(255, 255, 255));
  EXPECT_EQ(At(107, 100), Rgba(0, 0, 255));
  canvas_->Clear(0);
  canvas_->DrawImageRotated(arrow, 100, 100, 0, 256, 0, 512);
  EXPECT_EQ(At(107, 99), Rgba(255, 255, 255));
  EXPECT_EQ(At(92, 100), Rgba(0, 0, 255));
  // Mirroring acts on screen after the turn: at angle 64 the arrow still points up, with the
  // tip moved to the other side of the centre line.
  canvas_->Clear(0);
  canvas_->DrawImageRotated(arrow, 100, 100, 64, 256, 0, 512);
  EXPECT_EQ(At(99, 92), Rgba(255, 255, 255));
  EXPECT_EQ(At(99, 99), Rgba(255, 0, 0));
  EXPECT_EQ(At(99, 100), Rgba(0, 0, 255));
  // Flipped at angle 64 the arrow points down.
  canvas_->Clear(0);
  canvas_->DrawImageRotated(arrow, 100, 100, 64, 256, 0, 1024);
  EXPECT_EQ(At(100, 107), Rgba(255, 255, 255));
  EXPECT_EQ(At(100, 99), Rgba(0, 0, 255));
}

TEST_P(CanvasTest, RotationScalesAboutTheCentre) {
  const ImageHandle img = Image(4, 4, std::vector<uint32_t>(16, Rgba(255, 255, 255)));
  canvas_->SetFiltering(false);
  canvas_->Clear(0);
  canvas_->DrawImageRotated(img, 50, 50, 128, 512, 0, 0);  // half turn, double size: 8 x 8
  int count = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) count += At(x, y) == Rgba(255, 255, 255);
  EXPECT_EQ(count, 64);
  EXPECT_EQ(At(46, 46), Rgba(255, 255, 255));
  EXPECT_EQ(At(53, 53), Rgba(255, 255, 255));
  EXPECT_EQ(At(54, 53), Rgba(0, 0, 0));
}

TEST_P(CanvasTest, QuadCornersMapPatternCorners) {
  const uint32_t tl = Rgba(255, 0, 0), tr = Rgba(0, 255, 0), br = Rgba(0, 0, 255), bl = Rgba(255, 255, 255);
  const ImageHandle img = Image(2, 2, {tl, tr, bl, br});
  canvas_->SetFiltering(false);
  canvas_->Clear(0);
  // Point 1 at the screen's top right, going round clockwise: the pattern turns a quarter.
  canvas_->TextureQuad(img, 40, 0, 40, 40, 0, 40, 0, 0, 0, 0);
  EXPECT_EQ(At(39, 0), tl);
  EXPECT_EQ(At(39, 39), tr);
  EXPECT_EQ(At(0, 39), br);
  EXPECT_EQ(At(0, 0), bl);
  EXPECT_EQ(At(40, 0), Rgba(0, 0, 0));
  EXPECT_EQ(At(0, 40), Rgba(0, 0, 0));

  // Shaded: corner greys interpolated over the two triangles.
  const ImageHandle white = Image(1, 1, {Rgba(255, 255, 255)});
  canvas_->ShadedTextureQuad(white, 100, 100, 164, 100, 164, 164, 100, 164, 255, 255, 0, 0, 0, 0);
  EXPECT_GE(R(At(132, 100)), 250);
  EXPECT_NEAR(R(At(132, 132)), 125, 3);
  EXPECT_LE(R(At(132, 163)), 5);
  EXPECT_EQ(At(132, 132) & 0xFF, (At(132, 132) >> 8) & 0xFF) << "grey, not tinted";
}

// A parallelogram with evenly changing greys goes the one-polygon way; drawing its two
// triangles separately (quads with a doubled corner) must give the same picture.
TEST_P(CanvasTest, ParallelogramQuadDrawsWhatItsTrianglesDraw) {
  // Smooth, so the 6-bit filter weights and 16.16 steps of the two ways differ by a unit at most.
  std::vector<uint32_t> px(32 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) px[y * 32 + x] = Rgba(128 + 3 * x, 3 * y, 100 + x - y);
  const ImageHandle img = Image(32, 64, px);
  struct Case {
    int x, y, y2, dx;  // corners x,y / x+dx,y2 / x+dx,y2+h / x,y+h as a ground column lays them
    bool filtered, shaded;
  };
  const Case cases[] = {{40, 30, 55, 32, true, true}, {100, 60, 20, 32, false, true},
                        {-12, 200, 230, 29, true, false}, {300, 300, 290, 40, true, true}};
  for (const Case& c : cases) {
    canvas_->SetFiltering(c.filtered);
    const int h = 121;
    const int xs[4] = {c.x, c.x + c.dx, c.x + c.dx, c.x}, ys[4] = {c.y, c.y2, c.y2 + h, c.y + h};
    const uint8_t g[4] = {255, 255, 40, 40};
    auto quad = [&](int a, int b, int d, int e) {
      if (c.shaded)
        canvas_->ShadedTextureQuad(img, xs[a], ys[a], xs[b], ys[b], xs[d], ys[d], xs[e], ys[e], g[a], g[b],
                                   g[d], g[e], 0, fxOpaque);
      else
        canvas_->TextureQuad(img, xs[a], ys[a], xs[b], ys[b], xs[d], ys[d], xs[e], ys[e], 0, fxOpaque);
    };
    canvas_->Clear(0);
    quad(0, 1, 2, 3);
    const auto whole = Snapshot();
    canvas_->Clear(0);
    // Corner K of a quad takes the pattern's corner K, so each triangle keeps its mapping.
    if (c.shaded) {
      canvas_->ShadedTextureQuad(img, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[2], ys[2], g[0], g[1], g[2],
                                 g[2], 0, fxOpaque);
      canvas_->ShadedTextureQuad(img, xs[0], ys[0], xs[0], ys[0], xs[2], ys[2], xs[3], ys[3], g[0], g[0], g[2],
                                 g[3], 0, fxOpaque);
    } else {
      canvas_->TextureQuad(img, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[2], ys[2], 0, fxOpaque);
      canvas_->TextureQuad(img, xs[0], ys[0], xs[0], ys[0], xs[2], ys[2], xs[3], ys[3], 0, fxOpaque);
    }
    int covered = 0;
    for (int y = 0; y < Canvas::Height; ++y)
      for (int x = 0; x < Canvas::Width; ++x) {
        const uint32_t a = whole[y * Canvas::Width + x], b = At(x, y);
        ASSERT_EQ(R(a) == 0, R(b) == 0) << "coverage at " << x << "," << y;  // covered pixels have red
        // A pixel centre on a texel edge may take either texel unfiltered: one texel step.
        const int tolerance = c.filtered ? 1 : 3;
        ASSERT_NEAR(R(a), R(b), tolerance) << x << "," << y;
        ASSERT_NEAR(G(a), G(b), tolerance) << x << "," << y;
        ASSERT_NEAR(B(a), B(b), tolerance) << x << "," << y;
        covered += R(a) != 0;
      }
    EXPECT_GT(covered, c.dx * h / 2);
  }
}

TEST_P(CanvasTest, AdjacentQuadsNeitherOverlapNorLeaveGaps) {
  // Slanted ground-like strips side by side, drawn additively: every covered pixel once.
  const ImageHandle img = Image(1, 1, {Rgba(10, 0, 0)});
  canvas_->Clear(0);
  const int tops[] = {100, 117, 90, 133, 133, 101, 150};
  for (int i = 0; i + 1 < 7; ++i) {
    const int x = 20 + i * 32;
    canvas_->FillQuad(x, tops[i], x, 300, x + 32, 300 + (i % 3), x + 32, tops[i + 1], Rgba(10, 0, 0), 1);
    canvas_->TextureQuad(img, x, tops[i] + 220, x, 383, x + 32, 383, x + 32, tops[i + 1] + 220, 0, 1);
  }
  for (int y = 0; y < Canvas::Height; ++y)
    for (int x = 0; x < Canvas::Width; ++x) ASSERT_LE(R(At(x, y)), 10) << x << "," << y;
  for (int x = 20; x < 20 + 6 * 32; ++x) {
    EXPECT_EQ(R(At(x, 160)), 10) << x;
    EXPECT_EQ(R(At(x, 299)), 10) << x;
    EXPECT_EQ(R(At(x, 382)), 10) << x;
  }
  // Two triangles of one quad along a diagonal.
  canvas_->Clear(0);
  canvas_->FillQuad(0, 0, 37, 5, 29, 41, 3, 30, Rgba(10, 0, 0), 1);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_LE(R(At(x, y)), 10);
  EXPECT_EQ(R(At(20, 20)), 10);
}

TEST_P(CanvasTest, FilteringChoosesNearestOrBilinear) {
  // Two patterns: black-white, and solid red that must not bleed into the first.
  const ImageHandle img =
      Image(2, 1, {Rgba(0, 0, 0), Rgba(255, 255, 255), Rgba(255, 0, 0), Rgba(255, 0, 0)}, 2);
  for (const bool filter : {false, true}) {
    canvas_->SetFiltering(filter);
    canvas_->Clear(0);
    canvas_->DrawImageScaled(img, 0, 0, 256 * 8, 0, 0);  // 16 x 8
    int partial = 0;
    for (int x = 0; x < 16; ++x) {
      const int v = R(At(x, 3));
      partial += v != 0 && v != 255;
      EXPECT_EQ(B(At(x, 3)), v) << "no red from the next pattern";
      if (x > 0) {
        EXPECT_GE(v, R(At(x - 1, 3)));
      }
    }
    EXPECT_EQ(partial > 0, filter);
    // Clamped at the edges: the outer half texels stay pure.
    EXPECT_EQ(R(At(0, 0)), 0);
    EXPECT_EQ(R(At(15, 7)), 255);
  }
  // Natural size is an exact copy whatever the filtering, also through the rotated path.
  std::vector<uint32_t> px(24 * 10);
  std::mt19937 rng(3);
  for (uint32_t& p : px) p = rng() | 0xFF000000u;
  const ImageHandle noise = Image(24, 10, px);
  canvas_->SetFiltering(true);
  canvas_->DrawImage(noise, 30, 40, 0, 0);
  canvas_->DrawImageRotated(noise, 112, 45, 0, 256, 0, 0);
  canvas_->DrawImageScaled(noise, 130, 40, 256, 0, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 24; ++x) {
      ASSERT_EQ(At(30 + x, 40 + y), px[y * 24 + x]);
      ASSERT_EQ(At(100 + x, 40 + y), px[y * 24 + x]);
      ASSERT_EQ(At(130 + x, 40 + y), px[y * 24 + x]);
    }
}

TEST_P(CanvasTest, WuLineBlendsPartialPixelsWhereLineDoesNot) {
  const uint32_t white = Rgba(255, 255, 255);
  canvas_->Clear(0);
  canvas_->Line(10, 10, 50, 27, white, 0);
  canvas_->WuLine(10, 110, 50, 127, white);
  int lineLit = 0, wuPartial = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint32_t p = At(x, y);
      EXPECT_TRUE(p == white || p == Rgba(0, 0, 0)) << x << "," << y;
      lineLit += p == white;
      const int w = R(At(x, y + 100));
      wuPartial += w > 0 && w < 255;
    }
  EXPECT_EQ(lineLit, 41) << "one pixel per column, both end points";
  EXPECT_EQ(At(10, 10), white);
  EXPECT_EQ(At(50, 27), white);
  EXPECT_GT(wuPartial, 30);
  EXPECT_EQ(At(10, 110), white);
  EXPECT_EQ(At(50, 127), white);
  // Per column the two pixels of the Wu line add up to the full colour.
  for (int x = 10; x <= 50; ++x) {
    int sum = 0;
    for (int y = 100; y < 140; ++y) sum += R(At(x, y));
    EXPECT_NEAR(sum, 255, 1) << x;
  }
  // Steep lines, reversed ends, single points.
  canvas_->Clear(0);
  canvas_->Line(300, 200, 297, 100, white, 0);
  int steep = 0;
  for (int y = 90; y < 210; ++y)
    for (int x = 290; x < 310; ++x) steep += At(x, y) == white;
  EXPECT_EQ(steep, 101);
  canvas_->Line(5, 5, 5, 5, white, 0);
  EXPECT_EQ(At(5, 5), white);
}

// The coverage of each step, worked out on its own from the ideal line, for lines long enough
// to reach full coverage, steep and shallow, rising and falling, starting off screen.
TEST_P(CanvasTest, WuLineCoverageFollowsTheIdealLine) {
  struct Ends {
    int x1, y1, x2, y2;
  };
  const Ends lines[] = {{-300, 10, 511, 370}, {0, 300, 600, 20}, {20, 5, 40, 380},
                        {500, 380, 480, -50}, {5, 200, 506, 201}, {100, 100, 300, 100}};
  for (const Ends& l : lines) {
    canvas_->Clear(0);
    canvas_->WuLine(l.x1, l.y1, l.x2, l.y2, Rgba(255, 255, 255));
    std::vector<int> want(512 * 384, 0);
    const bool xMajor = std::abs(l.x2 - l.x1) >= std::abs(l.y2 - l.y1);
    int64_t am = xMajor ? l.x1 : l.y1, an = xMajor ? l.y1 : l.x1;
    int64_t bm = xMajor ? l.x2 : l.y2, bn = xMajor ? l.y2 : l.x2;
    if (am > bm) {
      std::swap(am, bm);
      std::swap(an, bn);
    }
    const int64_t dm = bm - am, dn = bn - an;
    for (int64_t m = am; m <= bm; ++m) {
      const int64_t t = (m - am) * dn;
      const int64_t q = t >= 0 ? t / dm : -((-t + dm - 1) / dm);
      const int64_t f = ((t - q * dm) * 510 + dm) / (2 * dm);
      for (const auto& [k, cover] : {std::pair{an + q, 255 - f}, std::pair{an + q + 1, f}}) {
        const int64_t x = xMajor ? m : k, y = xMajor ? k : m;
        if (x >= 0 && x < 512 && y >= 0 && y < 384) want[y * 512 + x] = static_cast<int>(cover);
      }
    }
    int wrong = 0, full = 0;
    for (int y = 0; y < 384; ++y)
      for (int x = 0; x < 512; ++x) {
        wrong += R(At(x, y)) != want[y * 512 + x];
        full += want[y * 512 + x] == 255;
      }
    EXPECT_EQ(wrong, 0) << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
    EXPECT_GT(full, 0);
  }
}

TEST_P(CanvasTest, PlotPointsDrawsAtMost256) {
  std::vector<TPoint> pts(300);
  for (int i = 0; i < 300; ++i) pts[i] = {i % 512, i / 200};
  canvas_->Clear(0);
  canvas_->PlotPoints(pts.data(), 299, Rgba(255, 255, 255), 0);
  int lit = 0;
  for (int x = 0; x < 512; ++x) lit += (At(x, 0) != Rgba(0, 0, 0)) + (At(x, 1) != Rgba(0, 0, 0));
  EXPECT_EQ(lit, 256);
  canvas_->PlotPoints(pts.data(), -1, Rgba(255, 0, 0), 0);
  EXPECT_EQ(At(0, 0), Rgba(255, 255, 255));
}

TEST_P(CanvasTest, AbsurdInputsStayInsideTheClip) {
  const ImageHandle img = Image(8, 8, std::vector<uint32_t>(64, Rgba(200, 100, 50, 180)));
  const ImageHandle empty = CreateImage(0, -3, 5, nullptr, 21);
  images_.push_back(empty);
  canvas_->Clear(Rgba(1, 2, 3));
  canvas_->SetClipRect(100, 100, 50, 40);
  const auto before = Snapshot();
  const int v[] = {INT_MIN, INT_MIN + 1, -100000, -1, 0, 120, 511, 100000, INT_MAX};
  const int scales[] = {INT_MIN, -256, 0, 1, 256, 1 << 20, INT_MAX};
  for (const bool filter : {false, true}) {
    canvas_->SetFiltering(filter);
    for (int a : v)
      for (int b : v) {
        canvas_->Line(a, b, b, a, Rgba(255, 255, 255), 1);
        canvas_->WuLine(a, 120, 130, b, Rgba(255, 255, 255));
        canvas_->FillRect(a, b, a, b, Rgba(9, 9, 9), 2);
        canvas_->FrameRect(a, b, b, a, Rgba(9, 9, 9), 0);
        canvas_->FillQuad(a, b, b, a, 120, 120, a, a, Rgba(9, 9, 9), 1);
        canvas_->TextureQuad(img, a, b, b, a, 130, 110, b, b, 0, 2);
        canvas_->ShadedTextureQuad(img, a, a, b, a, b, b, a, b, 255, 0, 255, 0, 0, 3);
        for (int s : scales) {
          canvas_->DrawImageScaledColored(img, a, b, s, Rgba(1, 2, 3, 4), 0, 2 | 512 | 1024);
          canvas_->DrawImageRotatedColored(img, a, b, a, s, Rgba(1, 2, 3, 4), 0, 3 | 512);
          canvas_->DrawImageRotated(img, 120, 120, b, s, 0, 1);
          canvas_->DrawImageScaled(empty, a, b, s, 0, 1);
        }
      }
  }
  EXPECT_EQ(ChangedOutside(before, 100, 100, 150, 140), 0);
  // A zero-sized clip draws nothing at all.
  canvas_->SetClipRect(5, 5, 0, 10);
  canvas_->FillRect(0, 0, 512, 384, 0, 0);
  EXPECT_EQ(ChangedOutside(before, 100, 100, 150, 140), 0);
}

TEST_P(CanvasTest, PresentCallsTheTarget) {
  int calls = 0;
  canvas_->Present();
  canvas_->SetPresentTarget([](const Canvas&, void* user) { ++*static_cast<int*>(user); }, &calls);
  canvas_->Present();
  canvas_->Present();
  EXPECT_EQ(calls, 2);
}

// Pixels given as hidden may be left out, but every other pixel must come out exactly as drawn
// without them, and a hidden pixel holds either what it held or what the drawing puts there.
TEST_P(CanvasTest, HiddenRectsLeaveOutOnlyHiddenPixels) {
  std::mt19937 rng(77);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  std::vector<uint32_t> px(2 * 60 * 45);
  for (uint32_t& p : px) p = Rgba(below(256), below(256), below(256), below(4) == 0 ? 0 : below(256));
  const ImageHandle image = Image(60, 45, px, 2);
  std::vector<uint32_t> background(Canvas::Width * Canvas::Height);
  for (size_t i = 0; i < background.size(); ++i) background[i] = static_cast<uint32_t>(i * 2654435761u);
  auto restore = [&] { std::copy(background.begin(), background.end(), canvas_->Pixels()); };
  const int effects[] = {fxBlend, fxAdd, fxBlend | fxMirror, fxAdd | fxFlip, fxBlend | fxColorAlpha};
  for (int trial = 0; trial < 120; ++trial) {
    HiddenRects hidden;
    const int rects = below(10) == 0 ? 70 : below(12);  // more than it keeps, now and then
    for (int i = 0; i < rects; ++i) {
      const int l = below(600) - 40, t = below(460) - 40;
      hidden.Add(l, t, l + 1 + below(below(2) ? 20 : 300), t + 1 + below(200));
    }
    const bool clipped = below(3) == 0;
    const int cl = below(200), ct = below(150);
    const int x = below(560) - 60, y = below(420) - 40, scale = 100 + below(700);
    const int effect = effects[below(5)], pattern = below(2);
    const TColor32 color = below(2) ? 0xFFFFFFFFu : Rgba(below(256), below(256), below(256), below(256));
    canvas_->SetFiltering(below(4) != 0);
    canvas_->SetClipRect(0, 0, Canvas::Width, Canvas::Height);
    if (clipped) canvas_->SetClipRect(cl, ct, 250, 200);

    restore();
    canvas_->DrawImageScaledColored(image, x, y, scale, color, pattern, effect);
    const std::vector<uint32_t> plain = Snapshot();
    restore();
    canvas_->DrawImageScaledColored(image, x, y, scale, color, pattern, effect, &hidden);
    auto isHidden = [&](int px_, int py_) {
      for (int i = 0; i < hidden.Count; ++i) {
        const HiddenRects::Rect& r = hidden.Items[i];
        if (px_ >= r.Left && px_ < r.Right && py_ >= r.Top && py_ < r.Bottom) return true;
      }
      return false;
    };
    int wrong = 0;
    for (int py_ = 0; py_ < Canvas::Height; ++py_) {
      for (int px_ = 0; px_ < Canvas::Width; ++px_) {
        const size_t at = static_cast<size_t>(py_) * Canvas::Width + px_;
        const uint32_t got = At(px_, py_);
        if (got != plain[at] && (!isHidden(px_, py_) || got != background[at])) ++wrong;
      }
    }
    ASSERT_EQ(wrong, 0) << "drawing, trial " << trial;

    // The sky is cleared everywhere but where hidden pixels lie inside the clip.
    restore();
    canvas_->Clear(Rgba(10, 20, 30), &hidden);
    wrong = 0;
    for (int py_ = 0; py_ < Canvas::Height; ++py_) {
      for (int px_ = 0; px_ < Canvas::Width; ++px_) {
        const size_t at = static_cast<size_t>(py_) * Canvas::Width + px_;
        const bool inClip = !clipped || (px_ >= cl && px_ < cl + 250 && py_ >= ct && py_ < ct + 200);
        const uint32_t got = At(px_, py_);
        if (got != Rgba(10, 20, 30) && (!inClip || !isHidden(px_, py_) || got != background[at])) ++wrong;
      }
    }
    ASSERT_EQ(wrong, 0) << "clear, trial " << trial;
  }
}

// A fixed scene through every drawing path (art made from integers only, so it is the same
// everywhere). Its checksum was recorded from a version of the canvas known to draw right, so a
// change of any pixel by any later rewrite shows up here.
uint64_t GoldenSceneHash(bool simd) {
  SetCanvasSimd(simd);
  std::mt19937 rng(20240611);
  auto below = [&](uint32_t n) { return static_cast<int>(rng() % n); };
  auto noise = [&](int w, int h, int patterns, int kind) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h * patterns);
    for (int p = 0; p < patterns; ++p)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          uint32_t v = rng();
          const int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
          const bool outside = dx * dx * h * h + dy * dy * w * w > w * w * h * h * 3 / 4;
          if (kind == 1 && outside) v = 0;                 // transparent margin
          if (kind == 2 && outside) v &= 0x00FFFFFFu;      // colour without alpha round it
          if (kind == 3 && (x < w / 4 || y > 2 * h / 3)) v = 0;
          if (kind == 4) v |= 0xFF000000u;
          px[(static_cast<size_t>(p) * h + y) * w + x] = v;
        }
    return px;
  };
  struct Art {
    int w, h, patterns, kind, format;
  };
  const Art arts[] = {{40, 30, 2, 1, fmtARGB8888}, {16, 16, 1, 1, fmtARGB8888}, {9, 7, 3, 2, fmtARGB8888},
                      {32, 64, 2, 4, fmtRGB565},   {8, 12, 4, 3, fmtARGB1555},  {20, 20, 1, 2, fmtARGB4444},
                      {64, 48, 1, 0, fmtARGB8888}, {3, 5, 1, 1, fmtARGB8888}};
  std::vector<ImageHandle> images;
  for (const Art& a : arts) {
    const auto px = noise(a.w, a.h, a.patterns, a.kind);
    images.push_back(CreateImage(a.w, a.h, a.patterns, px.data(), a.format));
  }
  auto canvas = std::make_unique<Canvas>();
  canvas->Clear(0x203040);
  // Every random number is drawn in a statement of its own: the order in which a call's
  // arguments are worked out is the compiler's choice. The order is the one in which the
  // checksum was recorded, a call's arguments from the last one back.
  for (int i = 0; i < 600; ++i) {
    const int x = below(640) - 64, y = below(512) - 64;
    const int kind = below(11), mirror = below(2) << 8, flag512 = below(4) == 0 ? 512 : 0,
              flag1024 = below(4) == 0 ? 1024 : 0;
    const int effect = kind | mirror | flag512 | flag1024;
    const uint32_t color = below(3) == 0 ? 0xFFFFFFFFu : rng();
    const ImageHandle img = images[below(static_cast<uint32_t>(images.size()))];
    const int pattern = below(4) - 1;
    const int scale = below(4) == 0 ? 256 : 24 + below(below(3) == 0 ? 2400 : 600);
    const int angle = below(4) == 0 ? 64 * below(4) : below(256);
    canvas->SetFiltering(below(3) != 0);
    // N numbers, drawn from the last one back.
    auto last = [](auto draw, int n) {
      std::array<int, 6> v{};
      for (int k = n - 1; k >= 0; --k) v[k] = draw(k);
      return v;
    };
    if (below(30) == 0) {
      const int ch = 40 + below(200), cw = 40 + below(300), ct = below(300), cl = below(400);
      canvas->SetClipRect(cl, ct, cw, ch);
    }
    if (below(30) == 0) canvas->SetClipRect(0, 0, Canvas::Width, Canvas::Height);
    auto near = [&](int v) { return v + below(140) - 70; };
    // Corners 2 to 4 of a quad round (x, y), each moved a little.
    auto corners = [&](int w, int h) {
      const int at[6] = {x + w, y, x + w, y + h, x, y + h};
      return last([&](int k) { return near(at[k]); }, 6);
    };
    switch (below(13)) {
      case 0: canvas->DrawImage(img, x, y, pattern, effect); break;
      case 1: canvas->DrawImageColored(img, x, y, color, pattern, effect); break;
      case 2: canvas->DrawImageScaled(img, x, y, scale, pattern, effect); break;
      case 3: canvas->DrawImageScaledColored(img, x, y, scale, color, pattern, effect); break;
      case 4: canvas->DrawImageRotated(img, x, y, angle, scale, pattern, effect); break;
      case 5: canvas->DrawImageRotatedColored(img, x, y, angle, scale, color, pattern, effect); break;
      case 6: {
        const auto c = corners(50, 60);
        canvas->TextureQuad(img, x, y, c[0], c[1], c[2], c[3], c[4], c[5], pattern, effect);
        break;
      }
      case 7: {
        const int w = 1 + below(48), h = 1 + below(260), y2 = y + below(60) - 30;
        const auto g = last([&](int) { return static_cast<int>(rng()); }, 4);
        canvas->ShadedTextureQuad(img, x, y, x, y + h, x + w, y2 + h, x + w, y2, g[0], g[1], g[2], g[3], pattern,
                                  effect);
        break;
      }
      case 8: {
        const auto c = corners(40, 40);
        canvas->FillQuad(x, y, c[0], c[1], c[2], c[3], c[4], c[5], color, effect);
        break;
      }
      case 9: {
        const int h = below(150), w = below(150);
        canvas->FillRect(x, y, w, h, color, effect);
        break;
      }
      case 10: {
        const int y2 = near(y), x2 = near(x);
        canvas->WuLine(x, y, x2, y2, color);
        break;
      }
      case 11: {
        const int y2 = near(y), x2 = near(x);
        canvas->Line(x, y, x2, y2, color, effect);
        break;
      }
      default: {
        TPoint points[16];
        for (TPoint& p : points) p = {below(560) - 24, below(430) - 24};
        canvas->PlotPoints(points, 15, color, effect);
        const uint32_t inner = rng();
        const int h = below(90), w = below(90);
        canvas->FillFrameRect(x, y, w, h, color, inner, effect);
        break;
      }
    }
  }
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < Canvas::Width * Canvas::Height; ++i) {
    hash ^= canvas->Pixels()[i];
    hash *= 1099511628211ull;
  }
  for (ImageHandle& h : images) FreeImage(h);
  SetCanvasSimd(true);
  return hash;
}

TEST_P(CanvasTest, FixedSceneKeepsItsChecksum) {
  EXPECT_EQ(GoldenSceneHash(GetParam()), 0xd9ee91182955cc15ull);
}

// The pixels one drawing leaves on a fresh canvas, drawn first by the plain code and then by
// the vector code (which stays switched on afterwards).
template <typename Draw>
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> PlainAndVector(Draw draw) {
  auto pixels = [&](bool simd) {
    SetCanvasSimd(simd);
    auto c = std::make_unique<Canvas>();
    draw(*c);
    return std::vector<uint32_t>(c->Pixels(), c->Pixels() + Canvas::Width * Canvas::Height);
  };
  auto scalar = pixels(false);
  auto vector = pixels(true);
  return {std::move(scalar), std::move(vector)};
}

// Colour modulation by every channel factor 0..255 (each next to a different one, so no draw is
// left unmodulated), straight and premultiplied, plain and scaled: vector and plain code agree.
TEST(CanvasPaths, ModulationAgreesForEveryFactor) {
  if (!CanvasSimdAvailable()) GTEST_SKIP() << "no vector unit";
  std::mt19937 rng(17);
  std::vector<uint32_t> px(32 * 4);
  for (uint32_t& p : px) p = rng();
  ImageHandle img = CreateImage(32, 4, 1, px.data(), fmtARGB8888);
  const auto [scalar, vector] = PlainAndVector([&](Canvas& c) {
    c.Clear(0x445566);
    for (int m = 0; m < 256; ++m) {
      const uint32_t color = Rgba(m, 255 - m, (m * 7) & 255, m);
      const int x = (m % 16) * 32, y = (m / 16) * 24;
      c.DrawImageColored(img, x, y, color, 0, fxBlend | fxColorAlpha);
      c.DrawImageColored(img, x, y + 4, color, 0, fxAdd);
      c.DrawImageScaledColored(img, x, y + 8, 384, color, 0, fxBlend);
    }
  });
  FreeImage(img);
  EXPECT_TRUE(scalar == vector);
}

// Polygon rows worked out several at a time must cover exactly the pixels of row-by-row
// stepping: slivers narrower than a pixel (rows without a pixel centre between rows with one),
// tiny turned sprites, edges that leave the clip at the sides, and corners a million pixels off
// screen, where the bounds' numbers are largest.
TEST(CanvasPaths, PolygonRowsAgreeForSliversAndFarCorners) {
  if (!CanvasSimdAvailable()) GTEST_SKIP() << "no vector unit";
  std::vector<uint32_t> px(6 * 5, 0xFFFFFFFFu);
  ImageHandle img = CreateImage(6, 5, 1, px.data(), fmtARGB8888);
  const auto [scalar, vector] = PlainAndVector([&](Canvas& c) {
    c.Clear(0);
    c.SetFiltering(false);
    uint32_t colour = 0x01;
    auto quad = [&](int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
      c.FillQuad(x1, y1, x2, y2, x3, y3, x4, y4, colour, fxAdd);
      colour = colour * 3 + 1;
    };
    for (int i = 0; i < 12; ++i) {
      quad(10 + i * 40, 5, 11 + i * 40, 5, 30 + i * 37, 380, 30 + i * 37, 380);  // narrowing to a point
      quad(i * 45, 20, 3 + i * 45, 20, 500 - i * 40, 25 + i, 497 - i * 40, 25 + i);  // nearly flat
    }
    quad(-2000000000, 5, 2000000000, 7, 2000000000, 300, -2000000000, 200);
    quad(250, -2000000000, 260, -2000000000, 270, 2000000000, 240, 2000000000);
    quad(-1000000, -1000000, 1000000, 120, 1000000, 121, -1000000, -999999);
    c.SetClipRect(37, 41, 300, 200);
    for (int i = 0; i < 256; i += 7) {
      c.DrawImageRotated(img, 20 + i * 2, 40 + (i * 13) % 220, i, 1 + i % 40, 0, fxAdd);
      c.DrawImageRotated(img, 30 + (i * 7) % 300, 100 + i / 2, i, 2000 + i * 20, 0, fxAdd);
    }
    c.SetClipRect(0, 0, Canvas::Width, Canvas::Height);
  });
  FreeImage(img);
  int differ = 0, drawn = 0;
  for (size_t i = 0; i < scalar.size(); ++i) {
    differ += scalar[i] != vector[i];
    drawn += (scalar[i] & 0xFFFFFFu) != 0;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(drawn, 20000);
}

// Filtered turned drawing of a pattern too wide for the vector code's 16-bit row factor (rows
// of more than 2047 texels) must still sample the right texels.
TEST(CanvasPaths, VeryWidePatternsFilterLikeThePlainCode) {
  if (!CanvasSimdAvailable()) GTEST_SKIP() << "no vector unit";
  constexpr int w = 2400, h = 6;
  std::vector<uint32_t> px(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[y * w + x] = Rgba(x & 255, (x >> 3) & 255, y * 40, 255);
  ImageHandle img = CreateImage(w, h, 1, px.data(), fmtARGB8888);
  const auto [scalar, vector] = PlainAndVector([&](Canvas& c) {
    c.Clear(0);
    c.SetFiltering(true);
    c.DrawImageRotated(img, 256, 100, 3, 60, 0, fxOpaque);
    c.DrawImageRotated(img, 256, 250, 250, 230, 0, fxBlend);
    c.TextureQuad(img, 0, 300, 511, 310, 511, 380, 0, 370, 0, fxOpaque);
  });
  FreeImage(img);
  EXPECT_TRUE(scalar == vector);
}

// Ground columns: patterns standing upright in quads with upright sides, one texel to a pixel
// across, at any slope, shaded or not, cut by the clip. The vector code draws their rows down
// the pattern once it sees them step straight down it; the pixels must stay the plain code's.
TEST(CanvasPaths, GroundColumnsFilterLikeThePlainCode) {
  if (!CanvasSimdAvailable()) GTEST_SKIP() << "no vector unit";
  std::mt19937 rng(5);
  std::vector<uint32_t> px(32 * 256 * 3);
  for (uint32_t& p : px) p = rng() | 0xFF000000u;
  ImageHandle img = CreateImage(32, 256, 3, px.data(), fmtARGB8888);
  const auto [scalar, vector] = PlainAndVector([&](Canvas& c) {
    std::mt19937 r(9);
    c.Clear(0x203040);
    c.SetFiltering(true);
    for (int i = 0; i < 60; ++i) {
      const int width = i % 10 == 9 ? 64 : 32;  // now and then twice as wide: not one to one
      const int x = static_cast<int>(r() % 560) - 40, ya = static_cast<int>(r() % 400) - 60;
      const int yb = ya + static_cast<int>(r() % 121) - 60, tall = i % 7 == 3 ? 512 : 256;
      if (i % 4 == 1) c.SetClipRect(static_cast<int>(r() % 300), static_cast<int>(r() % 200), 200, 150);
      if (i % 2 == 0) {
        c.ShadedTextureQuad(img, x, ya, x + width, yb, x + width, yb + tall, x, ya + tall, 255, 255, 0, 0, i,
                            fxOpaque);
      } else {
        c.TextureQuad(img, x, ya, x + width, yb, x + width, yb + tall, x, ya + tall, i, fxOpaque);
      }
      c.SetClipRect(0, 0, Canvas::Width, Canvas::Height);
    }
  });
  FreeImage(img);
  int differ = 0;
  for (size_t i = 0; i < scalar.size(); ++i) differ += scalar[i] != vector[i];
  EXPECT_EQ(differ, 0);
}

// The vector paths must give exactly the pixels of the plain code, for every kind of draw.
TEST(CanvasPaths, VectorAndScalarDrawIdenticalPixels) {
  if (!CanvasSimdAvailable()) GTEST_SKIP() << "no vector unit";
  std::mt19937 rng(11);
  std::vector<uint32_t> px(37 * 23 * 2);
  for (uint32_t& p : px) p = (rng() % 4 == 0) ? 0 : rng();
  ImageHandle img = CreateImage(37, 23, 2, px.data(), fmtARGB8888);
  const auto [scalar, vector] = PlainAndVector([&](Canvas& c) {
    std::mt19937 r(7);
    c.Clear(0x335577);
    for (int i = 0; i < 300; ++i) {
      const int x = static_cast<int>(r() % 600) - 40, y = static_cast<int>(r() % 460) - 40;
      const int effect = static_cast<int>(r() % 10) | static_cast<int>(r() % 8) << 8;
      const uint32_t color = r();
      c.SetFiltering(r() % 2);
      switch (i % 5) {
        case 0: c.DrawImageRotatedColored(img, x, y, r() % 256, 100 + r() % 700, color, i, effect); break;
        case 1: c.DrawImageScaledColored(img, x, y, 64 + r() % 900, color, i, effect); break;
        case 2: c.ShadedTextureQuad(img, x, y, x + 40, y - 7, x + 45, y + 90, x - 3, y + 80, r(), r(), r(), r(), i, effect); break;
        case 3: c.FillQuad(x, y, x + 70, y + 3, x + 60, y + 50, x, y + 40, color, effect); break;
        default: c.DrawImageColored(img, x, y, color, i, effect); break;
      }
    }
  });
  FreeImage(img);
  int differ = 0;
  for (size_t i = 0; i < scalar.size(); ++i) differ += scalar[i] != vector[i];
  EXPECT_EQ(differ, 0);
}

}  // namespace
