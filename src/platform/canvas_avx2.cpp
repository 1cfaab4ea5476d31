// Vector kernels of the canvas for processors with AVX2: the plain kernels' pixels, eight at a time.
//
// In a draw call: the last step, chosen by canvas_kernels.cpp when the processor has AVX2. Each
// kernel template and the helpers it inlines stay together here, where the selection functions
// at the end make every variant.
#include "platform/canvas_avx2.h"

#if KT_X86
#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/canvas_buffers.h"

namespace canvas_impl {
namespace {

// For each factor M a multiplier K with (S * K + 2^14) >> 15 == Mul255(S, M) for every S in
// 0..255: the rounding multiply of the vector units then scales by M / 255 exactly. Such a K
// exists for every M, though no single formula gives it; found near M * 32768 / 255.
constexpr bool MultiplierFits(int m, int k) {
  for (int s = 0; s < 256; ++s)
    if ((((s * m + 128) * 257) >> 16) != ((s * k + 16384) >> 15)) return false;
  return true;
}
constexpr std::array<int16_t, 256> MakeScaleMultipliers() {
  std::array<int16_t, 256> table{};
  for (int m = 0; m < 256; ++m) {
    const int guess = (m * 32768 + 127) / 255;
    int found = -1;
    for (int d = 0; d <= 4 && found < 0; ++d) {  // within a signed 16-bit lane
      if (guess - d >= 0 && guess - d <= 32767 && MultiplierFits(m, guess - d)) found = guess - d;
      else if (guess + d <= 32767 && MultiplierFits(m, guess + d)) found = guess + d;
    }
    table[m] = static_cast<int16_t>(found);
  }
  return table;
}
constexpr std::array<int16_t, 256> ScaleMultiplier = MakeScaleMultipliers();
static_assert(std::find(ScaleMultiplier.begin(), ScaleMultiplier.end(), -1) == ScaleMultiplier.end(),
              "every factor has its multiplier");

// Vector constants read from memory. Written as immediates the compiler rebuilds them inside
// loops, two or three instructions each, when registers run short; loads cost less.
struct alignas(32) VectorConstants {
  int16_t K128[16], K255[16], K257[16];
};
VectorConstants Constants = {{128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
                             {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
                             {257, 257, 257, 257, 257, 257, 257, 257, 257, 257, 257, 257, 257, 257, 257, 257}};
KT_AVX2 inline __m256i Constant(const int16_t* k) {
  asm("" : "+r"(k));  // not a known value to the compiler
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(k));
}

KT_AVX2 inline __m256i Mul255v(__m256i a, __m256i b) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), Constant(Constants.K128)),
                            Constant(Constants.K257));
}

// Lanes 0 .. N-1 of eight (N < 8), for the last group of a span.
KT_AVX2 inline __m256i TailMask(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight destination pixels after eight source pixels given as 16-bit channels: SL holds pixels
// 0, 1, 4, 5 and SH pixels 2, 3, 6, 7 (as unpacking bytes against zero leaves them). See BlendPixel.
template <int FX, bool MOD>
KT_AVX2 inline __m256i BlendWide(__m256i vd, __m256i sl, __m256i sh, __m256i mv) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha));
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i amask = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7,
                                         6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  if constexpr (MOD) {
    sl = _mm256_mulhrs_epi16(sl, mv);
    sh = _mm256_mulhrs_epi16(sh, mv);
  }
  __m256i r;
  if constexpr (FX == fxOpaque) {
    r = _mm256_packus_epi16(sl, sh);
  } else if constexpr (FX == fxAdd || FX == fxAddAlpha) {
    r = _mm256_adds_epu8(vd, _mm256_packus_epi16(sl, sh));
  } else {
    const __m256i dl = _mm256_unpacklo_epi8(vd, zero), dh = _mm256_unpackhi_epi8(vd, zero);
    __m256i rl, rh;
    if constexpr (FX == fxBlend || FX == fxShadow) {
      const __m256i il = _mm256_xor_si256(_mm256_shuffle_epi8(sl, amask), c255);
      const __m256i ih = _mm256_xor_si256(_mm256_shuffle_epi8(sh, amask), c255);
      if constexpr (FX == fxBlend) {
        rl = _mm256_add_epi16(sl, Mul255v(dl, il));
        rh = _mm256_add_epi16(sh, Mul255v(dh, ih));
      } else {
        rl = Mul255v(dl, il);
        rh = Mul255v(dh, ih);
      }
    } else if constexpr (FX == fxMultiply) {
      rl = Mul255v(dl, sl);
      rh = Mul255v(dh, sh);
    } else if constexpr (FX == fxBlendColor) {
      rl = _mm256_add_epi16(Mul255v(sl, sl), Mul255v(dl, _mm256_xor_si256(sl, c255)));
      rh = _mm256_add_epi16(Mul255v(sh, sh), Mul255v(dh, _mm256_xor_si256(sh, c255)));
    } else if constexpr (FX == fxAddColor) {
      rl = _mm256_add_epi16(dl, Mul255v(sl, sl));
      rh = _mm256_add_epi16(dh, Mul255v(sh, sh));
    } else {  // fxDarkenColor
      rl = Mul255v(dl, _mm256_xor_si256(sl, c255));
      rh = Mul255v(dh, _mm256_xor_si256(sh, c255));
    }
    r = _mm256_packus_epi16(rl, rh);
  }
  // The target is always opaque, and adding or alpha blending keeps it so (255 saturates; and
  // a + (255 - a) is 255): only the other effects need their alpha set.
  if constexpr (FX == fxAdd || FX == fxAddAlpha || FX == fxBlend) return r;
  return _mm256_or_si256(r, alpha);
}

// The same for eight packed source pixels.
template <int FX, bool MOD>
KT_AVX2 inline __m256i BlendEight(__m256i vd, __m256i vs, __m256i mv) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha));
  if constexpr (!MOD && FX == fxOpaque) return _mm256_or_si256(vs, alpha);
  if constexpr (!MOD && (FX == fxAdd || FX == fxAddAlpha)) return _mm256_adds_epu8(vd, vs);  // see BlendWide
  if constexpr (FX == fxBlend && !MOD) {
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(vs, alpha), alpha)) == -1) return vs;
  }
  const __m256i zero = _mm256_setzero_si256();
  return BlendWide<FX, MOD>(vd, _mm256_unpacklo_epi8(vs, zero), _mm256_unpackhi_epi8(vs, zero), mv);
}

// True when the source pixels cannot change the target (see SkipFor); packed or 16-bit form.
template <int FX>
KT_AVX2 inline bool Passable(__m256i vs) {
  if constexpr (SkipFor(FX) == skipBlack) return _mm256_testz_si256(vs, _mm256_set1_epi32(0x00FFFFFF));
  return _mm256_testz_si256(vs, vs);
}
template <int FX>
KT_AVX2 inline bool PassableWide(__m256i sl, __m256i sh) {
  const __m256i s = _mm256_or_si256(sl, sh);
  if constexpr (SkipFor(FX) == skipBlack)
    return _mm256_testz_si256(s, _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll));
  return _mm256_testz_si256(s, s);
}

// Modulation vector: for the four channel factors, as 16-bit lanes for two pixels per lane,
// the multipliers of ScaleMultiplier (one rounding multiply instead of Mul255's three steps).
KT_AVX2 inline __m256i ModVector(const uint32_t* m) {
  auto k = [&](int c) { return static_cast<uint64_t>(static_cast<uint16_t>(ScaleMultiplier[m[c] & 0xFF])); };
  return _mm256_set1_epi64x(static_cast<int64_t>(k(0) | k(1) << 16 | k(2) << 32 | k(3) << 48));
}

// One row of N source pixels blended into D, with the modulation vector already made.
template <int FX, bool MOD>
KT_AVX2_INLINE void CombineRow(uint32_t* d, const uint32_t* s, int n, __m256i mv) {
  constexpr bool skip = SkipFor(FX) != skipNone;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if (skip && Passable<FX>(vs)) continue;
    __m256i* dp = reinterpret_cast<__m256i*>(d + i);
    const __m256i vd = FX == fxOpaque ? vs : _mm256_loadu_si256(dp);  // opaque ignores it
    _mm256_storeu_si256(dp, BlendEight<FX, MOD>(vd, vs, mv));
  }
  if (i < n) {
    const __m256i mask = TailMask(n - i);
    const __m256i vs = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
    if (skip && Passable<FX>(vs)) return;
    const __m256i vd = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, BlendEight<FX, MOD>(vd, vs, mv));
  }
}

template <int FX, bool MOD>
KT_AVX2 void CombineAvx2(uint32_t* d, const uint32_t* s, int n, const uint32_t* m) {
  CombineRow<FX, MOD>(d, s, n, MOD ? ModVector(m) : _mm256_setzero_si256());
}

template <int FX, bool MOD>
KT_AVX2 void CopyRowsAvx2(const RowCopy* rows, int count, const uint32_t* m) {
  const __m256i mv = MOD ? ModVector(m) : _mm256_setzero_si256();
  for (const RowCopy* r = rows; r != rows + count; ++r) CombineRow<FX, MOD>(r->Dst, r->Src, r->N, mv);
}

// Stores eight blended pixels at D, only the first N when N < 8.
template <int FX, bool MOD>
KT_AVX2 inline void StoreWide(uint32_t* d, int n, __m256i sl, __m256i sh, __m256i mv) {
  if (n >= 8) {
    __m256i* dp = reinterpret_cast<__m256i*>(d);
    const __m256i vd = FX == fxOpaque ? _mm256_setzero_si256() : _mm256_loadu_si256(dp);
    _mm256_storeu_si256(dp, BlendWide<FX, MOD>(vd, sl, sh, mv));
  } else {
    const __m256i mask = TailMask(n);
    const __m256i vd = FX == fxOpaque ? _mm256_setzero_si256()
                                      : _mm256_maskload_epi32(reinterpret_cast<const int*>(d), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask, BlendWide<FX, MOD>(vd, sl, sh, mv));
  }
}

// Texel indices of eight samples: x + y * stride from the integer parts of U and V, times the
// factor in StrideMul's low words (which holds stride times it in its high words).
KT_AVX2 inline __m256i TexelIndex(__m256i u, __m256i v, __m256i strideMul) {
  return _mm256_madd_epi16(_mm256_blend_epi16(_mm256_srai_epi32(u, 16), v, 0xAA), strideMul);
}

// Two bilinear samples, pixel K in the low half and K + 4 in the high half: one load gives a
// pixel's four texels already paired per channel, so two multiply-adds blend them. The sums S
// (at most 255 * 64 * 64) come out as S >> 5, which fits 16 bits; see FinishBilinear.
template <int K>
KT_AVX2 inline __m256i BilinearPair(const uint8_t* quad, const int32_t* off, __m256i wx, __m256i wy) {
  const __m256i q = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quad + off[K]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad + off[K + 4])), 1);
  const __m256i h = _mm256_maddubs_epi16(q, _mm256_shuffle_epi32(wx, K * 0x55));
  return _mm256_srli_epi32(_mm256_madd_epi16(h, _mm256_shuffle_epi32(wy, K * 0x55)), 5);
}

// (S + 2048) >> 12, the rounded sample, from two pairs of S >> 5: ((S >> 5) + 64) >> 7 is the
// same number (the bits dropped first cannot carry into the result), and a rounding multiply
// by 256 gives it for 16-bit lanes.
KT_AVX2 inline __m256i FinishBilinear(__m256i a, __m256i b) {
  return _mm256_mulhrs_epi16(_mm256_packs_epi32(a, b), _mm256_set1_epi16(256));
}

// Eight bilinear samples from the neighbourhood copy as 16-bit channels (pixels 0, 1, 4, 5 in
// SL; 2, 3, 6, 7 in SH). U and V are already moved back half a texel; Idx is in bytes of the copy
// (16 a texel), from TexelIndex.
KT_AVX2_INLINE void SampleBilinear(const uint8_t* quad, __m256i idx, __m256i u, __m256i v,
                                   __m256i& sl, __m256i& sh) {
  alignas(32) int32_t buf[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(buf), idx);
  // Read back from memory: cheaper than taking the lanes out one by one.
  const int32_t* off = buf;
  asm("" : "+r"(off));
  // The weights are the top six bits of the fractions, the low words of U and V, copied into
  // both words of a lane: bytes (64 - wx, wx) in each word are 255 wx + 64 (one multiply, from
  // memory so that it is not rebuilt as a shift and a subtraction), and the words (64 - wy, wy)
  // are (-wy, wy) plus 64 in the low one.
  const __m256i lowWord = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5,
                                           4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
  const __m256i wx = _mm256_srli_epi16(_mm256_shuffle_epi8(u, lowWord), 10);
  const __m256i wy = _mm256_srli_epi16(_mm256_shuffle_epi8(v, lowWord), 10);
  const __m256i bx = _mm256_add_epi16(_mm256_mullo_epi16(wx, Constant(Constants.K255)), _mm256_set1_epi16(64));
  const __m256i by = _mm256_add_epi16(_mm256_sign_epi16(wy, _mm256_set1_epi32(0x0001FFFF)), _mm256_set1_epi32(64));
  const __m256i r0 = BilinearPair<0>(quad, off, bx, by), r1 = BilinearPair<1>(quad, off, bx, by);
  const __m256i r2 = BilinearPair<2>(quad, off, bx, by), r3 = BilinearPair<3>(quad, off, bx, by);
  sl = FinishBilinear(r0, r1);
  sh = FinishBilinear(r2, r3);
}

// Lanes N .. 7 of the last, short group of a span sample where lane 0 does, inside the pattern.
KT_AVX2 inline __m256i TailIndex(__m256i idx, int n) {
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(idx, _mm256_setzero_si256()), idx, TailMask(n));
}

// Each pixel's grey level of VG (byte 2 of its lane, byte 3 being zero) in its three colour
// words, in the pixel order of the samples' SL and SH halves; the alpha words are left at 0.
KT_AVX2 inline void GreyWords(__m256i vg, __m256i& gl, __m256i& gh) {
  gl = _mm256_shuffle_epi8(vg, _mm256_setr_epi8(2, 3, 2, 3, 2, 3, -1, -1, 6, 7, 6, 7, 6, 7, -1, -1, 2, 3, 2, 3,
                                                2, 3, -1, -1, 6, 7, 6, 7, 6, 7, -1, -1));
  gh = _mm256_shuffle_epi8(vg, _mm256_setr_epi8(10, 11, 10, 11, 10, 11, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1,
                                                10, 11, 10, 11, 10, 11, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1));
}

template <int FX, bool MOD, bool SHADED, bool BILINEAR>
KT_AVX2 void TexSpansAvx2(uint32_t* px, const SpanList& spans, int count, const TexJob& j) {
  // Adding is cheaper than testing for nothing to add.
  constexpr bool skip = SkipFor(FX) != skipNone && FX != fxAdd && FX != fxAddAlpha;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i mv = MOD ? ModVector(j.M) : zero;
  const int32_t half = BILINEAR ? 0x8000 : 0;
  // Filtered samples read the neighbourhood copy, 16 bytes a texel: the multiply-add gives their
  // offsets in bytes at once (PrepareTexJob keeps rows too long for that on the plain code).
  constexpr int unit = BILINEAR ? 16 : 1;
  const __m256i strideMul = _mm256_set1_epi32((j.Stride * unit) << 16 | unit);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const uint8_t* const quad = j.Quad;
  const uint32_t* const base = j.Base;
  for (int k = 0; k < count; ++k) {
    const int n = spans.N[k];
    if (n <= 0) continue;
    const __m256i vdu = _mm256_set1_epi32(spans.Du[k]), vdv = _mm256_set1_epi32(spans.Dv[k]);
    __m256i vu = _mm256_add_epi32(_mm256_set1_epi32(spans.U[k] - half), _mm256_mullo_epi32(lane, vdu));
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(spans.V[k] - half), _mm256_mullo_epi32(lane, vdv));
    const __m256i su = _mm256_slli_epi32(vdu, 3), sv = _mm256_slli_epi32(vdv, 3);
    __m256i vg = zero, sg = zero;
    if constexpr (SHADED) {
      const __m256i vdg = _mm256_set1_epi32(spans.Dg[k]);
      vg = _mm256_add_epi32(_mm256_set1_epi32(spans.G[k]), _mm256_mullo_epi32(lane, vdg));
      sg = _mm256_slli_epi32(vdg, 3);
    }
    uint32_t* d = px + spans.Off[k];
    // One group of eight pixels; Tail when fewer are left.
    auto group = [&](int i, bool tail) KT_AVX2_LAMBDA __attribute__((always_inline)) {
      __m256i idx = TexelIndex(vu, vv, strideMul);
      // Lanes past the end sample where the first one does, inside the pattern.
      if (tail) idx = TailIndex(idx, n - i);
      __m256i sl, sh;
      if constexpr (BILINEAR) {
        SampleBilinear(quad, idx, vu, vv, sl, sh);
      } else {
        // Plain loads: vector gathers are slow on many processors.
        alignas(32) int32_t buf[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(buf), idx);
        const int32_t* at = buf;
        asm("" : "+r"(at));
        const __m256i vs = _mm256_setr_epi32(base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]],
                                             base[at[5]], base[at[6]], base[at[7]]);
        sl = _mm256_unpacklo_epi8(vs, zero);
        sh = _mm256_unpackhi_epi8(vs, zero);
      }
      vu = _mm256_add_epi32(vu, su);
      vv = _mm256_add_epi32(vv, sv);
      if constexpr (SHADED) {
        // 255 in the alpha words, except for opaque drawing, which sets alpha itself afterwards.
        __m256i gl, gh;
        GreyWords(vg, gl, gh);
        if constexpr (FX != fxOpaque) {
          const __m256i alpha = _mm256_set1_epi64x(0x00FF000000000000ll);
          gl = _mm256_or_si256(gl, alpha);
          gh = _mm256_or_si256(gh, alpha);
        }
        sl = Mul255v(sl, gl);
        sh = Mul255v(sh, gh);
        vg = _mm256_add_epi32(vg, sg);
      }
      if (skip && PassableWide<FX>(sl, sh)) return;
      StoreWide<FX, MOD>(d + i, tail ? n - i : 8, sl, sh, mv);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) group(i, false);
    if (i < n) group(i, true);
  }
}

// Opaque filtered spans whose rows step straight down the pattern (a ground tile): the same
// pixels, the pattern's columns on pixel centres (no horizontal weight), V one texel and the
// grey level a fixed amount further each row. Each pixel's texel offset then only moves on by a
// pattern row per row and its vertical weight stays, so both are worked out once for a run of
// rows. The pixels are those TexSpansAvx2 draws; rows drawn here are emptied for it.
struct StraightColumns {
  alignas(32) int32_t Off[kSurfaceWidth / 8 + 1][8];
  alignas(32) int32_t Weight[kSurfaceWidth / 8 + 1][4][8];  // pair K's vertical weights, as BilinearPair takes them
  alignas(32) int32_t Grey[kSurfaceWidth / 8 + 1][8];
};
StraightColumns Straight;

template <bool SHADED>
KT_AVX2 void StraightRunAvx2(uint32_t* px, const SpanList& s, int a, int b, const TexJob& j) {
  const int n = s.N[a], groups = (n + 7) / 8;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), zero = _mm256_setzero_si256();
  const __m256i strideMul = _mm256_set1_epi32((j.Stride * 16) << 16 | 16);
  const __m256i vdu = _mm256_set1_epi32(s.Du[a]), vdv = _mm256_set1_epi32(s.Dv[a]), vdg = _mm256_set1_epi32(s.Dg[a]);
  __m256i vu = _mm256_add_epi32(_mm256_set1_epi32(s.U[a] - 0x8000), _mm256_mullo_epi32(lane, vdu));
  __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(s.V[a] - 0x8000), _mm256_mullo_epi32(lane, vdv));
  __m256i vg = _mm256_add_epi32(_mm256_set1_epi32(s.G[a]), _mm256_mullo_epi32(lane, vdg));
  const __m256i c64 = _mm256_set1_epi32(64), six = _mm256_set1_epi32(63);
  for (int g = 0; g < groups; ++g) {
    __m256i idx = TexelIndex(vu, vv, strideMul);
    if (8 * g + 8 > n) idx = TailIndex(idx, n - 8 * g);
    _mm256_store_si256(reinterpret_cast<__m256i*>(Straight.Off[g]), idx);
    const __m256i wy = _mm256_and_si256(_mm256_srli_epi32(vv, 10), six);
    const __m256i by = _mm256_or_si256(_mm256_sub_epi32(c64, wy), _mm256_slli_epi32(wy, 16));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Straight.Weight[g][0]), _mm256_shuffle_epi32(by, 0x00));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Straight.Weight[g][1]), _mm256_shuffle_epi32(by, 0x55));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Straight.Weight[g][2]), _mm256_shuffle_epi32(by, 0xAA));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Straight.Weight[g][3]), _mm256_shuffle_epi32(by, 0xFF));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Straight.Grey[g]), vg);
    vu = _mm256_add_epi32(vu, _mm256_slli_epi32(vdu, 3));
    vv = _mm256_add_epi32(vv, _mm256_slli_epi32(vdv, 3));
    vg = _mm256_add_epi32(vg, _mm256_slli_epi32(vdg, 3));
  }
  // No horizontal weight: bytes (64, 0) for every texel pair.
  const __m256i bx = _mm256_set1_epi16(64);
  const __m256i dGrey = _mm256_set1_epi32(s.G[a + 1 < b ? a + 1 : a] - s.G[a]);
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(j.Stride) * 16;
  __m256i rowGrey = zero;
  for (int r = a; r < b; ++r, rowGrey = _mm256_add_epi32(rowGrey, dGrey)) {
    const uint8_t* quad = j.Quad + (r - a) * rowBytes;
    uint32_t* d = px + s.Off[r];
    for (int g = 0; g < groups; ++g) {
      const int32_t* off = Straight.Off[g];
      auto pair = [&](int k) KT_AVX2_LAMBDA __attribute__((always_inline)) {
        const __m256i q = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quad + off[k]))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad + off[k + 4])), 1);
        const __m256i h = _mm256_maddubs_epi16(q, bx);
        return _mm256_srli_epi32(
            _mm256_madd_epi16(h, _mm256_load_si256(reinterpret_cast<const __m256i*>(Straight.Weight[g][k]))), 5);
      };
      __m256i sl = FinishBilinear(pair(0), pair(1)), sh = FinishBilinear(pair(2), pair(3));
      if constexpr (SHADED) {
        const __m256i grey = _mm256_add_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(Straight.Grey[g])), rowGrey);
        __m256i gl, gh;
        GreyWords(grey, gl, gh);
        sl = Mul255v(sl, gl);
        sh = Mul255v(sh, gh);
      }
      StoreWide<fxOpaque, false>(d + 8 * g, n - 8 * g, sl, sh, zero);
    }
  }
}

// Finds the runs of such rows among the first Count spans of S and draws them.
template <bool SHADED>
KT_AVX2 void StraightRunsAvx2(uint32_t* px, SpanList& s, int count, const TexJob& j) {
  constexpr int kMinRun = 8;  // shorter runs are not worth the set-up
  for (int a = 0; a < count;) {
    if (s.N[a] <= 0 || s.Du[a] != 65536 || ((s.U[a] - 0x8000) & 0xFFFF) != 0) {
      ++a;
      continue;
    }
    const uint32_t dg = a + 1 < count ? static_cast<uint32_t>(s.G[a + 1]) - static_cast<uint32_t>(s.G[a]) : 0;
    int b = a + 1;
    while (b < count && s.N[b] == s.N[a] && s.Off[b] == s.Off[b - 1] + kSurfaceWidth && s.U[b] == s.U[a] &&
           s.Du[b] == s.Du[a] && s.Dv[b] == s.Dv[a] && s.Dg[b] == s.Dg[a] &&
           static_cast<uint32_t>(s.V[b]) - static_cast<uint32_t>(s.V[b - 1]) == 65536u &&
           (!SHADED || static_cast<uint32_t>(s.G[b]) - static_cast<uint32_t>(s.G[b - 1]) == dg))
      ++b;
    if (b - a >= kMinRun) {
      StraightRunAvx2<SHADED>(px, s, a, b, j);
      for (int r = a; r < b; ++r) s.N[r] = 0;
    }
    a = b;
  }
}

// (X + 32) >> 6 for 0 <= X < 32768, in one multiply: (X * 512 + 16384) >> 15.
KT_AVX2 inline __m256i Round6(__m256i x) { return _mm256_mulhrs_epi16(x, _mm256_set1_epi16(512)); }

// Columns A, A + 1, B, B + 1 of Vbuf in the low half and C, C + 1, D, D + 1 in the high half.
KT_AVX2 inline __m256i ColumnPairs(const uint32_t* vbuf, int a, int b, int c, int d) {
  const __m128i lo = _mm_castpd_si128(_mm_loadh_pd(
      _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(vbuf + a))),
      reinterpret_cast<const double*>(vbuf + b)));
  const __m128i hi = _mm_castpd_si128(_mm_loadh_pd(
      _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(vbuf + c))),
      reinterpret_cast<const double*>(vbuf + d)));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The eight samples of one group of the column table whose columns lie within eight of the
// lowest, as 16-bit channels the way BlendWide takes them (pixels 0, 1, 4, 5 and 2, 3, 6, 7):
// the right-hand columns are the same picks from one column further on.
KT_AVX2_INLINE void GroupSamples(const ColumnTable::Group* g, const uint32_t* vbuf, __m256i& sl, __m256i& sh) {
  const uint32_t* base = vbuf + g->Base;
  const __m256i rel = _mm256_load_si256(reinterpret_cast<const __m256i*>(g->Rel));
  const __m256i left = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base)), rel);
  const __m256i right =
      _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + 1)), rel);
  sl = Round6(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(left, right),
                                   _mm256_load_si256(reinterpret_cast<const __m256i*>(g->Weight))));
  sh = Round6(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(left, right),
                                   _mm256_load_si256(reinterpret_cast<const __m256i*>(g->Weight + 4))));
}

// The second pass, eight pixels at a time into whole groups of SpanBuf; K0 is a multiple of
// eight. With PERMUTE each group's columns come from one load of eight, picked per pixel.
template <bool PERMUTE>
KT_AVX2 void ColumnsPackedAvx2(const uint32_t* vbuf, int k0, int n) {
  const ColumnTable& c = Columns;
  const __m256i order = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4,
                                         1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  const ColumnTable::Group* g = c.Groups + (k0 >> 3);
  for (int i = 0; i < n; i += 8, ++g) {
    __m256i sl, sh;
    if constexpr (PERMUTE) {
      GroupSamples(g, vbuf, sl, sh);
    } else {
      const int32_t* o = c.Offset + k0 + i;
      const __m256i wl = _mm256_load_si256(reinterpret_cast<const __m256i*>(g->Weight));
      const __m256i wh = _mm256_load_si256(reinterpret_cast<const __m256i*>(g->Weight + 4));
      sl = Round6(_mm256_maddubs_epi16(_mm256_shuffle_epi8(ColumnPairs(vbuf, o[0], o[1], o[4], o[5]), order), wl));
      sh = Round6(_mm256_maddubs_epi16(_mm256_shuffle_epi8(ColumnPairs(vbuf, o[2], o[3], o[6], o[7]), order), wh));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(SpanBuf + i), _mm256_packus_epi16(sl, sh));
  }
}

// Then the blend, as a loop of its own: for most effects the two short loops run faster than
// one long one. Alpha blending with one load per group (the fog and nebula layers) goes faster
// fused for whole groups, with no packing, storing and reloading between the passes.
template <int FX, bool MOD, bool PERMUTE>
KT_AVX2 void ColumnsAvx2(uint32_t* d, const uint32_t* vbuf, int k0, int n, const uint32_t* m) {
  int whole = 0;
  if constexpr (PERMUTE && FX == fxBlend) {
    const __m256i mv = MOD ? ModVector(m) : _mm256_setzero_si256();
    whole = n & ~7;
    // Pointers stepped by hand: indexed addresses would cost the loop extra micro-operations.
    const ColumnTable::Group* g = Columns.Groups + (k0 >> 3);
    __m256i* dp = reinterpret_cast<__m256i*>(d);
    for (const __m256i* end = dp + whole / 8; dp != end; ++dp, ++g) {
      __m256i sl, sh;
      GroupSamples(g, vbuf, sl, sh);
      _mm256_storeu_si256(dp, BlendWide<FX, MOD>(_mm256_loadu_si256(dp), sl, sh, mv));
    }
    if (whole == n) return;
  }
  ColumnsPackedAvx2<PERMUTE>(vbuf, k0 + whole, n - whole);
  CombineAvx2<FX, MOD>(d + whole, SpanBuf, n - whole, m);
}

}  // namespace

KT_AVX2 void BlendRowsAvx2(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t wy) {
  const __m256i w = _mm256_set1_epi16(static_cast<int16_t>((64 - wy) | wy << 8));
  const int whole = n & ~7;
  // Pointers stepped by hand: indexed addresses would cost the loop extra micro-operations.
  const __m256i* a = reinterpret_cast<const __m256i*>(r0);
  const __m256i* b = reinterpret_cast<const __m256i*>(r1);
  for (__m256i *o = reinterpret_cast<__m256i*>(out), *end = o + whole / 8; o != end; ++o, ++a, ++b) {
    asm("" : "+r"(b));  // kept a pointer of its own, not an index from A
    const __m256i va = _mm256_loadu_si256(a), vb = _mm256_loadu_si256(b);
    const __m256i lo = Round6(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(va, vb), w));
    const __m256i hi = Round6(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(va, vb), w));
    _mm256_storeu_si256(o, _mm256_packus_epi16(lo, hi));
  }
  if (const int i = whole; i < n) {
    const __m256i mask = TailMask(n - i);
    const __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(r0 + i), mask);
    const __m256i b = _mm256_maskload_epi32(reinterpret_cast<const int*>(r1 + i), mask);
    const __m256i lo = Round6(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), w));
    const __m256i hi = Round6(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), w));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
}

KT_AVX2 void FillAvx2(uint32_t* d, int n, uint32_t value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
  if (i < n) _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), TailMask(n - i), v);
}

KT_AVX2 void StraightColumnsAvx2(uint32_t* px, SpanList& s, int count, const TexJob& j, bool shaded) {
  if (shaded) StraightRunsAvx2<true>(px, s, count, j);
  else StraightRunsAvx2<false>(px, s, count, j);
}

CombineFn CombineAvx2For(int fx, bool mod) {
  return ForEffect(fx, mod, []<int FX, bool MOD>() -> CombineFn { return CombineAvx2<FX, MOD>; });
}

CopyKernel CopyAvx2For(int fx, bool mod) {
  return ForEffect(fx, mod, []<int FX, bool MOD>() -> CopyKernel { return CopyRowsAvx2<FX, MOD>; });
}

ColumnsKernel ColumnsAvx2For(int fx, bool mod, bool permute) {
  if (permute) {
    return ForEffect(fx, mod, []<int FX, bool MOD>() -> ColumnsKernel { return ColumnsAvx2<FX, MOD, true>; });
  }
  return ForEffect(fx, mod, []<int FX, bool MOD>() -> ColumnsKernel { return ColumnsAvx2<FX, MOD, false>; });
}

TexKernel TexAvx2For(int fx, bool mod, bool shaded, bool bilinear) {
  // Shaded drawing has no colour to modulate by (see PrepareTexJob).
  if (shaded) {
    return ForEffect(fx, bilinear,
                     []<int FX, bool BILINEAR>() -> TexKernel { return TexSpansAvx2<FX, false, true, BILINEAR>; });
  }
  if (bilinear) {
    return ForEffect(fx, mod, []<int FX, bool MOD>() -> TexKernel { return TexSpansAvx2<FX, MOD, false, true>; });
  }
  return ForEffect(fx, mod, []<int FX, bool MOD>() -> TexKernel { return TexSpansAvx2<FX, MOD, false, false>; });
}

}  // namespace canvas_impl
#endif
