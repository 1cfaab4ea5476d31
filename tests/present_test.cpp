// Presenting without a GPU: the canvas scaled into a window's pixels, crisp at whole factors, smooth below 1x.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/viewport.h"

namespace {
uint32_t Pattern(int x, int y) { return 0xFF000000u | uint32_t(x * 7 + y * 131) * 2654435761u >> 8; }
uint32_t SwapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; }
}  // namespace

TEST(ScalePicture, WholeFactorsRepeatEachPixelInsideBlackBorders) {
  std::vector<uint32_t> canvas(Canvas::Width * Canvas::Height);
  for (int y = 0; y < Canvas::Height; ++y)
    for (int x = 0; x < Canvas::Width; ++x) canvas[y * Canvas::Width + x] = Pattern(x, y);
  struct Case {
    int w, h, pad;  // window size, extra pixels per row (a pitch wider than the window)
    bool swap;
  };
  for (const Case c : {Case{512, 384, 0, false}, Case{1024, 768, 0, true}, Case{1300, 900, 16, true},
                       Case{1920, 1200, 0, false}, Case{2048, 1536, 4, true}, Case{3000, 1160, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const int pitch = c.w + c.pad;
    std::vector<uint32_t> target(static_cast<std::size_t>(pitch) * c.h, 0x12345678u);
    ScalePicture(canvas.data(), target.data(), c.w, c.h, pitch * 4, c.swap);
    const Viewport v = FitPicture(c.w, c.h);
    const int f = v.Width / Canvas::Width;
    ASSERT_GE(f, 1);
    ASSERT_EQ(v.Height, Canvas::Height * f);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const bool inside = x >= v.X && x < v.X + v.Width && y >= v.Y && y < v.Y + v.Height;
        uint32_t want = 0xFF000000u;
        if (inside) {
          want = Pattern((x - v.X) / f, (y - v.Y) / f);
          if (c.swap) want = SwapRedBlue(want);
        }
        wrong += target[static_cast<std::size_t>(y) * pitch + x] != want;
      }
      // The padding past the window's width is not the window's: left as it was.
      for (int x = c.w; x < pitch; ++x) wrong += target[static_cast<std::size_t>(y) * pitch + x] != 0x12345678u;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ScalePicture, ASmallWindowShrinksTheWholePictureSmoothly) {
  // Left half white, right half black, a red top row and a blue bottom row: scaled into 256 x
  // 192 every part is still there (nothing cut) and the edge between the halves is a blend of
  // at most one pixel.
  std::vector<uint32_t> canvas(Canvas::Width * Canvas::Height);
  for (int y = 0; y < Canvas::Height; ++y)
    for (int x = 0; x < Canvas::Width; ++x)
      canvas[y * Canvas::Width + x] = y == 0 ? 0xFF0000FFu : y == Canvas::Height - 1 ? 0xFFFF0000u
                                      : x < 256 ? 0xFFFFFFFFu : 0xFF000000u;
  for (const int w : {256, 300, 100}) {
    SCOPED_TRACE(w);
    const int h = w * 3 / 4;
    std::vector<uint32_t> target(static_cast<std::size_t>(w) * h);
    ScalePicture(canvas.data(), target.data(), w, h, w * 4, false);
    const Viewport v = FitPicture(w, h);
    ASSERT_LT(v.Width, Canvas::Width);
    auto at = [&](int x, int y) { return target[static_cast<std::size_t>(v.Y + y) * w + v.X + x]; };
    const int mid = v.Height / 2;
    EXPECT_EQ(at(0, mid), 0xFFFFFFFFu);
    EXPECT_EQ(at(v.Width - 1, mid), 0xFF000000u);
    int blends = 0;
    for (int x = 0; x < v.Width; ++x) blends += at(x, mid) != 0xFFFFFFFFu && at(x, mid) != 0xFF000000u;
    EXPECT_LE(blends, 1);
    // The outer rows keep some of their colour: red on top, blue at the bottom.
    EXPECT_GT(at(v.Width / 4, 0) & 0xFFu, at(v.Width / 4, 0) >> 16 & 0xFFu);
    EXPECT_GT(at(v.Width / 4, v.Height - 1) >> 16 & 0xFFu, at(v.Width / 4, v.Height - 1) & 0xFFu);
  }
}
