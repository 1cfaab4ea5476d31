// Polygon rasteriser of the canvas: the rows of pixels a convex polygon covers inside the clip.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/canvas_pixels.h"

namespace canvas_impl {

constexpr int kSub = 16;            // polygon corners are kept in 1/16 pixel
constexpr int64_t kCoordLimit = int64_t{1} << 24;  // in 1/16 pixel: a million pixels off screen

// Floor of N / D for D > 0, through a double division where the values allow.
inline int64_t FloorDiv(int64_t n, int64_t d) {
  constexpr int64_t lim = int64_t{1} << 50;
  int64_t q;
  if (n > -lim && n < lim && d < lim) {
    q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
  } else {
    q = n / d;
  }
  int64_t r = n - q * d;
  while (r < 0) {
    --q;
    r += d;
  }
  while (r >= d) {
    ++q;
    r -= d;
  }
  return q;
}

// Corners far off the surface are kept a million pixels off it, where they cannot overflow the
// rasteriser's arithmetic; ToSub takes a position in pixels (NaN lands far away).
inline int64_t ClampCoord(int64_t v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }
inline int64_t ToSub(double v) {
  if (!(v == v)) return kCoordLimit;  // NaN: far away
  // Rounded half away from zero (as llround), without a library call.
  const double x = std::clamp(v * kSub, -4.0e9, 4.0e9);
  int64_t r = static_cast<int64_t>(x);
  const double rest = x - static_cast<double>(r);
  if (rest >= 0.5) ++r;
  else if (rest <= -0.5) --r;
  return ClampCoord(r);
}

// Rows of a convex polygon (corners in 1/16 pixel, either winding) inside the clip. A pixel is
// covered when its centre is inside, or on a left or top edge, so polygons that share an edge
// neither overlap nor leave a gap. Writes the non-empty rows to Out and returns their number.
int RasterConvex(const int64_t* xs, const int64_t* ys, int n, const Target& t, RowList& out);

}  // namespace canvas_impl
