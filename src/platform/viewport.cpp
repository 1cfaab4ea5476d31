// The picture's place in the window, the mapping of pointer positions back to canvas pixels, and our own scaling.
#include "platform/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/canvas.h"

// Example: a 1100 x 800 window gives factor min(2, 2) = 2, so a 1024 x 768 picture at (38, 16); a
// 400 x 300 window gives factor 0 and scale 0.78125, so a 400 x 300 picture at (0, 0).
Viewport FitPicture(int windowWidth, int windowHeight) {
  // Sizes below 1 are raised to 1 so the divisions and the 1-pixel minimum below stay defined for
  // a minimised window.
  const int w = std::max(windowWidth, 1), h = std::max(windowHeight, 1);
  int width, height;
  const int factor = std::min(w / Canvas::Width, h / Canvas::Height);
  if (factor >= 1) {
    width = Canvas::Width * factor;
    height = Canvas::Height * factor;
  } else {
    const double scale = std::min(double(w) / Canvas::Width, double(h) / Canvas::Height);
    // Truncation can make the picture less than a pixel smaller than the exact fit; the 1-pixel
    // floor keeps a tiny window from getting an empty picture.
    width = std::max(1, static_cast<int>(Canvas::Width * scale));
    height = std::max(1, static_cast<int>(Canvas::Height * scale));
  }
  return Viewport{(w - width) / 2, (h - height) / 2, width, height};
}

void WindowToCanvas(const Viewport& view, double x, double y, int& canvasX, int& canvasY) {
  // Example: with the picture at X = 38 and 1024 wide, window x = 100 gives (100 - 38) * 512 /
  // 1024 = 31.
  const double cx = (x - view.X) * Canvas::Width / std::max(view.Width, 1);
  const double cy = (y - view.Y) * Canvas::Height / std::max(view.Height, 1);
  // Floor, not truncation, so points just left of or above the picture map to -1 rather than 0;
  // the clamp keeps far-off points within int range.
  canvasX = static_cast<int>(std::clamp(std::floor(cx), -1e6, 1e6));
  canvasY = static_cast<int>(std::clamp(std::floor(cy), -1e6, 1e6));
}

namespace {
constexpr uint32_t kBlack = 0xFF000000u;

template <bool Swap>
inline uint32_t Convert(uint32_t p) {
  // Keeps alpha and green and exchanges the lowest and third bytes, turning 0xAABBGGRR into
  // 0xAARRGGBB.
  if constexpr (Swap) return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  return p;
}

// Pitch is in bytes and may exceed four times the width, so rows are stepped through as bytes.
uint32_t* Row(uint32_t* target, int pitchBytes, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(target) +
                                     static_cast<std::ptrdiff_t>(pitchBytes) * y);
}

// One canvas row widened by a whole factor; a fixed factor lets the compiler unroll the copies.
template <bool Swap, int F>
void WidenRow(const uint32_t* src, uint32_t* dst, int factor) {
  const int f = F > 0 ? F : factor;
  for (int x = 0; x < Canvas::Width; ++x) {
    const uint32_t p = Convert<Swap>(src[x]);
    for (int k = 0; k < f; ++k) dst[x * f + k] = p;
  }
}

template <bool Swap>
void WidenRowAny(const uint32_t* src, uint32_t* dst, int factor) {
  // Factors 1 to 4 get fixed-count copies; larger factors use the runtime count.
  switch (factor) {
    case 1: WidenRow<Swap, 1>(src, dst, 1); break;
    case 2: WidenRow<Swap, 2>(src, dst, 2); break;
    case 3: WidenRow<Swap, 3>(src, dst, 3); break;
    case 4: WidenRow<Swap, 4>(src, dst, 4); break;
    default: WidenRow<Swap, 0>(src, dst, factor); break;
  }
}

// Each target pixel is the average of the canvas pixels whose centres it covers (at least one).
// The rows a target row covers are summed once per canvas column, then the columns per pixel.
template <bool Swap>
void Shrink(const uint32_t* canvas, uint32_t* target, int pitchBytes, const Viewport& v) {
  std::vector<int> x0(static_cast<std::size_t>(v.Width)), x1(x0.size());
  for (int tx = 0; tx < v.Width; ++tx) {
    // Example for a 400-wide target: pixels 0, 1 and 2 cover canvas columns 0, 1 and 2, and pixel
    // 3 covers columns 3 and 4 (2048 / 400 = 5).
    x0[tx] = tx * Canvas::Width / v.Width;
    x1[tx] = std::max(x0[tx] + 1, (tx + 1) * Canvas::Width / v.Width);
  }
  // Four channel sums per canvas column; adding at most 255 per covered row keeps each sum far
  // within 32 bits.
  std::vector<uint32_t> columns(4 * Canvas::Width);
  for (int ty = 0; ty < v.Height; ++ty) {
    const int y0 = ty * Canvas::Height / v.Height;
    const int y1 = std::max(y0 + 1, (ty + 1) * Canvas::Height / v.Height);
    std::fill(columns.begin(), columns.end(), 0u);
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < Canvas::Width; ++x) {
        const uint32_t p = canvas[y * Canvas::Width + x];
        for (int c = 0; c < 4; ++c) columns[4 * x + c] += (p >> (8 * c)) & 0xFFu;
      }
    uint32_t* dst = Row(target, pitchBytes, v.Y + ty) + v.X;
    for (int tx = 0; tx < v.Width; ++tx) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int x = x0[tx]; x < x1[tx]; ++x)
        for (int c = 0; c < 4; ++c) sum[c] += columns[4 * x + c];
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1[tx] - x0[tx]));
      uint32_t p = 0;
      // Adding half the count before dividing rounds each channel's average to the nearest value.
      for (int c = 0; c < 4; ++c) p |= ((sum[c] + n / 2) / n) << (8 * c);
      dst[tx] = Convert<Swap>(p);
    }
  }
}

template <bool Swap>
void ScaleInto(const uint32_t* canvas, uint32_t* target, int pitchBytes, const Viewport& v) {
  const int factor = v.Width / Canvas::Width;
  // FitPicture gives an exact multiple whenever the window holds the whole canvas, so this branch
  // handles the shrunken picture.
  if (factor < 1 || v.Width != Canvas::Width * factor) {
    Shrink<Swap>(canvas, target, pitchBytes, v);
    return;
  }
  const std::size_t rowBytes = sizeof(uint32_t) * static_cast<std::size_t>(v.Width);
  for (int y = 0; y < Canvas::Height; ++y) {
    uint32_t* first = Row(target, pitchBytes, v.Y + y * factor) + v.X;
    WidenRowAny<Swap>(canvas + y * Canvas::Width, first, factor);
    // Each later copy of the row reuses the widened and already swapped first row.
    for (int k = 1; k < factor; ++k)
      std::memcpy(Row(target, pitchBytes, v.Y + y * factor + k) + v.X, first, rowBytes);
  }
}
}  // namespace

void ScalePicture(const uint32_t* canvas, uint32_t* target, int width, int height, int pitchBytes,
                  bool swapRedBlue) {
  if (width <= 0 || height <= 0) return;
  const Viewport v = FitPicture(width, height);
  // Only the borders are painted here; the picture rectangle is written afterwards by ScaleInto
  // without clearing first.
  for (int y = 0; y < height; ++y) {
    uint32_t* row = Row(target, pitchBytes, y);
    if (y < v.Y || y >= v.Y + v.Height) {
      std::fill(row, row + width, kBlack);
    } else {
      std::fill(row, row + v.X, kBlack);
      std::fill(row + v.X + v.Width, row + width, kBlack);
    }
  }
  if (swapRedBlue)
    ScaleInto<true>(canvas, target, pitchBytes, v);
  else
    ScaleInto<false>(canvas, target, pitchBytes, v);
}
