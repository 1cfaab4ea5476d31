// Images drawn by the canvas into axis-aligned rectangles: at natural size, or scaled, mirrored and flipped.
//
// In a draw call: after canvas_source.cpp and canvas_kernels.cpp, in place of the rasteriser and
// span maker. Natural size copies rows; filtered scaling blends rows, then columns; other scaling
// samples through textured spans.
#include "platform/canvas_scaled.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/canvas_bands.h"
#include "platform/canvas_buffers.h"
#include "platform/canvas_kernels.h"
#include "platform/canvas_scalar.h"
#include "platform/canvas_spans.h"
#include "platform/images.h"

namespace canvas_impl {
namespace {

// The rows of one drawing at natural size.
alignas(64) RowCopy Copies[kSurfaceHeight];
// Rows blended for the second pass; vector reads may run up to eight columns past the widest pattern.
alignas(64) uint32_t VerticalBuf[MaxPatternSide + 32];

// Column table for N pixels whose 16.16 coordinates start at U and step by DU; false when the
// span would read far more columns than it has pixels (strong shrinking goes the direct way).
bool SetupColumns(int32_t u, int32_t du, int n) {
  const int64_t first = static_cast<int64_t>(u) - 0x8000;
  const int64_t last = first + static_cast<int64_t>(du) * (n - 1);
  const int64_t kmin = std::min(first, last) >> 16, kmax = (std::max(first, last) >> 16) + 1;
  if (kmax - kmin + 1 > 2 * static_cast<int64_t>(n) + 16) return false;
  ColumnTable& c = Columns;
  c.First = static_cast<int>(kmin);
  c.Count = static_cast<int>(kmax - kmin + 1);
  c.Start = first;
  c.Step = du;
  int64_t ui = first;
  for (int i = 0; i < n; ++i, ui += du) {
    c.Offset[i] = static_cast<int32_t>((ui >> 16) - kmin);
    const uint64_t wx = static_cast<uint64_t>(ui >> 10) & 63;
    c.Weight[i] = ((64 - wx) | wx << 8) * 0x0001000100010001ULL;
  }
  // The last group is filled up with copies of the last pixel's column and no weight.
  const int padded = (n + 7) & ~7;
  for (int i = n; i < padded + 8; ++i) {
    c.Offset[i] = c.Offset[n - 1];
    c.Weight[i] = 0;
  }
  c.Permute = true;
  static constexpr int order[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  for (int g = 0; g < padded; g += 8) {
    int32_t lo = c.Offset[g], hi = c.Offset[g];
    ColumnTable::Group& group = c.Groups[g >> 3];
    for (int k = 0; k < 8; ++k) {
      lo = std::min(lo, c.Offset[g + k]);
      hi = std::max(hi, c.Offset[g + k]);
      group.Weight[k] = c.Weight[g + order[k]];
    }
    group.Base = lo;
    for (int k = 0; k < 8; ++k) group.Rel[k] = c.Offset[g + k] - lo;
    if (hi - lo > 6) c.Permute = false;
  }
  return true;
}

// Narrows a row of an axis-aligned drawing (U stepping by DU over N pixels) to the pixels whose
// samples may touch columns C0 .. C1. Column X is read by filtered samples at U in
// [X - 1/2, X + 3/2) texels, and by nearest ones inside that.
bool TrimRow(int c0, int c1, int64_t u, int32_t du, int n, int& first, int& last) {
  constexpr double one = 65536.0, half = 32768.0;
  double k0 = 0, k1 = n - 1;
  ClipLinear(static_cast<double>(u), du, c0 * one - half, c1 * one + one + half, k0, k1);
  if (!(k0 <= k1)) return false;
  first = static_cast<int>(std::floor(k0));
  last = static_cast<int>(std::ceil(k1));
  return first <= last;
}

// Pattern rows R0 and R0 + 1 (either may be padding): the columns of texels that count, in
// C0 .. C1; false when neither row has any. Called for every row of a scaled drawing.
inline bool RowPairExtent(const Source& src, int r0, int& c0, int& c1) {
  const int16_t* a = src.Rows + 2 * std::clamp(r0, 0, src.H - 1);
  const int16_t* b = src.Rows + 2 * std::clamp(r0 + 1, 0, src.H - 1);
  c0 = std::min(a[0], b[0]);
  c1 = std::max(a[1], b[1]);
  return c0 <= c1;
}

}  // namespace

void DrawImageRect(const Target& t, const Source& src, int64_t x, int64_t y, int64_t w, int64_t h,
                   bool mirror, bool flip, bool bilinear, const Mod& mod, int fx, const HiddenRects* hidden) {
  if (w <= 0 || h <= 0) return;
  const int64_t x0 = std::max<int64_t>(x, t.Cl), x1 = std::min<int64_t>(x + w, t.Cr);
  const int64_t y0 = std::max<int64_t>(y, t.Ct), y1 = std::min<int64_t>(y + h, t.Cb);
  if (x0 >= x1 || y0 >= y1) return;
  if (src.Bounds && src.Bounds->Empty()) return;
  const int n = static_cast<int>(x1 - x0);
  const uint32_t* m = mod.Active ? mod.M : nullptr;
  if (w == src.W && h == src.H) {
    // Natural size: an exact copy of the texels, whatever the filtering.
    const int sx = static_cast<int>(x0 - x);
    int count = 0;
    if (!mirror) {
      // The common case (text, panels) on its own: rows stepped by pointer, nothing decided per row.
      const int step = flip ? -src.Stride : src.Stride;
      int sy = static_cast<int>(y0 - y);
      if (flip) sy = src.H - 1 - sy;
      const uint32_t* row = src.Base + static_cast<std::ptrdiff_t>(sy) * src.Stride + sx;
      uint32_t* dst = t.Row(static_cast<int>(y0)) + x0;
      const int rows = static_cast<int>(y1 - y0);
      if (src.Rows) {
        // Pixels A .. B of the clipped row: only those showing texels that count (none when
        // the row has none, its first column then being past its last).
        const int16_t* extent = src.Rows + 2 * sy;
        const std::ptrdiff_t extentStep = flip ? -2 : 2;
        for (int i = 0; i < rows; ++i, row += step, dst += kSurfaceWidth, extent += extentStep) {
          const int a = std::max(0, extent[0] - sx), b = std::min(n - 1, extent[1] - sx);
          if (a <= b) Copies[count++] = {dst + a, row + a, b - a + 1};
        }
      } else {
        for (int i = 0; i < rows; ++i, row += step, dst += kSurfaceWidth) Copies[count++] = {dst, row, n};
      }
    } else {
      const CombineFn combine = CombineFor(fx, mod.Active);
      for (int64_t py = y0; py < y1; ++py) {
        int sy = static_cast<int>(py - y);
        if (flip) sy = src.H - 1 - sy;
        // Pixels A .. B of the clipped row; only those showing texels that count.
        int a = 0, b = n - 1;
        if (src.Rows) {
          const int c0 = src.Rows[2 * sy], c1 = src.Rows[2 * sy + 1];
          if (c0 > c1) continue;
          a = std::max(a, src.W - 1 - c1 - sx);
          b = std::min(b, src.W - 1 - c0 - sx);
          if (a > b) continue;
        }
        const uint32_t* row = src.Base + static_cast<std::ptrdiff_t>(sy) * src.Stride;
        // Mirrored rows are turned round in SpanBuf one at a time.
        FetchNearestScalar(SpanBuf, b - a + 1, row, src.Stride, (src.W - sx - a - 1) << 16, 0, -65536, 0);
        combine(t.Row(static_cast<int>(py)) + x0 + a, SpanBuf, b - a + 1, m);
      }
    }
    if (count > 0) CopyKernelFor(fx, mod.Active)(Copies, count, m);
    return;
  }
  const double ku = static_cast<double>(src.W) / w, kv = static_cast<double>(src.H) / h;
  double ua = (x0 - x + 0.5) * ku, ub = (x1 - 1 - x + 0.5) * ku;
  if (mirror) {
    ua = src.W - ua;
    ub = src.W - ub;
  }
  int32_t u, du;
  SpanCoords(ua, ub, n, src.W, u, du);
  if (bilinear && SetupColumns(u, du, n)) {
    const ColumnTable& c = Columns;
    const ColumnsKernel columns = ColumnsKernelFor(fx, mod.Active, c.Permute);
    // Row PY: its source row coordinate V and the pixels K0 .. K1 that can change the target;
    // false when none can.
    auto rowSetup = [&](int64_t py, int32_t& v, int& k0, int& k1) __attribute__((always_inline)) {
      double vv = (py - y + 0.5) * kv;
      if (flip) vv = src.H - vv;
      v = ToFixed(vv, src.H) - 0x8000;
      k0 = 0;
      k1 = n - 1;
      if (src.Rows) {
        int c0, c1;
        if (!RowPairExtent(src, v >> 16, c0, c1)) return false;
        // Narrowed only when it leaves out a few columns at least (worth the work).
        if (c0 + (src.W - 1 - c1) >= 4) {
          if (!TrimRow(c0, c1, c.Start + 0x8000, c.Step, n, k0, k1)) return false;
          k0 = std::max(k0, 0);
          k1 = std::min(k1, n - 1);
          if (k0 > k1) return false;
        }
      }
      return true;
    };
    // Pixels from K0's group of the table (the vector code works on whole groups) to K1.
    auto piece = [&](int64_t py, int32_t v, int k0, int k1) __attribute__((always_inline)) {
      k0 &= ~7;
      // Columns the pixels read, from the table (it runs one way or the other).
      const int lo = std::min(c.Offset[k0], c.Offset[k1]), hi = std::max(c.Offset[k0], c.Offset[k1]) + 1;
      const uint32_t wy = (static_cast<uint32_t>(v) >> 10) & 63;
      const uint32_t* r0 = src.Base + static_cast<std::ptrdiff_t>(v >> 16) * src.Stride + c.First;
      const uint32_t* vbuf = r0;  // with no vertical weight the first row is the blend
      if (wy != 0) {
        BlendRows(VerticalBuf + lo, r0 + lo, r0 + src.Stride + lo, hi - lo + 1, wy);
        vbuf = VerticalBuf;
      }
      columns(t.Row(static_cast<int>(py)) + x0 + k0, vbuf, k0, k1 - k0 + 1, m);
    };
    if (hidden == nullptr || hidden->Count == 0) {
      for (int64_t py = y0; py < y1; ++py) {
        int32_t v;
        int k0, k1;
        if (rowSetup(py, v, k0, k1)) piece(py, v, k0, k1);
      }
      return;
    }
    VisibleBands bands(*hidden, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                       static_cast<int>(y1));
    int top, bottom;
    while (bands.Next(top, bottom)) {
      for (int64_t py = top; py < bottom && bands.Runs > 0; ++py) {
        int32_t v;
        int k0, k1;
        if (!rowSetup(py, v, k0, k1)) continue;
        // A run whose first group reaches back into the last piece joins it: no pixel may be
        // drawn twice, and the hidden ones between may be drawn once.
        int pa = 0, pb = -1;
        for (int r = 0; r < bands.Runs; ++r) {
          const int a = std::max(k0, bands.A[r] - static_cast<int>(x0));
          const int b = std::min(k1, bands.B[r] - 1 - static_cast<int>(x0));
          if (a > b) continue;
          if (pa <= pb && (a & ~7) <= pb) {
            pb = b;
            continue;
          }
          if (pa <= pb) piece(py, v, pa, pb);
          pa = a;
          pb = b;
        }
        if (pa <= pb) piece(py, v, pa, pb);
      }
    }
    return;
  }
  TexJob job;
  TexKernel kernel;
  if (!PrepareTexJob(src, fx, mod, false, bilinear, job, kernel)) return;
  int count = 0;
  for (int64_t py = y0; py < y1; ++py) {
    double vv = (py - y + 0.5) * kv;
    if (flip) vv = src.H - vv;
    const int32_t v = ToFixed(vv, src.H);
    int k0 = 0, k1 = n - 1;
    if (src.Rows) {
      int c0, c1;
      if (!RowPairExtent(src, (v - 0x8000) >> 16, c0, c1)) continue;
      if (!TrimRow(c0, c1, u, du, n, k0, k1)) continue;
      k0 = std::max(k0, 0);
      k1 = std::min(k1, n - 1);
      if (k0 > k1) continue;
    }
    Spans.Off[count] = static_cast<int32_t>(py * kSurfaceWidth + x0 + k0);
    Spans.N[count] = k1 - k0 + 1;
    Spans.U[count] = Advance(u, du, k0);
    Spans.V[count] = v;
    Spans.Du[count] = du;
    Spans.Dv[count] = Spans.G[count] = Spans.Dg[count] = 0;
    ++count;
  }
  if (count > 0) kernel(t.Px, Spans, count, job);
}

}  // namespace canvas_impl
