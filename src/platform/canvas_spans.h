// Span maker of the canvas: where each row of a textured polygon samples its pattern, and the polygon drawn.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/canvas_pixels.h"
#include "platform/canvas_source.h"
#include "platform/surface.h"

namespace canvas_impl {

// Affine map from screen position to texture: value = A * x + B * y + C.
struct Affine {
  double A = 0, B = 0, C = 0;
  double At(double x, double y) const { return A * x + B * y + C; }
};

// The affine function through three corners (pixel units) with values Val; false if degenerate.
bool SolveAffine(const double* x, const double* y, const double* val, Affine& out);

// 16.16 coordinate for a texel position, kept within [0, Size] (NaN gives 0).
inline int32_t ToFixed(double t, int size) {
  double f = t * 65536.0 + 0.5;
  f = f > 0.5 ? f : 0.0;  // also NaN
  const double limit = static_cast<double>(size) * 65536.0;
  f = f < limit ? f : limit;
  return static_cast<int32_t>(f);
}

// 1 / (n - 1) for span lengths up to the surface width.
extern double StepScale[kSurfaceWidth + 1];

// Start and step of a span of N pixels whose end coordinates are A and B. Both ends are kept
// inside the texture, so every pixel between is too (give or take N/65536 of a texel, which
// the padding absorbs).
inline void SpanCoords(double a, double b, int n, int size, int32_t& start, int32_t& step) {
  const int32_t s = ToFixed(a, size), e = ToFixed(b, size);
  start = s;
  step = n > 1 ? static_cast<int32_t>(static_cast<double>(e - s) * StepScale[n]) : 0;
}

// Pixels K0 .. K1 of a span of N whose 16.16 coordinate starts at P and steps by Q: those that
// may lie in [Lo, Hi). Conservative by up to a pixel; K0 > K1 when none can.
inline void ClipLinear(double p, double q, double lo, double hi, double& k0, double& k1) {
  if (q == 0) {
    if (p < lo || p >= hi) k1 = -1;
    return;
  }
  const double inv = 1.0 / q;
  const double a = (lo - p) * inv, b = (hi - p) * inv;
  k0 = std::max(k0, std::min(a, b));
  k1 = std::min(k1, std::max(a, b));
}

// Coordinates of pixel K of a span as its steps would have reached them.
inline int32_t Advance(int32_t start, int32_t step, int k) {
  return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(k) * static_cast<uint32_t>(step));
}

// The convex polygon of N corners XS, YS (in 1/16 pixel) textured through the maps MU and MV
// (and GREY for shaded drawing) from pixel centres to texels, drawn by KERNEL.
void TexturedPolygon(const Target& t, const Source& src, const TexJob& job, TexKernel kernel,
                     const int64_t* xs, const int64_t* ys, int n, const Affine& mu, const Affine& mv,
                     const Affine* grey);

}  // namespace canvas_impl
