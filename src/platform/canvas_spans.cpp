// Span maker of the canvas: where each row of a textured polygon samples its pattern, and the polygon drawn.
//
// In a draw call: the rasteriser's rows (canvas_raster.cpp) become spans here, and the kernel that
// canvas_kernels.cpp chose draws them.
#include "platform/canvas_spans.h"

#include <cmath>

#include "platform/canvas_avx2.h"
#include "platform/canvas_buffers.h"
#include "platform/canvas_kernels.h"
#include "platform/canvas_raster.h"

namespace canvas_impl {

double StepScale[kSurfaceWidth + 1];

namespace {

const bool StepScaleReady = [] {
  for (int n = 2; n <= kSurfaceWidth; ++n) StepScale[n] = 1.0 / (n - 1);
  return true;
}();

// The texture maps of one polygon, laid out for working out a span's coordinates four at a time:
// lanes u at the span's first pixel, u at its last, v at the first, v at the last.
struct SpanMap {
  alignas(32) double A[4], B[4], C[4], Limit[4];
  // Where samples may touch texels that count, in 16.16 along u, v, u + v and u - v: [Lo, Hi).
  // Texel X is read by filtered samples at U in [X - 1/2, X + 3/2) texels (and by nearest ones
  // inside that), so the bounding octagon of those texels widens by that much.
  alignas(32) double Lo[4], Hi[4];
  alignas(16) int32_t LoI[4], HiI[4];  // the same as integers
  bool Trim = false;
  const Affine* Grey = nullptr;
  int W = 0, H = 0;
  Affine U, V;

  SpanMap(const Source& src, const Affine& mu, const Affine& mv, const Affine* grey)
      : Grey(grey), W(src.W), H(src.H), U(mu), V(mv) {
    for (int i = 0; i < 4; ++i) {
      const Affine& a = i < 2 ? mu : mv;
      A[i] = a.A;
      B[i] = a.B;
      C[i] = a.C;
      Limit[i] = static_cast<double>(i < 2 ? src.W : src.H) * 65536.0;
    }
    if (const PatternBounds* b = src.Bounds) {
      Trim = true;
      constexpr double one = 65536.0, half = 32768.0;
      const double lo[4] = {b->MinX * one - half, b->MinY * one - half, (b->MinSum - 1) * one,
                            (b->MinDiff - 2) * one};
      const double hi[4] = {b->MaxX * one + one + half, b->MaxY * one + one + half, (b->MaxSum + 3) * one,
                            (b->MaxDiff + 2) * one};
      std::copy(lo, lo + 4, Lo);
      std::copy(hi, hi + 4, Hi);
      for (int i = 0; i < 4; ++i) {
        LoI[i] = static_cast<int32_t>(lo[i]);
        HiI[i] = static_cast<int32_t>(hi[i]);
      }
    }
  }
};

// Spans for the polygon rows 0 .. N-1, leaving out pixels that cannot change the target.
using SpanMaker = void (*)(const SpanMap& m, RowList& rows, int n, SpanList& out);

void MakeSpansScalar(const SpanMap& m, RowList& rows, int n, SpanList& out) {
  for (int r = 0; r < n; ++r) {
    const int len = rows.X1[r] - rows.X0[r] + 1;
    const double yc = rows.Y[r] + 0.5, xa = rows.X0[r] + 0.5, xb = rows.X1[r] + 0.5;
    int32_t u, du, v, dv, g = 0, dg = 0;
    SpanCoords(m.U.At(xa, yc), m.U.At(xb, yc), len, m.W, u, du);
    SpanCoords(m.V.At(xa, yc), m.V.At(xb, yc), len, m.H, v, dv);
    if (m.Grey) SpanCoords(m.Grey->At(xa, yc), m.Grey->At(xb, yc), len, 255, g, dg);
    int k0 = 0, k1 = len - 1;
    if (m.Trim) {
      double lo = 0, hi = len - 1;
      const double p[4] = {static_cast<double>(u), static_cast<double>(v), static_cast<double>(u) + v,
                           static_cast<double>(u) - v};
      const double q[4] = {static_cast<double>(du), static_cast<double>(dv), static_cast<double>(du) + dv,
                           static_cast<double>(du) - dv};
      for (int i = 0; i < 4; ++i) ClipLinear(p[i], q[i], m.Lo[i], m.Hi[i], lo, hi);
      if (lo <= hi) {
        k0 = std::max(0, static_cast<int>(std::floor(lo)));
        k1 = std::min(len - 1, static_cast<int>(std::ceil(hi)));
      } else {
        k1 = -1;
      }
    }
    out.Off[r] = rows.Y[r] * kSurfaceWidth + rows.X0[r] + k0;
    out.N[r] = k1 - k0 + 1;
    out.U[r] = Advance(u, du, k0);
    out.V[r] = Advance(v, dv, k0);
    out.G[r] = Advance(g, dg, k0);
    out.Du[r] = du;
    out.Dv[r] = dv;
    out.Dg[r] = dg;
  }
}

#if KT_X86
// ToFixed of four coordinates: the same operations in the same order.
KT_AVX2 inline __m128i ToFixed4(__m256d t, __m256d limit) {
  const __m256d half = _mm256_set1_pd(0.5);
  __m256d f = _mm256_add_pd(_mm256_mul_pd(t, _mm256_set1_pd(65536.0)), half);
  f = _mm256_and_pd(f, _mm256_cmp_pd(f, half, _CMP_GT_OQ));  // also NaN
  return _mm256_cvttpd_epi32(_mm256_min_pd(f, limit));
}

// A * x + B * y + C, as Affine::At computes it.
KT_AVX2 inline __m256d At4(const Affine& a, __m256d x, __m256d y) {
  return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(a.A), x), _mm256_mul_pd(_mm256_set1_pd(a.B), y)),
                       _mm256_set1_pd(a.C));
}

// The first and last pixel of four spans that may touch texels along two directions at once
// (one in each half): P + k Q within [Lo, Hi), narrowing First and Last (see ClipLinear).
// The bounds are rounded outwards, so any error below a pixel leaves no pixel that may count
// out. The reciprocal estimate (relative error under 1/2700) with single precision keeps the
// error under a quarter pixel where it matters (|k| < 600), and takes far less time than a
// division, which would hold up every span after it.
KT_AVX2 inline void ClipLinear8(__m256i p, __m256i q, __m256i lo, __m256i hi, __m256& first, __m256& last) {
  const __m256 dq = _mm256_cvtepi32_ps(q);
  const __m256 inv = _mm256_rcp_ps(dq);
  const __m256 a = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(lo, p)), inv);
  const __m256 b = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(hi, p)), inv);
  // A direction without a step keeps all pixels or none.
  const __m256 flat = _mm256_cmp_ps(dq, _mm256_setzero_ps(), _CMP_EQ_OQ);
  const __m256 inside = _mm256_castsi256_ps(_mm256_andnot_si256(_mm256_cmpgt_epi32(lo, p), _mm256_cmpgt_epi32(hi, p)));
  const __m256 big = _mm256_set1_ps(1e18f);
  first = _mm256_max_ps(first, _mm256_blendv_ps(_mm256_min_ps(a, b), _mm256_blendv_ps(big, _mm256_set1_ps(-1e18f), inside), flat));
  last = _mm256_min_ps(last, _mm256_blendv_ps(_mm256_max_ps(a, b), big, flat));
}

KT_AVX2 inline __m256i Halves(__m128i a, __m128i b) { return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1); }

// Four rows of a span or row field (aligned: the fields are, and rows go in fours).
KT_AVX2 inline __m128i Load4(const int32_t* from) { return _mm_load_si128(reinterpret_cast<const __m128i*>(from)); }
KT_AVX2 inline void Store4(int32_t* to, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(to), v); }

// Four rows at a time, one per lane.
template <bool GREY, bool TRIM>
KT_AVX2 void MakeSpansAvx2(const SpanMap& m, RowList& rows, int n, SpanList& out) {
  for (int i = n; i < ((n + 3) & ~3); ++i) {  // whole groups: copies of the last row, unused
    rows.Y[i] = rows.Y[n - 1];
    rows.X0[i] = rows.X0[n - 1];
    rows.X1[i] = rows.X1[n - 1];
  }
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d limU = _mm256_set1_pd(m.Limit[0]), limV = _mm256_set1_pd(m.Limit[2]);
  const __m256d limG = _mm256_set1_pd(255.0 * 65536.0);
  const __m128i ones = _mm_set1_epi32(1);
  __m256i boundLo[2], boundHi[2];
  for (int d = 0; d < 2; ++d) {
    boundLo[d] = Halves(_mm_set1_epi32(m.LoI[2 * d]), _mm_set1_epi32(m.LoI[2 * d + 1]));
    boundHi[d] = Halves(_mm_set1_epi32(m.HiI[2 * d]), _mm_set1_epi32(m.HiI[2 * d + 1]));
  }
  for (int i = 0; i < n; i += 4) {
    const __m128i y = Load4(rows.Y + i);
    const __m128i x0 = Load4(rows.X0 + i);
    const __m128i x1 = Load4(rows.X1 + i);
    const __m128i len = _mm_add_epi32(_mm_sub_epi32(x1, x0), ones);
    const __m256d yc = _mm256_add_pd(_mm256_cvtepi32_pd(y), half);
    const __m256d xa = _mm256_add_pd(_mm256_cvtepi32_pd(x0), half);
    const __m256d xb = _mm256_add_pd(_mm256_cvtepi32_pd(x1), half);
    // 1 / (len - 1) from StepScale (0 for single pixels, which step by nothing either way):
    // four loads cost less than a division, which would hold up everything after it. Rows lie
    // inside the clip, so 1 <= len <= 512.
    alignas(16) int32_t lens[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lens), len);
    const __m256d stepScale =
        _mm256_setr_pd(StepScale[lens[0]], StepScale[lens[1]], StepScale[lens[2]], StepScale[lens[3]]);
    auto steps = [&](__m128i s, __m128i e) KT_AVX2_LAMBDA {
      return _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_sub_epi32(e, s)), stepScale));
    };
    const __m128i us = ToFixed4(At4(m.U, xa, yc), limU), ue = ToFixed4(At4(m.U, xb, yc), limU);
    const __m128i vs = ToFixed4(At4(m.V, xa, yc), limV), ve = ToFixed4(At4(m.V, xb, yc), limV);
    const __m128i du = steps(us, ue), dv = steps(vs, ve);
    __m128i gs = _mm_setzero_si128(), dg = gs;
    if constexpr (GREY) {
      gs = ToFixed4(At4(*m.Grey, xa, yc), limG);
      dg = steps(gs, ToFixed4(At4(*m.Grey, xb, yc), limG));
    }
    static_assert(kSurfaceWidth == 512, "row offsets are shifted");
    Store4(out.Off + i, _mm_add_epi32(_mm_slli_epi32(y, 9), x0));
    Store4(out.N + i, len);
    Store4(out.U + i, us);
    Store4(out.V + i, vs);
    Store4(out.G + i, gs);
    Store4(out.Du + i, du);
    Store4(out.Dv + i, dv);
    Store4(out.Dg + i, dg);
  }
  if constexpr (TRIM) {
    // A pass of its own: appended to the one above, each group would be one long chain of
    // dependent steps, more than the processor can overlap with the next group.
    for (int i = 0; i < n; i += 4) {
      const __m128i us = Load4(out.U + i), vs = Load4(out.V + i), du = Load4(out.Du + i), dv = Load4(out.Dv + i);
      const __m128 lastPixel = _mm_cvtepi32_ps(_mm_sub_epi32(Load4(out.N + i), ones));
      __m256 first = _mm256_setzero_ps(), last = _mm256_set_m128(lastPixel, lastPixel);
      // u and v in one pass, u + v and u - v in the other.
      ClipLinear8(Halves(us, vs), Halves(du, dv), boundLo[0], boundHi[0], first, last);
      ClipLinear8(Halves(_mm_add_epi32(us, vs), _mm_sub_epi32(us, vs)),
                  Halves(_mm_add_epi32(du, dv), _mm_sub_epi32(du, dv)), boundLo[1], boundHi[1], first, last);
      __m128 f = _mm_max_ps(_mm256_castps256_ps128(first), _mm256_extractf128_ps(first, 1));
      __m128 l = _mm_min_ps(_mm256_castps256_ps128(last), _mm256_extractf128_ps(last, 1));
      // Clamped to the span, then rounded outwards: every pixel that may count stays in.
      f = _mm_min_ps(f, _mm_add_ps(lastPixel, _mm_set1_ps(1.0f)));
      l = _mm_max_ps(l, _mm_set1_ps(-1.0f));
      const __m128i k0 = _mm_cvttps_epi32(_mm_floor_ps(f));
      const __m128i k1 = _mm_cvttps_epi32(_mm_ceil_ps(l));
      Store4(out.Off + i, _mm_add_epi32(Load4(out.Off + i), k0));
      Store4(out.N + i, _mm_add_epi32(_mm_sub_epi32(k1, k0), ones));
      Store4(out.U + i, _mm_add_epi32(us, _mm_mullo_epi32(k0, du)));
      Store4(out.V + i, _mm_add_epi32(vs, _mm_mullo_epi32(k0, dv)));
      if constexpr (GREY) Store4(out.G + i, _mm_add_epi32(Load4(out.G + i), _mm_mullo_epi32(k0, Load4(out.Dg + i))));
    }
  }
}
#endif

}  // namespace

bool SolveAffine(const double* x, const double* y, const double* val, Affine& out) {
  const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (det == 0.0 || !std::isfinite(det)) return false;
  const double d1 = val[1] - val[0], d2 = val[2] - val[0];
  out.A = (d1 * (y[2] - y[0]) - d2 * (y[1] - y[0])) / det;
  out.B = (d2 * (x[1] - x[0]) - d1 * (x[2] - x[0])) / det;
  out.C = val[0] - out.A * x[0] - out.B * y[0];
  return true;
}

void TexturedPolygon(const Target& t, const Source& src, const TexJob& job, TexKernel kernel,
                     const int64_t* xs, const int64_t* ys, int n, const Affine& mu, const Affine& mv,
                     const Affine* grey) {
  const SpanMap map(src, mu, mv, grey);
  SpanMaker make = MakeSpansScalar;
#if KT_X86
  if (UseAvx2) {
    if (grey) make = map.Trim ? MakeSpansAvx2<true, true> : MakeSpansAvx2<true, false>;
    else make = map.Trim ? MakeSpansAvx2<false, true> : MakeSpansAvx2<false, false>;
  }
#endif
  const int rows = RasterConvex(xs, ys, n, t, PolygonRows);
  if (rows <= 0) return;
  make(map, PolygonRows, rows, Spans);
#if KT_X86
  // Only a map of one texel to a pixel across and down can give rows that step straight down.
  auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
  if (UseAvx2 && job.Quad != nullptr && job.Fx == fxOpaque && !job.Modulated && near(mu.A, 1.0) &&
      near(mu.B, 0.0) && near(mv.B, 1.0)) {
    StraightColumnsAvx2(t.Px, Spans, rows, job, grey != nullptr);
  }
#endif
  kernel(t.Px, Spans, rows, job);
}

}  // namespace canvas_impl
