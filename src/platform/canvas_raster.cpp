// Polygon rasteriser of the canvas: the rows of pixels a convex polygon covers inside the clip.
//
// In a draw call: after the effect and the kernel are known. Its rows go on to the span maker
// (canvas_spans.cpp) for textured drawing, or straight to the kernel for solid quads.
#include "platform/canvas_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/canvas_kernels.h"

namespace canvas_impl {
namespace {

// Q + R / D stepped by SQ + SR / D (0 <= R, SR < D), without a branch: where the remainder
// wraps is as good as random, and a mispredicted branch costs more than the arithmetic.
inline void StepBound(int64_t& q, int64_t& r, int64_t sq, int64_t sr, int64_t d) {
  const int64_t t = r + sr - d;
  const int64_t under = t >> 63;  // all ones when the remainder did not wrap
  r = t + (d & under);
  q += sq + 1 + under;
}

// One sloped edge of a polygon. Left edges bound a row's span from below, right edges from
// above; each bound is floor(N / D) with remainder R, stepped row by row.
struct PolyEdge {
  static constexpr int64_t S = kSub, H = kSub / 2;
  int64_t Px, Py, Dx, Dy;
  int64_t Q, R, D, Sq, Sr;
  int64_t FirstRow, LastRow;  // rows whose centres lie within the edge's height
  // The bound at row Y: for a left edge the first pixel right of the edge, for a right edge
  // the first pixel past it.
  void Start(int64_t y) {
    const int64_t yc = y * S + H;
    const int64_t ady = Dy < 0 ? -Dy : Dy;
    const int64_t num = Dy < 0 ? -Dx * (yc - Py) + ady * Px - H * ady : Dx * (yc - Py) + Dy * Px - H * Dy;
    const int64_t step = Dy < 0 ? -Dx * S : Dx * S;
    D = S * ady;
    Q = FloorDiv(num, D);
    R = num - Q * D;
    Sq = FloorDiv(step, D);
    Sr = step - Sq * D;
  }
  int64_t Bound() const { return Q + (R != 0); }
  void Advance() { StepBound(Q, R, Sq, Sr, D); }
  // K rows on at once (K < 400): R + K SR is exact in a double and its quotient by D cannot be
  // rounded across a whole number (see StretchRowsAvx2), so the floor is exact.
  void Skip(int64_t k) {
    const int64_t t = R + k * Sr;
    const auto f = static_cast<int64_t>(std::floor(static_cast<double>(t) / static_cast<double>(D)));
    Q += k * Sq + f;
    R = t - f * D;
  }
};

// The rows of one stretch of a convex polygon, Y .. End, between the left edge L and the right
// edge R as started at row Y, inside columns CLeft .. CRight; appended to Out from Rows on.
// Returns the new number of rows. Edges are left as they were.
int StretchRowsScalar(int64_t y, int64_t end, const PolyEdge& l, const PolyEdge& r, int64_t cLeft,
                      int64_t cRight, RowList& out, int rows) {
  // Both bounds held in registers.
  int64_t lq = l.Q, lr = l.R, rq = r.Q, rr = r.R;
  const int64_t ld = l.D, lsq = l.Sq, lsr = l.Sr, rd = r.D, rsq = r.Sq, rsr = r.Sr;
  for (; y <= end; ++y) {
    const int64_t lo = std::max(cLeft, lq + (lr != 0));
    const int64_t hi = std::min(cRight, rq + (rr != 0) - 1);
    StepBound(lq, lr, lsq, lsr, ld);
    StepBound(rq, rr, rsq, rsr, rd);
    // Written whatever it is, kept only when the row is not empty.
    out.Y[rows] = static_cast<int32_t>(y);
    out.X0[rows] = static_cast<int32_t>(lo);
    out.X1[rows] = static_cast<int32_t>(hi);
    rows += lo <= hi;
  }
  return rows;
}

#if KT_X86
// The same four rows at a time. Row Y + K's bound is Q + K SQ + ceil((R + K SR) / D): every term
// is an integer far below 2^53 (coordinates are clamped, so |Q| < 2^48, |SQ| <= 2^25, D <= 2^29
// and R + K SR < 400 D), so doubles hold them exactly. The quotient is correctly rounded and a
// fraction that is not whole lies at least 1 / D from the next whole number, far more than the
// rounding can move it, so its ceiling is exact.
KT_AVX2 int StretchRowsAvx2(int64_t y, int64_t end, const PolyEdge& l, const PolyEdge& r, int64_t cLeft,
                            int64_t cRight, RowList& out, int rows) {
  auto d = [](int64_t v) { return static_cast<double>(v); };
  const __m256d lq = _mm256_set1_pd(d(l.Q)), lr = _mm256_set1_pd(d(l.R)), lsq = _mm256_set1_pd(d(l.Sq));
  const __m256d lsr = _mm256_set1_pd(d(l.Sr)), ld = _mm256_set1_pd(d(l.D));
  const __m256d rq = _mm256_set1_pd(d(r.Q - 1)), rr = _mm256_set1_pd(d(r.R)), rsq = _mm256_set1_pd(d(r.Sq));
  const __m256d rsr = _mm256_set1_pd(d(r.Sr)), rd = _mm256_set1_pd(d(r.D));
  const __m256d cl = _mm256_set1_pd(d(cLeft)), cr = _mm256_set1_pd(d(cRight));
  const int64_t count = end - y + 1;
  const __m256d last = _mm256_set1_pd(d(count - 1));
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  __m256d k = _mm256_setr_pd(0, 1, 2, 3);
  for (int64_t k0 = 0; k0 < count; k0 += 4, k = _mm256_add_pd(k, _mm256_set1_pd(4))) {
    const __m256d fl = _mm256_ceil_pd(_mm256_div_pd(_mm256_add_pd(lr, _mm256_mul_pd(k, lsr)), ld));
    const __m256d fr = _mm256_ceil_pd(_mm256_div_pd(_mm256_add_pd(rr, _mm256_mul_pd(k, rsr)), rd));
    const __m256d lo = _mm256_max_pd(cl, _mm256_add_pd(_mm256_add_pd(lq, _mm256_mul_pd(k, lsq)), fl));
    const __m256d hi = _mm256_min_pd(cr, _mm256_add_pd(_mm256_add_pd(rq, _mm256_mul_pd(k, rsq)), fr));
    const int keep = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(lo, hi, _CMP_LE_OQ),
                                                      _mm256_cmp_pd(k, last, _CMP_LE_OQ)));
    if (keep == 0) continue;
    // Kept rows lie inside the clip, so they convert exactly; the others are not counted.
    const __m128i ys = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(y + k0)), lane);
    const __m128i x0 = _mm256_cvttpd_epi32(lo), x1 = _mm256_cvttpd_epi32(hi);
    if ((keep & (keep + 1)) == 0) {  // the first one to four: stored as they are
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.Y + rows), ys);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.X0 + rows), x0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.X1 + rows), x1);
      rows += std::popcount(static_cast<unsigned>(keep));
    } else {
      alignas(16) int32_t ya[4], x0a[4], x1a[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(ya), ys);
      _mm_store_si128(reinterpret_cast<__m128i*>(x0a), x0);
      _mm_store_si128(reinterpret_cast<__m128i*>(x1a), x1);
      for (int i = 0; i < 4; ++i) {
        if (!(keep >> i & 1)) continue;
        out.Y[rows] = ya[i];
        out.X0[rows] = x0a[i];
        out.X1[rows++] = x1a[i];
      }
    }
  }
  return rows;
}
#endif

// RasterConvex for N corners (COUNT when N is 0). A constant count lets the loops over corners
// unroll: this runs for every sprite.
template <int N>
int RasterCorners(const int64_t* xs, const int64_t* ys, int count, const Target& t, RowList& out) {
  const int n = N > 0 ? N : count;
  // The next corner round: a compare, not a division.
  auto next = [=](int i) { return i + 1 == n ? 0 : i + 1; };
  int64_t area2 = 0;
  for (int i = 0; i < n; ++i) {
    const int j = next(i);
    area2 += xs[i] * ys[j] - xs[j] * ys[i];
  }
  if (area2 == 0) return 0;
  constexpr int64_t S = kSub, H = kSub / 2;
  int64_t ymin = ys[0], ymax = ys[0];
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, ys[i]);
    ymax = std::max(ymax, ys[i]);
  }
  static_assert(S == 16, "floor division by S is a shift");
  const int64_t first = std::max<int64_t>(t.Ct, (ymin - H + S - 1) >> 4);
  const int64_t last = std::min<int64_t>(t.Cb - 1, (ymax - H) >> 4);
  if (first > last) return 0;

  // A horizontal edge decides whole rows (a top edge includes its row, a bottom edge does not).
  struct Flat {
    int64_t Dx, Py;
  };
  PolyEdge left[4], right[4];
  Flat flat[4];
  int nl = 0, nr = 0, nf = 0;
  for (int i = 0; i < n; ++i) {
    int a = i, b = next(i);
    if (area2 < 0) std::swap(a, b);
    const int64_t dx = xs[b] - xs[a], dy = ys[b] - ys[a];
    if (dy == 0) {
      flat[nf++] = {dx, ys[a]};
      continue;
    }
    PolyEdge& e = dy < 0 ? left[nl++] : right[nr++];
    e.Px = xs[a];
    e.Py = ys[a];
    e.Dx = dx;
    e.Dy = dy;
    const int64_t ylo = std::min(ys[a], ys[b]), yhi = std::max(ys[a], ys[b]);
    e.FirstRow = (ylo - H + S - 1) >> 4;
    e.LastRow = (yhi - H) >> 4;
  }
  auto killedByFlat = [&](int64_t y) {
    for (int i = 0; i < nf; ++i) {
      const int64_t side = flat[i].Dx * (y * S + H - flat[i].Py);
      if (side < 0 || (side == 0 && flat[i].Dx < 0)) return true;
    }
    return false;
  };
  int rows = 0;
  // Strictly convex (every corner turns the same way): on each row the bound of all left
  // edges is that of the one spanning the row, likewise on the right, so only those two are
  // stepped.
  bool convex = nl > 0 && nr > 0;
  for (int i = 0; i < n && convex; ++i) {
    const int j = next(i), k = next(j);
    const int64_t turn = (xs[j] - xs[i]) * (ys[k] - ys[j]) - (ys[j] - ys[i]) * (xs[k] - xs[j]);
    convex = area2 > 0 ? turn > 0 : turn < 0;
  }
  if (convex) {
    // At most four edges a side: sorted by insertion.
    auto byTop = [](PolyEdge* e, int count) {
      for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && e[j].FirstRow < e[j - 1].FirstRow; --j) std::swap(e[j], e[j - 1]);
    };
    byTop(left, nl);
    byTop(right, nr);
    // A horizontal edge of a strictly convex polygon lies at its top or bottom, so it can only
    // take away the first or the last row, the ones whose centres may lie on it.
    int64_t top = first, bottom = last;
    if (nf > 0) {
      if (killedByFlat(top)) ++top;
      if (bottom >= top && killedByFlat(bottom)) --bottom;
      if (top > bottom) return 0;
    }
    int cl = 0, cr = 0;
    while (cl + 1 < nl && top > left[cl].LastRow) ++cl;
    while (cr + 1 < nr && top > right[cr].LastRow) ++cr;
    left[cl].Start(top);
    right[cr].Start(top);
    const int64_t cLeft = t.Cl, cRight = t.Cr - 1;
    auto stretch = StretchRowsScalar;
#if KT_X86
    if (UseAvx2) stretch = StretchRowsAvx2;
#endif
    for (int64_t y = top; y <= bottom;) {
      // Rows up to the next corner on either side.
      int64_t end = bottom;
      if (cl + 1 < nl) end = std::min(end, left[cl].LastRow);
      if (cr + 1 < nr) end = std::min(end, right[cr].LastRow);
      rows = stretch(y, end, left[cl], right[cr], cLeft, cRight, out, rows);
      const int64_t done = end + 1 - y;
      y = end + 1;
      if (y > bottom) break;
      // Past the corner: the next edge on the side that turns; the other side's moves on.
      auto turn = [y, done](PolyEdge* e, int count, int& c) {
        if (c + 1 < count && y > e[c].LastRow) {
          while (c + 1 < count && y > e[c].LastRow) ++c;
          e[c].Start(y);
        } else {
          e[c].Skip(done);
        }
      };
      turn(left, nl, cl);
      turn(right, nr, cr);
    }
    return rows;
  }
  for (int i = 0; i < nl; ++i) left[i].Start(first);
  for (int i = 0; i < nr; ++i) right[i].Start(first);
  for (int64_t y = first; y <= last; ++y) {
    int64_t lo = t.Cl, hi = t.Cr - 1;
    for (int i = 0; i < nl; ++i) {
      lo = std::max(lo, left[i].Bound());
      left[i].Advance();
    }
    for (int i = 0; i < nr; ++i) {
      hi = std::min(hi, right[i].Bound() - 1);
      right[i].Advance();
    }
    if (lo <= hi && !killedByFlat(y)) {
      out.Y[rows] = static_cast<int32_t>(y);
      out.X0[rows] = static_cast<int32_t>(lo);
      out.X1[rows++] = static_cast<int32_t>(hi);
    }
  }
  return rows;
}

}  // namespace

int RasterConvex(const int64_t* xs, const int64_t* ys, int n, const Target& t, RowList& out) {
  // Sprites and quads have four corners, triangles three.
  if (n == 4) return RasterCorners<4>(xs, ys, n, t, out);
  if (n == 3) return RasterCorners<3>(xs, ys, n, t, out);
  return RasterCorners<0>(xs, ys, n, t, out);
}

}  // namespace canvas_impl
