// Shared internals of the software canvas: pixel arithmetic, and the records drawing hands its kernels.
//
// A draw call: canvas.cpp clips it and reads its effect; canvas_source.cpp finds what it reads;
// canvas_kernels.cpp chooses the kernel (canvas_scalar.cpp or canvas_avx2.cpp) for the effect,
// modulation, shading and filtering; polygons become rows in canvas_raster.cpp and textured
// spans in canvas_spans.cpp, axis-aligned images go through canvas_scaled.cpp; the kernel then
// blends the pixels.
// The inline helpers here define every pixel; the vector kernels give the same.
// Only the canvas's own files include this.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/surface.h"
#include "platform/types.h"

#if defined(__x86_64__) || defined(__i386__)
#define KT_X86 1
#include <immintrin.h>
#define KT_AVX2 __attribute__((target("avx2")))
#define KT_AVX2_LAMBDA __attribute__((target("avx2")))
// For the sampling and blending steps of the kernels: called out of line they pass their vectors
// through memory, and the compiler's size limits do not always see that.
#define KT_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#else
#define KT_X86 0
#endif

namespace canvas_impl {

constexpr uint32_t kAlpha = 0xFF000000u;
constexpr int kSpanCapacity = kSurfaceWidth + 16;

inline uint32_t Mul255(uint32_t a, uint32_t b) { return ((a * b + 128) * 257) >> 16; }
inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }
inline uint32_t Sat(uint32_t v) { return v > 255 ? 255 : v; }

// The blend code of an effect (flags removed); 9 is 2, and unknown codes blend by alpha.
inline int BaseEffect(int effect) {
  const int fx = effect & 0xFF;
  return fx > 9 ? fxBlend : (fx == fxBlend2 ? fxBlend : fx);
}
// Effects that weigh the source by its alpha read colour premultiplied by alpha.
constexpr bool UsesPremul(int fx) { return fx == fxBlend || fx == fxAddAlpha || fx == fxShadow; }

// Source texels that leave the target as it is (the target is always opaque): none for opaque
// and multiply; black ones for the effects that use only the colour (also add by alpha, whose
// premultiplied colour is black then); for blend and shadow only fully transparent ones.
enum SkipTest { skipNone, skipBlack, skipZero };
constexpr SkipTest SkipFor(int fx) {
  return fx == fxOpaque || fx == fxMultiply ? skipNone : (fx == fxBlend || fx == fxShadow ? skipZero : skipBlack);
}

// The destination after one source pixel; S is straight colour, or premultiplied for UsesPremul.
inline uint32_t BlendPixel(uint32_t d, uint32_t s, int fx) {
  if (fx == fxOpaque) return s | kAlpha;
  uint32_t out = 0;
  const uint32_t a = s >> 24;
  for (int sh = 0; sh < 24; sh += 8) {
    const uint32_t dc = Ch(d, sh), sc = Ch(s, sh);
    uint32_t r;
    switch (fx) {
      case fxAdd:
      case fxAddAlpha: r = Sat(dc + sc); break;
      case fxMultiply: r = Mul255(dc, sc); break;
      case fxBlendColor: r = Sat(Mul255(sc, sc) + Mul255(dc, 255 - sc)); break;
      case fxAddColor: r = Sat(dc + Mul255(sc, sc)); break;
      case fxDarkenColor: r = Mul255(dc, 255 - sc); break;
      case fxShadow: r = Mul255(dc, 255 - a); break;
      default: r = Sat(sc + Mul255(dc, 255 - a)); break;  // alpha blending
    }
    out |= r << sh;
  }
  return out | kAlpha;
}

inline uint32_t ModulatePixel(uint32_t p, const uint32_t* m) {
  return Mul255(Ch(p, 0), m[0]) | Mul255(Ch(p, 8), m[1]) << 8 | Mul255(Ch(p, 16), m[2]) << 16 |
         Mul255(Ch(p, 24), m[3]) << 24;
}

// Multiplies the colour channels by grey level K, keeping alpha.
inline uint32_t GreyPixel(uint32_t p, uint32_t k) {
  return Mul255(Ch(p, 0), k) | Mul255(Ch(p, 8), k) << 8 | Mul255(Ch(p, 16), k) << 16 | (p & kAlpha);
}

// Per channel multiplier (red, green, blue, alpha), 255 = unchanged.
struct Mod {
  bool Active = false;
  uint32_t M[4] = {255, 255, 255, 255};
};

// Blends N source pixels into the destination; M (four channel factors) modulates them first.
using CombineFn = void (*)(uint32_t* d, const uint32_t* s, int n, const uint32_t* m);

// One row of a drawing at natural size: N source pixels from Src blended into Dst.
struct RowCopy {
  uint32_t* Dst;
  const uint32_t* Src;
  int N;
};
using CopyKernel = void (*)(const RowCopy* rows, int count, const uint32_t* m);

// Everything a textured span needs besides its coordinates; fixed for one drawing call.
struct TexJob {
  const uint32_t* Base = nullptr;  // padded copy at texel (0, 0)
  const uint8_t* Quad = nullptr;   // neighbourhood copy at texel (0, 0), for vector filtering
  int Stride = 0;
  int Fx = 0;
  bool Shaded = false;
  bool Modulated = false;
  uint32_t M[4] = {255, 255, 255, 255};
};

// The textured spans of one drawing call, field by field (a polygon has at most one per row, so
// vector code can fill four at a time): span I covers N[I] pixels from surface offset Off[I],
// at 16.16 texel coordinates U, V of pixel centres stepping by DU, DV, and (shaded drawing)
// grey level G stepping by DG. A span with N <= 0 is empty.
constexpr int kMaxRows = kSurfaceHeight + 8;
struct SpanList {
  alignas(32) int32_t Off[kMaxRows], N[kMaxRows], U[kMaxRows], V[kMaxRows];
  alignas(32) int32_t Du[kMaxRows], Dv[kMaxRows], G[kMaxRows], Dg[kMaxRows];
};

// Samples, shades, modulates and blends the pixels of the first Count spans of S into Px.
using TexKernel = void (*)(uint32_t* px, const SpanList& s, int count, const TexJob& j);

// Axis-aligned scaling in two passes: each needed source column blended between two rows,
// then each destination pixel between two of those columns. Both passes round to 8 bits.
struct ColumnTable {
  int First = 0, Count = 0;  // source columns First .. First + Count - 1 (padding included)
  int64_t Start = 0;         // 16.16 position of pixel 0's left column, and the step
  int32_t Step = 0;
  bool Permute = false;      // every group of eight pixels reads within eight columns
  alignas(32) int32_t Offset[kSurfaceWidth + 16];   // left column of each pixel, from First
  alignas(32) uint64_t Weight[kSurfaceWidth + 16];  // bytes 64 - wx, wx repeated four times
  // Per group of eight pixels: the weights in the order the vector code pairs them
  // (0 1 4 5 2 3 6 7), each pixel's column from the group's lowest (at most 6, so that one load
  // of eight columns from the lowest, and one from the next, hold all it reads), and the lowest.
  // One record a group, so that the vector loop reads it all through one pointer.
  struct alignas(32) Group {
    uint64_t Weight[8];
    int32_t Rel[8];
    int32_t Base;
  };
  Group Groups[kSurfaceWidth / 8 + 3];
};

// The second pass for pixels K0 .. K0 + N - 1 of the column table, blended into D.
using ColumnsKernel = void (*)(uint32_t* d, const uint32_t* vbuf, int k0, int n, const uint32_t* m);

// The rows of one polygon inside the clip, field by field: pixels X0 .. X1 (both inclusive) of
// row Y. Room is left for vector code to round the count up to a group of four.
struct RowList {
  alignas(32) int32_t Y[kMaxRows], X0[kMaxRows], X1[kMaxRows];
};

// The clipped target of one drawing call.
struct Target {
  uint32_t* Px;
  int Cl, Ct, Cr, Cb;  // right and bottom exclusive
  uint32_t* Row(int y) const { return Px + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth; }
};

// PICK's answer for effect FX as a constant: PICK is a lambda []<int FX>() { ... } that names
// the kernel made for it. Unknown effects blend by alpha (see BaseEffect).
template <typename Pick>
auto ForEffect(int fx, Pick pick) {
  switch (fx) {
    case fxOpaque: return pick.template operator()<fxOpaque>();
    case fxAdd: return pick.template operator()<fxAdd>();
    case fxAddAlpha: return pick.template operator()<fxAddAlpha>();
    case fxMultiply: return pick.template operator()<fxMultiply>();
    case fxBlendColor: return pick.template operator()<fxBlendColor>();
    case fxAddColor: return pick.template operator()<fxAddColor>();
    case fxDarkenColor: return pick.template operator()<fxDarkenColor>();
    case fxShadow: return pick.template operator()<fxShadow>();
    default: return pick.template operator()<fxBlend>();
  }
}

// The same with one flag as a constant too: PICK is a lambda []<int FX, bool FLAG>() { ... }.
template <typename Pick>
auto ForEffect(int fx, bool flag, Pick pick) {
  return ForEffect(fx, [flag, pick]<int FX>() {
    return flag ? pick.template operator()<FX, true>() : pick.template operator()<FX, false>();
  });
}

}  // namespace canvas_impl
