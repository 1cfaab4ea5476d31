// Plain kernels of the canvas: blending, row copies, textured spans and scaled columns, a pixel at a time.
//
// In a draw call: the last step, chosen by canvas_kernels.cpp where the processor has no AVX2 or
// tests turn the vector code off. The vector kernels must give these kernels' very pixels.
#include "platform/canvas_scalar.h"

#include "platform/canvas_buffers.h"

namespace canvas_impl {
namespace {

template <int FX, bool MOD>
void CombineScalar(uint32_t* d, const uint32_t* s, int n, const uint32_t* m) {
  for (int i = 0; i < n; ++i) d[i] = BlendPixel(d[i], MOD ? ModulatePixel(s[i], m) : s[i], FX);
}

template <int FX, bool MOD>
void CopyRowsScalar(const RowCopy* rows, int count, const uint32_t* m) {
  for (const RowCopy* r = rows; r != rows + count; ++r) CombineScalar<FX, MOD>(r->Dst, r->Src, r->N, m);
}

// One bilinear sample. Base points at texel (0, 0) of a padded pattern; U and V are 16.16 texel
// coordinates already moved back half a texel. Weights have 6 bits: Top = TL * (64 - wx) + TR * wx
// per channel, then (Top * (64 - wy) + Bottom * wy + 2048) >> 12. Exact at texel centres.
inline uint32_t BilinearTexel(const uint32_t* base, int stride, int32_t u, int32_t v) {
  const uint32_t* p = base + (v >> 16) * stride + (u >> 16);
  const uint32_t tl = p[0], tr = p[1], bl = p[stride], br = p[stride + 1];
  const uint32_t wx = (static_cast<uint32_t>(u) >> 10) & 63, wy = (static_cast<uint32_t>(v) >> 10) & 63;
  uint32_t px = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const uint32_t top = Ch(tl, sh) * (64 - wx) + Ch(tr, sh) * wx;
    const uint32_t bottom = Ch(bl, sh) * (64 - wx) + Ch(br, sh) * wx;
    px |= ((top * (64 - wy) + bottom * wy + 2048) >> 12) << sh;
  }
  return px;
}

template <int FX, bool BILINEAR>
void TexSpansScalar(uint32_t* px, const SpanList& s, int count, const TexJob& j) {
  for (int k = 0; k < count; ++k) {
    const int n = s.N[k];
    int32_t u = s.U[k], v = s.V[k], g = s.G[k];
    const int32_t du = s.Du[k], dv = s.Dv[k], dg = s.Dg[k];
    if (BILINEAR) {
      u -= 0x8000;
      v -= 0x8000;
    }
    uint32_t* d = px + s.Off[k];
    for (int i = 0; i < n; ++i, u += du, v += dv, g += dg) {
      uint32_t c = BILINEAR ? BilinearTexel(j.Base, j.Stride, u, v) : j.Base[(v >> 16) * j.Stride + (u >> 16)];
      if (j.Shaded) c = GreyPixel(c, static_cast<uint32_t>(g) >> 16);
      if (j.Modulated) c = ModulatePixel(c, j.M);
      d[i] = BlendPixel(d[i], c, FX);
    }
  }
}

// Pixels K0 .. K0 + N - 1 of the column table.
void BlendColumnsScalar(uint32_t* out, const uint32_t* vbuf, const ColumnTable& c, int k0, int n) {
  for (int i = 0; i < n; ++i) {
    const int k = k0 + i;
    const uint32_t a = vbuf[c.Offset[k]], b = vbuf[c.Offset[k] + 1];
    const uint32_t wx = static_cast<uint32_t>(c.Weight[k] >> 8) & 0xFF;
    uint32_t px = 0;
    for (int sh = 0; sh < 32; sh += 8) px |= ((Ch(a, sh) * (64 - wx) + Ch(b, sh) * wx + 32) >> 6) << sh;
    out[i] = px;
  }
}

template <int FX, bool MOD>
void ColumnsScalar(uint32_t* d, const uint32_t* vbuf, int k0, int n, const uint32_t* m) {
  BlendColumnsScalar(SpanBuf, vbuf, Columns, k0, n);
  CombineScalar<FX, MOD>(d, SpanBuf, n, m);
}

}  // namespace

CombineFn CombineScalarFor(int fx, bool mod) {
  return ForEffect(fx, mod, []<int FX, bool MOD>() -> CombineFn { return CombineScalar<FX, MOD>; });
}

CopyKernel CopyScalarFor(int fx, bool mod) {
  return ForEffect(fx, mod, []<int FX, bool MOD>() -> CopyKernel { return CopyRowsScalar<FX, MOD>; });
}

ColumnsKernel ColumnsScalarFor(int fx, bool mod) {
  return ForEffect(fx, mod, []<int FX, bool MOD>() -> ColumnsKernel { return ColumnsScalar<FX, MOD>; });
}

TexKernel TexScalarFor(int fx, bool bilinear) {
  return ForEffect(fx, bilinear,
                   []<int FX, bool BILINEAR>() -> TexKernel { return TexSpansScalar<FX, BILINEAR>; });
}

void BlendRowsScalar(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t wy) {
  for (int i = 0; i < n; ++i) {
    uint32_t px = 0;
    for (int sh = 0; sh < 32; sh += 8)
      px |= ((Ch(r0[i], sh) * (64 - wy) + Ch(r1[i], sh) * wy + 32) >> 6) << sh;
    out[i] = px;
  }
}

// Mirrored rows at natural size: texels from U (16.16) stepping by DU.
void FetchNearestScalar(uint32_t* out, int n, const uint32_t* base, int stride, int32_t u,
                        int32_t v, int32_t du, int32_t dv) {
  for (int i = 0; i < n; ++i, u += du, v += dv) out[i] = base[(v >> 16) * stride + (u >> 16)];
}

}  // namespace canvas_impl
