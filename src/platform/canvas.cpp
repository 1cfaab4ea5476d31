// The software canvas: its public drawing operations, clipped and handed to the drawing steps.
//
// Each method clips its draw call and reads its effect; canvas_source.cpp finds what the call
// reads and canvas_kernels.cpp the kernel for it. Polygons then go through the rasteriser
// (canvas_raster.cpp) and the span maker (canvas_spans.cpp), axis-aligned images through
// canvas_scaled.cpp, and the kernel (canvas_scalar.cpp or canvas_avx2.cpp) blends the pixels.
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "platform/canvas_bands.h"
#include "platform/canvas_buffers.h"
#include "platform/canvas_kernels.h"
#include "platform/canvas_pixels.h"
#include "platform/canvas_raster.h"
#include "platform/canvas_scaled.h"
#include "platform/canvas_source.h"
#include "platform/canvas_spans.h"

using namespace canvas_impl;

namespace {

// The one colour of a solid drawing operation, repeated for a whole row.
alignas(64) uint32_t SolidBuf[kSpanCapacity];

double SinTable[256];
const bool SinTableReady = [] {
  for (int i = 0; i < 256; ++i) SinTable[i] = std::sin(i * (2.0 * std::numbers::pi / 256.0));
  // Quarter turns exactly, so upright and sideways art stays pixel-exact.
  SinTable[0] = 0.0; SinTable[64] = 1.0; SinTable[128] = 0.0; SinTable[192] = -1.0;
  return true;
}();

}  // namespace

bool CanvasSimdAvailable() { return HasAvx2; }
void SetCanvasSimd(bool on) { UseAvx2 = on && HasAvx2; }

Canvas::Canvas() {
  std::fill(pixels_, pixels_ + Width * Height, kAlpha);
}

void Canvas::Present() {
  if (present_) present_(*this, presentUser_);
}

// The whole surface, whatever the clip: a frame starts from a clean slate even when the last
// one left a clip rectangle set.
void Canvas::Clear(TColor32 color, const HiddenRects* hidden) {
  const uint32_t value = color | kAlpha;
  if (hidden == nullptr || hidden->Count == 0) return Fill(pixels_, Width * Height, value);
  // Outside the clip no later drawing paints over them.
  HiddenRects inside;
  for (int i = 0; i < std::clamp(hidden->Count, 0, HiddenRects::Max); ++i) {
    const HiddenRects::Rect& r = hidden->Items[i];
    inside.Add(std::max<int>(r.Left, clipLeft_), std::max<int>(r.Top, clipTop_),
               std::min<int>(r.Right, clipRight_), std::min<int>(r.Bottom, clipBottom_));
  }
  VisibleBands bands(inside, 0, 0, Width, Height);
  int top, bottom;
  while (bands.Next(top, bottom)) {
    if (bands.Runs == 1 && bands.A[0] == 0 && bands.B[0] == Width) {
      Fill(pixels_ + top * Width, (bottom - top) * Width, value);
      continue;
    }
    for (int y = top; y < bottom; ++y) {
      for (int r = 0; r < bands.Runs; ++r) Fill(pixels_ + y * Width + bands.A[r], bands.B[r] - bands.A[r], value);
    }
  }
}

void Canvas::SetClipRect(int left, int top, int width, int height) {
  const int64_t l = std::clamp<int64_t>(left, 0, Width), t = std::clamp<int64_t>(top, 0, Height);
  const int64_t r = std::clamp<int64_t>(int64_t{left} + std::max(width, 0), l, Width);
  const int64_t b = std::clamp<int64_t>(int64_t{top} + std::max(height, 0), t, Height);
  clipLeft_ = static_cast<int>(l);
  clipTop_ = static_cast<int>(t);
  clipRight_ = static_cast<int>(r);
  clipBottom_ = static_cast<int>(b);
}

void Canvas::FillRect(int left, int top, int width, int height, TColor32 color, int effect) {
  if (width <= 0 || height <= 0) return;
  const int64_t x0 = std::max<int64_t>(left, clipLeft_);
  const int64_t x1 = std::min<int64_t>(int64_t{left} + width, clipRight_);
  const int64_t y0 = std::max<int64_t>(top, clipTop_);
  const int64_t y1 = std::min<int64_t>(int64_t{top} + height, clipBottom_);
  if (x0 >= x1 || y0 >= y1) return;
  const int fx = BaseEffect(effect);
  const int n = static_cast<int>(x1 - x0);
  std::fill(SolidBuf, SolidBuf + n, SolidSource(color, fx));
  const CombineFn combine = CombineFor(fx, false);
  for (int64_t y = y0; y < y1; ++y) combine(pixels_ + y * Width + x0, SolidBuf, n, nullptr);
}

void Canvas::FrameRect(int left, int top, int width, int height, TColor32 color, int effect) {
  if (width <= 0 || height <= 0) return;
  // Each pixel of the outline once, so translucent outlines have even corners.
  const int64_t bottom = int64_t{top} + height - 1, right = int64_t{left} + width - 1;
  auto fill = [&](int64_t l, int64_t t, int64_t w, int64_t h) {
    if (l < -Width || l > Width || t < -Height || t > Height) {
      // Entirely outside except through clamping: clip in 64 bits first.
      const int64_t x0 = std::max<int64_t>(l, 0), y0 = std::max<int64_t>(t, 0);
      const int64_t x1 = std::min<int64_t>(l + w, Width), y1 = std::min<int64_t>(t + h, Height);
      if (x0 >= x1 || y0 >= y1) return;
      l = x0; t = y0; w = x1 - x0; h = y1 - y0;
    }
    w = std::min<int64_t>(w, 2 * Width + 1);
    h = std::min<int64_t>(h, 2 * Height + 1);
    FillRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(w), static_cast<int>(h),
             color, effect);
  };
  fill(left, top, width, 1);
  if (height > 1) fill(left, bottom, width, 1);
  if (height > 2) {
    fill(left, int64_t{top} + 1, 1, height - 2);
    if (width > 1) fill(right, int64_t{top} + 1, 1, height - 2);
  }
}

void Canvas::FillFrameRect(int left, int top, int width, int height, TColor32 border,
                           TColor32 fill, int effect) {
  FillRect(left, top, width, height, fill, effect);
  FrameRect(left, top, width, height, border, effect);
}

void Canvas::Line(int x1, int y1, int x2, int y2, TColor32 color, int effect) {
  const int fx = BaseEffect(effect);
  const uint32_t src = SolidSource(color, fx);
  constexpr int64_t lim = int64_t{1} << 28;
  const int64_t ax = std::clamp<int64_t>(x1, -lim, lim), ay = std::clamp<int64_t>(y1, -lim, lim);
  const int64_t bx = std::clamp<int64_t>(x2, -lim, lim), by = std::clamp<int64_t>(y2, -lim, lim);
  auto plot = [&](int64_t x, int64_t y) {
    if (x < clipLeft_ || x >= clipRight_ || y < clipTop_ || y >= clipBottom_) return;
    uint32_t& d = pixels_[y * Width + x];
    d = BlendPixel(d, src, fx);
  };
  // Steps along the major axis (only the part inside the clip); the minor coordinate is the
  // exact rounding of the ideal line, halves away from the start.
  auto walk = [&](int64_t m1, int64_t n1, int64_t dm, int64_t dn, int64_t lo, int64_t hi, bool xMajor) {
    const int64_t am = std::abs(dm), an = std::abs(dn);
    const int64_t sm = dm < 0 ? -1 : 1, sn = dn < 0 ? -1 : 1;
    int64_t i0 = sm > 0 ? lo - m1 : m1 - hi, i1 = sm > 0 ? hi - m1 : m1 - lo;
    i0 = std::max<int64_t>(i0, 0);
    i1 = std::min(i1, am);
    if (i0 > i1) return;
    const int64_t den = 2 * am;
    const int64_t num = 2 * i0 * an + am;
    int64_t off = num / den, rem = num % den;
    for (int64_t i = i0; i <= i1; ++i) {
      const int64_t m = m1 + sm * i, k = n1 + sn * off;
      if (xMajor) plot(m, k); else plot(k, m);
      rem += 2 * an;
      if (rem >= den) {
        rem -= den;
        ++off;
      }
    }
  };
  const int64_t dx = bx - ax, dy = by - ay;
  if (dx == 0 && dy == 0) {
    plot(ax, ay);
  } else if (std::abs(dx) >= std::abs(dy)) {
    walk(ax, ay, dx, dy, clipLeft_, clipRight_ - 1, true);
  } else {
    walk(ay, ax, dy, dx, clipTop_, clipBottom_ - 1, false);
  }
}

namespace {
// D blended with the colour C at alpha A: C * A + D * (255 - A) per channel, rounded as Mul255.
inline uint32_t BlendColourAt(uint32_t d, uint32_t c, uint32_t a) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i w = _mm_setr_epi16(static_cast<int16_t>(a), static_cast<int16_t>(255 - a), 0, 0, 0, 0, 0, 0);
  // Colour and destination channels interleaved, times (A, 255 - A), for the three colours.
  const __m128i cd = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)),
                                                         _mm_cvtsi32_si128(static_cast<int>(d))), zero);
  const __m128i wb = _mm_shuffle_epi32(w, 0);  // a, 255 - a repeated
  const __m128i t = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(cd, wb), _mm_set1_epi16(128)),
                                    _mm_set1_epi16(257));
  // Pairs (C * A, D * (255 - A)) per channel: add each pair.
  const __m128i sum = _mm_madd_epi16(t, _mm_set1_epi16(1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sum, zero), zero))) | kAlpha;
#else
  const uint32_t ia = 255 - a;
  return (Mul255(Ch(c, 0), a) + Mul255(Ch(d, 0), ia)) | (Mul255(Ch(c, 8), a) + Mul255(Ch(d, 8), ia)) << 8 |
         (Mul255(Ch(c, 16), a) + Mul255(Ch(d, 16), ia)) << 16 | kAlpha;
#endif
}

// Two pixels blended with the colour C at alphas A0 and A1, as BlendColourAt does each.
inline void BlendColourTwo(uint32_t& d0, uint32_t& d1, uint32_t c, uint32_t a0, uint32_t a1) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i cc = _mm_set1_epi32(static_cast<int>(c));
  const __m128i dd = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(d0)), _mm_cvtsi32_si128(static_cast<int>(d1)));
  const __m128i cd = _mm_unpacklo_epi8(cc, dd);
  auto mul = [&](__m128i x, uint32_t a) {
    const __m128i w = _mm_set1_epi32(static_cast<int>(a | (255 - a) << 16));
    const __m128i t = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, w), _mm_set1_epi16(128)), _mm_set1_epi16(257));
    return _mm_madd_epi16(t, _mm_set1_epi16(1));
  };
  const __m128i sum = _mm_packs_epi32(mul(_mm_unpacklo_epi8(cd, zero), a0), mul(_mm_unpackhi_epi8(cd, zero), a1));
  const __m128i r = _mm_or_si128(_mm_packus_epi16(sum, zero), _mm_set1_epi32(static_cast<int>(kAlpha)));
  d0 = static_cast<uint32_t>(_mm_cvtsi128_si32(r));
  d1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(r, 4)));
#else
  d0 = BlendColourAt(d0, c, a0);
  d1 = BlendColourAt(d1, c, a1);
#endif
}
}  // namespace

void Canvas::WuLine(int x1, int y1, int x2, int y2, TColor32 color) {
  const uint32_t ca = color >> 24;
  if (ca == 0) return;
  constexpr int64_t lim = int64_t{1} << 28;
  int64_t ax = std::clamp<int64_t>(x1, -lim, lim), ay = std::clamp<int64_t>(y1, -lim, lim);
  int64_t bx = std::clamp<int64_t>(x2, -lim, lim), by = std::clamp<int64_t>(y2, -lim, lim);
  // Alpha blending of the colour at coverage x colour alpha (the sum cannot pass 255).
  auto plot = [&](int64_t x, int64_t y, uint32_t coverage) {
    if (coverage == 0 || x < clipLeft_ || x >= clipRight_ || y < clipTop_ || y >= clipBottom_) return;
    uint32_t& d = pixels_[y * Width + x];
    d = BlendColourAt(d, color, Mul255(ca, coverage));
  };
  const bool xMajor = std::abs(bx - ax) >= std::abs(by - ay);
  if (!xMajor) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const int64_t dm = bx - ax, dn = by - ay;
  if (dm == 0) {
    xMajor ? plot(ax, ay, 255) : plot(ay, ax, 255);
    return;
  }
  const int64_t lo = xMajor ? clipLeft_ : clipTop_, hi = xMajor ? clipRight_ - 1 : clipBottom_ - 1;
  const int64_t m0 = std::max(ax, lo), m1 = std::min(bx, hi);
  if (m0 > m1) return;
  // The ideal line at M is AY + (M - AX) * DN / DM = AY + Q + Rem / DM; stepped exactly.
  int64_t q = FloorDiv((m0 - ax) * dn, dm), rem = (m0 - ax) * dn - q * dm;
  // Coverage of the second pixel is the fractional distance of the ideal line from the first,
  // F = floor((Rem * 510 + DM) / (2 DM)), held as F and its remainder and stepped exactly too:
  // each step adds 510 DN to the numerator, and Rem wrapping by DM takes 510 DM = 255 * 2 DM
  // off it (or puts it back).
  const int64_t den = 2 * dm;
  int64_t f = FloorDiv(rem * 510 + dm, den), fr = rem * 510 + dm - f * den;
  const int64_t fq = FloorDiv(510 * dn, den), fs = 510 * dn - fq * den;
  // The two pixels of a step lie across the minor axis.
  const int64_t klo = xMajor ? clipTop_ : clipLeft_, khi = (xMajor ? clipBottom_ : clipRight_) - 1;
  const int64_t mStride = xMajor ? 1 : Width, kStride = xMajor ? Width : 1;
  auto plotEach = [&](int64_t m, int64_t k, uint32_t fc) {
    if (k >= klo && k <= khi && fc != 255) {
      uint32_t& d = pixels_[m * mStride + k * kStride];
      d = BlendColourAt(d, color, Mul255(ca, 255 - fc));
    }
    if (k + 1 >= klo && k + 1 <= khi && fc != 0) {
      uint32_t& d = pixels_[m * mStride + (k + 1) * kStride];
      d = BlendColourAt(d, color, Mul255(ca, fc));
    }
  };
  for (int64_t m = m0; m <= m1; ++m) {
    const int64_t k = ay + q;
    const uint32_t fc = static_cast<uint32_t>(f);
    if (k >= klo && k < khi && fc - 1 < 254) {  // the usual case: both pixels, both covered
      const int64_t at = m * mStride + k * kStride;
      BlendColourTwo(pixels_[at], pixels_[at + kStride], color, Mul255(ca, 255 - fc), Mul255(ca, fc));
    } else {
      plotEach(m, k, fc);
    }
    rem += dn;
    f += fq;
    fr += fs;
    if (fr >= den) {
      fr -= den;
      ++f;
    }
    if (rem >= dm) {
      rem -= dm;
      ++q;
      f -= 255;
    } else if (rem < 0) {
      rem += dm;
      --q;
      f += 255;
    }
  }
}

void Canvas::PlotPoints(const TPoint* points, int highIndex, TColor32 color, int effect) {
  if (points == nullptr || highIndex < 0) return;
  highIndex = std::min(highIndex, 255);
  const int fx = BaseEffect(effect);
  const uint32_t src = SolidSource(color, fx);
  for (int i = 0; i <= highIndex; ++i) {
    const int x = points[i].X, y = points[i].Y;
    if (x < clipLeft_ || x >= clipRight_ || y < clipTop_ || y >= clipBottom_) continue;
    uint32_t& d = pixels_[y * Width + x];
    d = BlendPixel(d, src, fx);
  }
}

void Canvas::FillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                      TColor32 color, int effect) {
  const int fx = BaseEffect(effect);
  std::fill(SolidBuf, SolidBuf + Width, SolidSource(color, fx));
  const CombineFn combine = CombineFor(fx, false);
  const Target t{pixels_, clipLeft_, clipTop_, clipRight_, clipBottom_};
  const int64_t qx[4] = {ClampCoord(int64_t{x1} * kSub), ClampCoord(int64_t{x2} * kSub),
                         ClampCoord(int64_t{x3} * kSub), ClampCoord(int64_t{x4} * kSub)};
  const int64_t qy[4] = {ClampCoord(int64_t{y1} * kSub), ClampCoord(int64_t{y2} * kSub),
                         ClampCoord(int64_t{y3} * kSub), ClampCoord(int64_t{y4} * kSub)};
  const int64_t tri[2][2][3] = {{{qx[0], qx[1], qx[2]}, {qy[0], qy[1], qy[2]}},
                                 {{qx[0], qx[2], qx[3]}, {qy[0], qy[2], qy[3]}}};
  for (const auto& k : tri) {
    const int rows = RasterConvex(k[0], k[1], 3, t, PolygonRows);
    for (int i = 0; i < rows; ++i) {
      const int32_t x0 = PolygonRows.X0[i];
      combine(t.Row(PolygonRows.Y[i]) + x0, SolidBuf, PolygonRows.X1[i] - x0 + 1, nullptr);
    }
  }
}

namespace {

// Both triangles of a textured quadrilateral: (1, 2, 3) and (1, 3, 4).
void QuadTriangles(const Target& t, const Source& src, const int* xs, const int* ys,
                   const uint8_t* greys, bool bilinear, int fx) {
  if (src.Bounds && src.Bounds->Empty()) return;
  TexJob job;
  TexKernel kernel;
  if (!PrepareTexJob(src, fx, Mod{}, greys != nullptr, bilinear, job, kernel)) return;
  const double w = src.W, h = src.H;
  const double cu[4] = {0, w, w, 0}, cv[4] = {0, 0, h, h};
  int64_t qx[4], qy[4];
  for (int i = 0; i < 4; ++i) {
    qx[i] = ClampCoord(int64_t{xs[i]} * kSub);
    qy[i] = ClampCoord(int64_t{ys[i]} * kSub);
  }
  // The texture and grey maps through corners K; false when they lie in a line (no pixels).
  Affine mu, mv, mg;
  auto solve = [&](const int* k) {
    double px[3], py[3], u[3], v[3], g[3];
    for (int i = 0; i < 3; ++i) {
      px[i] = static_cast<double>(qx[k[i]]) / kSub;
      py[i] = static_cast<double>(qy[k[i]]) / kSub;
      u[i] = cu[k[i]];
      v[i] = cv[k[i]];
      g[i] = greys ? greys[k[i]] : 255.0;
    }
    if (!SolveAffine(px, py, u, mu) || !SolveAffine(px, py, v, mv)) return false;
    if (greys) SolveAffine(px, py, g, mg);
    return true;
  };
  static constexpr int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
  // A parallelogram whose grey levels change evenly across it (a ground column is one) has the
  // same maps on both triangles: drawn as one polygon, each row is one span instead of two.
  if (qx[0] + qx[2] == qx[1] + qx[3] && qy[0] + qy[2] == qy[1] + qy[3] &&
      (!greys || greys[0] + greys[2] == greys[1] + greys[3])) {
    if (solve(tri[0])) TexturedPolygon(t, src, job, kernel, qx, qy, 4, mu, mv, greys ? &mg : nullptr);
    return;
  }
  for (const auto& k : tri) {
    if (!solve(k)) continue;
    const int64_t tx[3] = {qx[k[0]], qx[k[1]], qx[k[2]]}, ty[3] = {qy[k[0]], qy[k[1]], qy[k[2]]};
    TexturedPolygon(t, src, job, kernel, tx, ty, 3, mu, mv, greys ? &mg : nullptr);
  }
}

}  // namespace

void Canvas::TextureQuad(ImageHandle image, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                         int y4, int pattern, int effect) {
  const int fx = BaseEffect(effect);
  Source src;
  if (!PickSource(image, pattern, fx, src)) return;
  const int xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  const Target t{pixels_, clipLeft_, clipTop_, clipRight_, clipBottom_};
  QuadTriangles(t, src, xs, ys, nullptr, filtering_, fx);
}

void Canvas::ShadedTextureQuad(ImageHandle image, int x1, int y1, int x2, int y2, int x3, int y3,
                               int x4, int y4, uint8_t grey1, uint8_t grey2, uint8_t grey3,
                               uint8_t grey4, int pattern, int effect) {
  const int fx = BaseEffect(effect);
  Source src;
  if (!PickSource(image, pattern, fx, src)) return;
  const int xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  const uint8_t greys[4] = {grey1, grey2, grey3, grey4};
  const Target t{pixels_, clipLeft_, clipTop_, clipRight_, clipBottom_};
  QuadTriangles(t, src, xs, ys, greys, filtering_, fx);
}

bool Canvas::CanDraw(ImageHandle image) {
  Source src;
  return PickSource(image, 0, fxOpaque, src);
}

void Canvas::DrawImage(ImageHandle image, int x, int y, int pattern, int effect) {
  DrawImageScaledColored(image, x, y, 256, 0xFFFFFFFFu, pattern, effect);
}

void Canvas::DrawImageScaled(ImageHandle image, int x, int y, int scale, int pattern, int effect) {
  DrawImageScaledColored(image, x, y, scale, 0xFFFFFFFFu, pattern, effect);
}

void Canvas::DrawImageColored(ImageHandle image, int x, int y, TColor32 color, int pattern,
                              int effect) {
  DrawImageScaledColored(image, x, y, 256, color, pattern, effect);
}

void Canvas::DrawImageScaledColored(ImageHandle image, int x, int y, int scale, TColor32 color,
                                    int pattern, int effect, const HiddenRects* hidden) {
  const int fx = BaseEffect(effect);
  Source src;
  if (scale <= 0 || !PickSource(image, pattern, fx, src)) return;
  // Scaled size = round(size * scale / 256), halves to even.
  const int64_t w = static_cast<int64_t>(std::nearbyint(static_cast<double>(src.W) * scale / 256.0));
  const int64_t h = static_cast<int64_t>(std::nearbyint(static_cast<double>(src.H) * scale / 256.0));
  const Target t{pixels_, clipLeft_, clipTop_, clipRight_, clipBottom_};
  DrawImageRect(t, src, x, y, w, h, (effect & fxMirror) != 0, (effect & fxFlip) != 0, filtering_,
               MakeMod(color, effect, fx), fx, hidden);
}

void Canvas::DrawImageRotated(ImageHandle image, int x, int y, int angle, int scale, int pattern,
                              int effect) {
  DrawImageRotatedColored(image, x, y, angle, scale, 0xFFFFFFFFu, pattern, effect);
}

void Canvas::DrawImageRotatedColored(ImageHandle image, int x, int y, int angle, int scale,
                                     TColor32 color, int pattern, int effect) {
  const int fx = BaseEffect(effect);
  Source src;
  if (scale <= 0 || !PickSource(image, pattern, fx, src)) return;
  if (src.Bounds && src.Bounds->Empty()) return;
  const double s = scale / 256.0;
  const int turn = angle & 255;
  const double sn = SinTable[turn], cs = SinTable[(turn + 64) & 255];
  const double mx = (effect & fxMirror) ? -1.0 : 1.0, my = (effect & fxFlip) ? -1.0 : 1.0;
  const double hw = src.W / 2.0, hh = src.H / 2.0;
  // Corners on screen: turned clockwise, scaled, then mirrored about the centre lines.
  const double cu[4] = {-hw, hw, hw, -hw}, cv[4] = {-hh, -hh, hh, hh};
  int64_t qx[4], qy[4];
  for (int i = 0; i < 4; ++i) {
    const double dx = s * (cu[i] * cs - cv[i] * sn), dy = s * (cu[i] * sn + cv[i] * cs);
    qx[i] = ToSub(x + mx * dx);
    qy[i] = ToSub(y + my * dy);
  }
  // Screen to texture: the inverse turn of the mirrored offset, divided by the scale.
  Affine mu, mv;
  mu.A = mx * cs / s;
  mu.B = my * sn / s;
  mu.C = hw - mu.A * x - mu.B * y;
  mv.A = -mx * sn / s;
  mv.B = my * cs / s;
  mv.C = hh - mv.A * x - mv.B * y;
  const Target t{pixels_, clipLeft_, clipTop_, clipRight_, clipBottom_};
  TexJob job;
  TexKernel kernel;
  if (!PrepareTexJob(src, fx, MakeMod(color, effect, fx), false, filtering_, job, kernel)) return;
  TexturedPolygon(t, src, job, kernel, qx, qy, 4, mu, mv, nullptr);
}
