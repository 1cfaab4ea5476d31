// The software canvas: clipping, the blend effects, and solid and textured drawing on 512 x 384 pixels.
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/images.h"

#if defined(__x86_64__) || defined(__i386__)
#define KT_X86 1
#include <immintrin.h>
#define KT_AVX2 __attribute__((target("avx2")))
#define KT_AVX2_LAMBDA __attribute__((target("avx2")))
#else
#define KT_X86 0
#endif

namespace {

bool DetectAvx2() {
#if KT_X86
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}
const bool HasAvx2 = DetectAvx2();
bool UseAvx2 = HasAvx2;

constexpr uint32_t kAlpha = 0xFF000000u;
constexpr int kSub = 16;            // polygon corners are kept in 1/16 pixel
constexpr int64_t kCoordLimit = int64_t{1} << 24;  // in 1/16 pixel: a million pixels off screen
constexpr int kSpanCapacity = Canvas::Width + 16;

// Source pixels of one span, fetched and modulated before they are blended in.
alignas(64) uint32_t SpanBuf[kSpanCapacity];
// The one colour of a solid drawing operation, repeated for a whole row.
alignas(64) uint32_t SolidBuf[kSpanCapacity];

double SinTable[256];
const bool SinTableReady = [] {
  for (int i = 0; i < 256; ++i) SinTable[i] = std::sin(i * (2.0 * std::numbers::pi / 256.0));
  // Quarter turns exactly, so upright and sideways art stays pixel-exact.
  SinTable[0] = 0.0; SinTable[64] = 1.0; SinTable[128] = 0.0; SinTable[192] = -1.0;
  return true;
}();

inline uint32_t Mul255(uint32_t a, uint32_t b) { return ((a * b + 128) * 257) >> 16; }
inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }
inline uint32_t Sat(uint32_t v) { return v > 255 ? 255 : v; }

// The blend code of an effect (flags removed); 9 is 2, and unknown codes blend by alpha.
int BaseEffect(int effect) {
  const int fx = effect & 0xFF;
  return fx > 9 ? fxBlend : (fx == fxBlend2 ? fxBlend : fx);
}
// Effects that weigh the source by its alpha read colour premultiplied by alpha.
bool UsesPremul(int fx) { return fx == fxBlend || fx == fxAddAlpha || fx == fxShadow; }

uint32_t Premultiply(uint32_t c) {
  const uint32_t a = c >> 24;
  return Mul255(Ch(c, 0), a) | Mul255(Ch(c, 8), a) << 8 | Mul255(Ch(c, 16), a) << 16 | a << 24;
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

// M (four channel factors) modulates the source first when given.
void CombineScalar(uint32_t* d, const uint32_t* s, int n, int fx, const uint32_t* m) {
  if (m)
    for (int i = 0; i < n; ++i) d[i] = BlendPixel(d[i], ModulatePixel(s[i], m), fx);
  else
    for (int i = 0; i < n; ++i) d[i] = BlendPixel(d[i], s[i], fx);
}

// Per channel multiplier (red, green, blue, alpha), 255 = unchanged.
struct Mod {
  bool Active = false;
  uint32_t M[4] = {255, 255, 255, 255};
};

// Multiplies the colour channels by a grey level stepping along the span (16.16 fixed point).
void ModulateGreyScalar(uint32_t* buf, int n, int32_t g, int32_t dg) {
  for (int i = 0; i < n; ++i, g += dg) {
    const uint32_t p = buf[i], k = static_cast<uint32_t>(g) >> 16;
    buf[i] = Mul255(Ch(p, 0), k) | Mul255(Ch(p, 8), k) << 8 | Mul255(Ch(p, 16), k) << 16 | (p & kAlpha);
  }
}

// Texture sampling. Base points at texel (0, 0) of a padded pattern, U and V are 16.16 texel
// coordinates (pixel centres at .5) kept inside [0, size] so the padding covers every access.
void FetchNearestScalar(uint32_t* out, int n, const uint32_t* base, int stride, int32_t u,
                        int32_t v, int32_t du, int32_t dv) {
  for (int i = 0; i < n; ++i, u += du, v += dv) out[i] = base[(v >> 16) * stride + (u >> 16)];
}

// Bilinear weights have 6 bits: Top = TL * (64 - wx) + TR * wx per channel, then
// (Top * (64 - wy) + Bottom * wy + 2048) >> 12. Exact at texel centres (weight 0).
void FetchBilinearScalar(uint32_t* out, int n, const uint32_t* base, int stride, int32_t u,
                         int32_t v, int32_t du, int32_t dv) {
  u -= 0x8000;
  v -= 0x8000;
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const uint32_t* p = base + (v >> 16) * stride + (u >> 16);
    const uint32_t tl = p[0], tr = p[1], bl = p[stride], br = p[stride + 1];
    const uint32_t wx = (static_cast<uint32_t>(u) >> 10) & 63, wy = (static_cast<uint32_t>(v) >> 10) & 63;
    uint32_t px = 0;
    for (int sh = 0; sh < 32; sh += 8) {
      const uint32_t top = Ch(tl, sh) * (64 - wx) + Ch(tr, sh) * wx;
      const uint32_t bottom = Ch(bl, sh) * (64 - wx) + Ch(br, sh) * wx;
      px |= ((top * (64 - wy) + bottom * wy + 2048) >> 12) << sh;
    }
    out[i] = px;
  }
}

// Axis-aligned scaling in two passes: each needed source column blended between two rows,
// then each destination pixel between two of those columns. Both passes round to 8 bits.
struct ColumnTable {
  int First = 0, Count = 0;  // source columns First .. First + Count - 1 (padding included)
  alignas(16) int32_t Offset[Canvas::Width + 8];  // left column of each pixel, from First
  alignas(16) uint64_t Weight[Canvas::Width + 8];  // bytes 64 - wx, wx repeated four times
};
ColumnTable Columns;
alignas(64) uint32_t VerticalBuf[MaxPatternSide + 16];  // one more than the widest pattern needs

void BlendRowsScalar(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t wy) {
  for (int i = 0; i < n; ++i) {
    uint32_t px = 0;
    for (int sh = 0; sh < 32; sh += 8)
      px |= ((Ch(r0[i], sh) * (64 - wy) + Ch(r1[i], sh) * wy + 32) >> 6) << sh;
    out[i] = px;
  }
}

void BlendColumnsScalar(uint32_t* out, const uint32_t* vbuf, const ColumnTable& c, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = vbuf[c.Offset[i]], b = vbuf[c.Offset[i] + 1];
    const uint32_t wx = static_cast<uint32_t>(c.Weight[i] >> 8) & 0xFF;
    uint32_t px = 0;
    for (int sh = 0; sh < 32; sh += 8) px |= ((Ch(a, sh) * (64 - wx) + Ch(b, sh) * wx + 32) >> 6) << sh;
    out[i] = px;
  }
}

#if KT_X86
KT_AVX2 inline __m256i Mul255v(__m256i a, __m256i b) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128)),
                            _mm256_set1_epi16(257));
}

// Lanes 0 .. N-1 of eight (N < 8), for the last group of a span.
KT_AVX2 inline __m256i TailMask(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight destination pixels after eight source pixels (see BlendPixel).
template <int FX, bool MOD>
KT_AVX2 inline __m256i BlendEight(__m256i vd, __m256i vs, __m256i mv) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha));
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i amask = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7,
                                         6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  __m256i r;
  if constexpr (MOD && (FX == fxOpaque || FX == fxAdd || FX == fxAddAlpha)) {
    vs = _mm256_packus_epi16(Mul255v(_mm256_unpacklo_epi8(vs, zero), mv),
                             Mul255v(_mm256_unpackhi_epi8(vs, zero), mv));
  }
  if constexpr (FX == fxOpaque) {
    r = vs;
  } else if constexpr (FX == fxAdd || FX == fxAddAlpha) {
    r = _mm256_adds_epu8(vd, vs);
  } else {
    if constexpr (FX == fxBlend && !MOD) {
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(vs, alpha), alpha)) == -1) return vs;
    }
    __m256i sl = _mm256_unpacklo_epi8(vs, zero), sh = _mm256_unpackhi_epi8(vs, zero);
    if constexpr (MOD) {
      sl = Mul255v(sl, mv);
      sh = Mul255v(sh, mv);
    }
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
  return _mm256_or_si256(r, alpha);
}

// Modulation vector: the four channel factors as 16-bit lanes, for two pixels per lane.
KT_AVX2 inline __m256i ModVector(const uint32_t* m) {
  return _mm256_set1_epi64x(static_cast<int64_t>(m[0] | static_cast<uint64_t>(m[1]) << 16 |
                                                 static_cast<uint64_t>(m[2]) << 32 |
                                                 static_cast<uint64_t>(m[3]) << 48));
}

template <int FX, bool MOD>
KT_AVX2 void CombineAvx2(uint32_t* d, const uint32_t* s, int n, const uint32_t* m) {
  constexpr bool skipZero = FX != fxOpaque && FX != fxMultiply;
  const __m256i mv = MOD ? ModVector(m) : _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if (skipZero && _mm256_testz_si256(vs, vs)) continue;
    __m256i* dp = reinterpret_cast<__m256i*>(d + i);
    const __m256i vd = FX == fxOpaque ? vs : _mm256_loadu_si256(dp);  // opaque ignores it
    _mm256_storeu_si256(dp, BlendEight<FX, MOD>(vd, vs, mv));
  }
  if (i < n) {
    const __m256i mask = TailMask(n - i);
    const __m256i vs = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
    if (skipZero && _mm256_testz_si256(vs, vs)) return;
    const __m256i vd = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, BlendEight<FX, MOD>(vd, vs, mv));
  }
}

// Works on whole groups of eight: Buf has room past N.
KT_AVX2 void ModulateGreyAvx2(uint32_t* buf, int n, int32_t g, int32_t dg) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi16(255);
  __m256i gv = _mm256_add_epi32(_mm256_set1_epi32(g),
                                _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                   _mm256_set1_epi32(dg)));
  const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dg) * 8u));
  for (int i = 0; i < n; i += 8) {
    const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf + i));
    const __m256i k = _mm256_srli_epi32(gv, 16);
    gv = _mm256_add_epi32(gv, step);
    if (_mm256_testz_si256(vs, vs)) continue;
    const __m256i k2 = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
    const __m256i ml = _mm256_blend_epi16(_mm256_unpacklo_epi32(k2, k2), c255, 0x88);
    const __m256i mh = _mm256_blend_epi16(_mm256_unpackhi_epi32(k2, k2), c255, 0x88);
    const __m256i r = _mm256_packus_epi16(Mul255v(_mm256_unpacklo_epi8(vs, zero), ml),
                                          Mul255v(_mm256_unpackhi_epi8(vs, zero), mh));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(buf + i), r);
  }
}

// Texel indices of eight samples: x + y * stride from the integer parts of U and V.
KT_AVX2 inline __m256i TexelIndex(__m256i u, __m256i v, __m256i strideMul) {
  return _mm256_madd_epi16(_mm256_blend_epi16(_mm256_srai_epi32(u, 16), v, 0xAA), strideMul);
}

KT_AVX2 inline __m256i Lanes(int32_t start, int32_t step) {
  return _mm256_add_epi32(_mm256_set1_epi32(start),
                          _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                             _mm256_set1_epi32(step)));
}

// One 32-bit value in all four lanes, loaded without a shuffle.
KT_AVX2 inline __m128i Broadcast(const int32_t* p) {
  return _mm_castps_si128(_mm_broadcast_ss(reinterpret_cast<const float*>(p)));
}

// Four pixels at a time from the neighbourhood copy: one load gives a pixel's four texels
// already paired per channel, so two multiply-adds blend them. Out has room for whole groups.
KT_AVX2 void FetchBilinearAvx2(uint32_t* out, int n, const uint32_t* quad, int stride, int32_t u,
                               int32_t v, int32_t du, int32_t dv) {
  alignas(32) int32_t idx[8], wxs[8], wys[8];
  __m256i vu = Lanes(u - 0x8000, du), vv = Lanes(v - 0x8000, dv);
  const __m256i su = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 8u));
  const __m256i sv = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 8u));
  const __m256i strideMul = _mm256_set1_epi32((stride << 16) | 1);
  const __m256i six = _mm256_set1_epi32(63), c64 = _mm256_set1_epi32(64);
  const __m128i round = _mm_set1_epi32(2048);
  auto sample = [&](int k) KT_AVX2_LAMBDA {
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad + 4 * static_cast<ptrdiff_t>(idx[k])));
    const __m128i h = _mm_maddubs_epi16(q, Broadcast(wxs + k));
    return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(h, Broadcast(wys + k)), round), 12);
  };
  for (int i = 0; i < n; i += 8) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(idx), TexelIndex(vu, vv, strideMul));
    const __m256i wx = _mm256_and_si256(_mm256_srli_epi32(vu, 10), six);
    const __m256i wy = _mm256_and_si256(_mm256_srli_epi32(vv, 10), six);
    // Bytes (64 - wx, wx) twice per lane; words (64 - wy, wy).
    const __m256i px = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(wx, 8), wx), c64);
    _mm256_store_si256(reinterpret_cast<__m256i*>(wxs), _mm256_or_si256(px, _mm256_slli_epi32(px, 16)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(wys),
                       _mm256_or_si256(_mm256_sub_epi32(c64, wy), _mm256_slli_epi32(wy, 16)));
    vu = _mm256_add_epi32(vu, su);
    vv = _mm256_add_epi32(vv, sv);
    if (n - i >= 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                       _mm_packus_epi16(_mm_packs_epi32(sample(0), sample(1)), _mm_packs_epi32(sample(2), sample(3))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4),
                       _mm_packus_epi16(_mm_packs_epi32(sample(4), sample(5)), _mm_packs_epi32(sample(6), sample(7))));
      continue;
    }
    const int m = n - i;
    for (int k = 0; k < m; k += 4) {
      __m128i p0 = sample(k), p1 = _mm_setzero_si128(), p2 = p1, p3 = p1;
      if (k + 1 < m) p1 = sample(k + 1);
      if (k + 2 < m) p2 = sample(k + 2);
      if (k + 3 < m) p3 = sample(k + 3);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + k),
                       _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3)));
    }
  }
}

KT_AVX2 void BlendRowsAvx2(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t wy) {
  const __m256i w = _mm256_set1_epi16(static_cast<int16_t>((64 - wy) | wy << 8));
  const __m256i round = _mm256_set1_epi16(32);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + i));
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), w), round), 6);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), w), round), 6);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  if (i < n) {
    const __m256i mask = TailMask(n - i);
    const __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(r0 + i), mask);
    const __m256i b = _mm256_maskload_epi32(reinterpret_cast<const int*>(r1 + i), mask);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), w), round), 6);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), w), round), 6);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
}

KT_AVX2 void BlendColumnsAvx2(uint32_t* out, const uint32_t* vbuf, const ColumnTable& c, int n) {
  const __m128i order = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  const __m128i round = _mm_set1_epi16(32);
  auto pair = [&](int k) KT_AVX2_LAMBDA {
    __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vbuf + c.Offset[k]));
    q = _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(q), reinterpret_cast<const double*>(vbuf + c.Offset[k + 1])));
    q = _mm_maddubs_epi16(_mm_shuffle_epi8(q, order),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(c.Weight + k)));
    return _mm_srli_epi16(_mm_add_epi16(q, round), 6);
  };
  // Whole groups of four: the table is padded past N and Out has room.
  for (int i = 0; i < n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(pair(i), pair(i + 2)));
}
#endif

#if KT_X86
template <bool MOD>
void CombineAvx2Any(uint32_t* d, const uint32_t* s, int n, int fx, const uint32_t* m) {
  switch (fx) {
    case fxOpaque: return CombineAvx2<fxOpaque, MOD>(d, s, n, m);
    case fxAdd: return CombineAvx2<fxAdd, MOD>(d, s, n, m);
    case fxAddAlpha: return CombineAvx2<fxAddAlpha, MOD>(d, s, n, m);
    case fxMultiply: return CombineAvx2<fxMultiply, MOD>(d, s, n, m);
    case fxBlendColor: return CombineAvx2<fxBlendColor, MOD>(d, s, n, m);
    case fxAddColor: return CombineAvx2<fxAddColor, MOD>(d, s, n, m);
    case fxDarkenColor: return CombineAvx2<fxDarkenColor, MOD>(d, s, n, m);
    case fxShadow: return CombineAvx2<fxShadow, MOD>(d, s, n, m);
    default: return CombineAvx2<fxBlend, MOD>(d, s, n, m);
  }
}
#endif

// Blends N source pixels into the destination; Mod, when active, modulates them first.
void Combine(uint32_t* d, const uint32_t* s, int n, int fx, const Mod* mod = nullptr) {
  if (n <= 0) return;
  const uint32_t* m = mod && mod->Active ? mod->M : nullptr;
#if KT_X86
  if (UseAvx2) return m ? CombineAvx2Any<true>(d, s, n, fx, m) : CombineAvx2Any<false>(d, s, n, fx, m);
#endif
  CombineScalar(d, s, n, fx, m);
}

void BlendRows(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t wy) {
#if KT_X86
  if (UseAvx2) return BlendRowsAvx2(out, r0, r1, n, wy);
#endif
  BlendRowsScalar(out, r0, r1, n, wy);
}

void BlendColumns(uint32_t* out, const uint32_t* vbuf, const ColumnTable& c, int n) {
#if KT_X86
  if (UseAvx2) return BlendColumnsAvx2(out, vbuf, c, n);
#endif
  BlendColumnsScalar(out, vbuf, c, n);
}

// Column table for N pixels whose 16.16 coordinates start at U and step by DU; false when the
// span would read far more columns than it has pixels (strong shrinking goes the direct way).
bool SetupColumns(int32_t u, int32_t du, int n) {
  const int64_t first = static_cast<int64_t>(u) - 0x8000;
  const int64_t last = first + static_cast<int64_t>(du) * (n - 1);
  const int64_t kmin = std::min(first, last) >> 16, kmax = (std::max(first, last) >> 16) + 1;
  if (kmax - kmin + 1 > 2 * static_cast<int64_t>(n) + 16) return false;
  Columns.First = static_cast<int>(kmin);
  Columns.Count = static_cast<int>(kmax - kmin + 1);
  int64_t ui = first;
  for (int i = 0; i < n; ++i, ui += du) {
    Columns.Offset[i] = static_cast<int32_t>((ui >> 16) - kmin);
    const uint64_t wx = static_cast<uint64_t>(ui >> 10) & 63;
    Columns.Weight[i] = ((64 - wx) | wx << 8) * 0x0001000100010001ULL;
  }
  for (int i = n; i < n + 4; ++i) {
    Columns.Offset[i] = 0;
    Columns.Weight[i] = 0;
  }
  return true;
}

void ModulateGrey(uint32_t* buf, int n, int32_t g, int32_t dg) {
#if KT_X86
  if (UseAvx2) return ModulateGreyAvx2(buf, n, g, dg);
#endif
  ModulateGreyScalar(buf, n, g, dg);
}

// The clipped target of one drawing call.
struct Target {
  uint32_t* Px;
  int Cl, Ct, Cr, Cb;  // right and bottom exclusive
  uint32_t* Row(int y) const { return Px + static_cast<ptrdiff_t>(y) * Canvas::Width; }
};

// One pattern of an image, in the copy the effect reads.
struct Source {
  const uint32_t* Base = nullptr;  // texel (0, 0) inside the padding
  int Stride = 0;
  int W = 0, H = 0;
  // Neighbourhood copy (see GetNeighbourhoods), asked for only when a filtered turned or quad
  // drawing needs it; at texel (0, 0) of the pattern once resolved.
  ImageHandle Handle = 0;
  bool Premul = false;
  size_t QuadOffset = 0;
  mutable const uint32_t* Quad = nullptr;
};

bool PickSource(ImageHandle image, int pattern, int fx, Source& src) {
  const ImageData* d = GetImage(image);
  if (d == nullptr || d->PatternCount <= 0 || d->PaddedStraight == nullptr) return false;
  if (d->PatternWidth <= 0 || d->PatternHeight <= 0 || d->PatternWidth > MaxPatternSide ||
      d->PatternHeight > MaxPatternSide)
    return false;
  pattern = std::clamp(pattern, 0, d->PatternCount - 1);
  const uint32_t* copy = UsesPremul(fx) ? d->PaddedPremul : d->PaddedStraight;
  src.Base = copy + static_cast<size_t>(pattern) * d->PaddedPatternSize + d->PaddedStride + 1;
  src.Stride = d->PaddedStride;
  src.W = d->PatternWidth;
  src.H = d->PatternHeight;
  src.Handle = image;
  src.Premul = UsesPremul(fx);
  src.QuadOffset = (static_cast<size_t>(pattern) * d->PaddedPatternSize + d->PaddedStride + 1) * 4;
  src.Quad = nullptr;
  return true;
}

// Modulation by Color: straight effects take its colour; the alpha-weighted ones read
// premultiplied texels, so the factors are premultiplied too, by the colour's alpha with flag 256.
Mod MakeMod(TColor32 color, int effect, int fx) {
  Mod m;
  const uint32_t f = UsesPremul(fx) && (effect & fxColorAlpha) ? (color >> 24) : 255u;
  if (UsesPremul(fx)) {
    m.M[0] = Mul255(Ch(color, 0), f);
    m.M[1] = Mul255(Ch(color, 8), f);
    m.M[2] = Mul255(Ch(color, 16), f);
    m.M[3] = f;
  } else {
    m.M[0] = Ch(color, 0);
    m.M[1] = Ch(color, 8);
    m.M[2] = Ch(color, 16);
  }
  m.Active = m.M[0] != 255 || m.M[1] != 255 || m.M[2] != 255 || m.M[3] != 255;
  return m;
}

// What a solid colour contributes: its colour, premultiplied where the effect weighs by alpha.
uint32_t SolidSource(TColor32 color, int fx) { return UsesPremul(fx) ? Premultiply(color) : color; }

// 16.16 coordinate for a texel position, kept within [0, Size] (NaN gives 0).
inline int32_t ToFixed(double t, int size) {
  double f = t * 65536.0 + 0.5;
  f = f > 0.5 ? f : 0.0;  // also NaN
  const double limit = static_cast<double>(size) * 65536.0;
  f = f < limit ? f : limit;
  return static_cast<int32_t>(f);
}

// 1 / (n - 1) for span lengths up to the surface width.
double StepScale[Canvas::Width + 1];
const bool StepScaleReady = [] {
  for (int n = 2; n <= Canvas::Width; ++n) StepScale[n] = 1.0 / (n - 1);
  return true;
}();

// Start and step of a span of N pixels whose end coordinates are A and B. Both ends are kept
// inside the texture, so every pixel between is too (give or take N/65536 of a texel, which
// the padding absorbs).
inline void SpanCoords(double a, double b, int n, int size, int32_t& start, int32_t& step) {
  const int32_t s = ToFixed(a, size), e = ToFixed(b, size);
  start = s;
  step = n > 1 ? static_cast<int32_t>(static_cast<double>(e - s) * StepScale[n]) : 0;
}

// Samples, modulates and blends one span of a textured drawing.
void TexSpan(uint32_t* dst, int n, const Source& src, int32_t u, int32_t v, int32_t du, int32_t dv,
             bool bilinear, const Mod& mod, int fx, bool shaded, int32_t g, int32_t dg) {
  uint32_t* buf = SpanBuf;
  bool fetched = false;
#if KT_X86
  if (UseAvx2 && bilinear) {
    if (!src.Quad) {
      const uint32_t* all = GetNeighbourhoods(src.Handle, src.Premul);
      src.Quad = all ? all + src.QuadOffset : nullptr;
    }
    if (src.Quad) {
      FetchBilinearAvx2(buf, n, src.Quad, src.Stride, u, v, du, dv);
      fetched = true;
    }
  }
#endif
  if (!fetched) {
    if (bilinear)
      FetchBilinearScalar(buf, n, src.Base, src.Stride, u, v, du, dv);
    else
      FetchNearestScalar(buf, n, src.Base, src.Stride, u, v, du, dv);
  }
  if (shaded) ModulateGrey(buf, n, g, dg);
  Combine(dst, buf, n, fx, &mod);
}

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  if (n % d < 0) --q;
  return q;
}

int64_t ClampCoord(int64_t v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }
int64_t ToSub(double v) {
  if (!(v == v)) return kCoordLimit;  // NaN: far away
  return ClampCoord(static_cast<int64_t>(std::llround(std::clamp(v * kSub, -4.0e9, 4.0e9))));
}

// Rows of a convex polygon (corners in 1/16 pixel, either winding) inside the clip. A pixel is
// covered when its centre is inside, or on a left or top edge, so polygons that share an edge
// neither overlap nor leave a gap. Emit(y, x0, x1) gets each non-empty span, both ends inclusive.
template <typename EmitFn>
void RasterConvex(const int64_t* xs, const int64_t* ys, int n, const Target& t, EmitFn&& emit) {
  int64_t area2 = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    area2 += xs[i] * ys[j] - xs[j] * ys[i];
  }
  if (area2 == 0) return;
  constexpr int64_t S = kSub, H = kSub / 2;
  int64_t ymin = ys[0], ymax = ys[0];
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, ys[i]);
    ymax = std::max(ymax, ys[i]);
  }
  const int64_t first = std::max<int64_t>(t.Ct, FloorDiv(ymin - H + S - 1, S));
  const int64_t last = std::min<int64_t>(t.Cb - 1, FloorDiv(ymax - H, S));
  if (first > last) return;

  // Left edges bound the span from below, right edges from above; a horizontal edge decides
  // whole rows (a top edge includes its row, a bottom edge does not).
  struct Edge {
    int64_t Q, R, D, Sq, Sr;  // bound = floor(N / D) with remainder, and the per-row step
  };
  struct Flat {
    int64_t Dx, Py;
  };
  Edge left[4], right[4];
  Flat flat[4];
  int nl = 0, nr = 0, nf = 0;
  const int64_t yc0 = first * S + H;
  for (int i = 0; i < n; ++i) {
    int a = i, b = (i + 1) % n;
    if (area2 < 0) std::swap(a, b);
    const int64_t px = xs[a], py = ys[a];
    const int64_t dx = xs[b] - px, dy = ys[b] - py;
    if (dy == 0) {
      flat[nf++] = {dx, py};
      continue;
    }
    Edge& e = dy < 0 ? left[nl++] : right[nr++];
    const int64_t ady = dy < 0 ? -dy : dy;
    const int64_t num = dy < 0 ? -dx * (yc0 - py) + ady * px - H * ady : dx * (yc0 - py) + dy * px - H * dy;
    const int64_t step = dy < 0 ? -dx * S : dx * S;
    e.D = S * ady;
    e.Q = FloorDiv(num, e.D);
    e.R = num - e.Q * e.D;
    e.Sq = FloorDiv(step, e.D);
    e.Sr = step - e.Sq * e.D;
  }
  auto advance = [](Edge& e) {
    e.Q += e.Sq;
    e.R += e.Sr;
    if (e.R >= e.D) {
      e.R -= e.D;
      ++e.Q;
    }
  };
  for (int64_t y = first; y <= last; ++y) {
    int64_t lo = t.Cl, hi = t.Cr - 1;
    for (int i = 0; i < nl; ++i) {
      lo = std::max(lo, left[i].Q + (left[i].R != 0));
      advance(left[i]);
    }
    for (int i = 0; i < nr; ++i) {
      hi = std::min(hi, right[i].Q + (right[i].R != 0) - 1);
      advance(right[i]);
    }
    for (int i = 0; i < nf; ++i) {
      const int64_t side = flat[i].Dx * (y * S + H - flat[i].Py);
      if (side < 0 || (side == 0 && flat[i].Dx < 0)) hi = lo - 1;
    }
    if (lo <= hi) emit(static_cast<int>(y), static_cast<int>(lo), static_cast<int>(hi));
  }
}

// Affine map from screen position to texture: value = A * x + B * y + C.
struct Affine {
  double A = 0, B = 0, C = 0;
  double At(double x, double y) const { return A * x + B * y + C; }
};

// The affine function through three corners (pixel units) with values Val; false if degenerate.
bool SolveAffine(const double* x, const double* y, const double* val, Affine& out) {
  const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (det == 0.0 || !std::isfinite(det)) return false;
  const double d1 = val[1] - val[0], d2 = val[2] - val[0];
  out.A = (d1 * (y[2] - y[0]) - d2 * (y[1] - y[0])) / det;
  out.B = (d2 * (x[1] - x[0]) - d1 * (x[2] - x[0])) / det;
  out.C = val[0] - out.A * x[0] - out.B * y[0];
  return true;
}

void TexturedPolygon(const Target& t, const Source& src, const int64_t* xs, const int64_t* ys,
                     int n, const Affine& mu, const Affine& mv, const Affine* grey, bool bilinear,
                     const Mod& mod, int fx) {
  RasterConvex(xs, ys, n, t, [&](int y, int x0, int x1) {
    const int count = x1 - x0 + 1;
    const double yc = y + 0.5, xa = x0 + 0.5, xb = x1 + 0.5;
    int32_t u, du, v, dv, g = 0, dg = 0;
    SpanCoords(mu.At(xa, yc), mu.At(xb, yc), count, src.W, u, du);
    SpanCoords(mv.At(xa, yc), mv.At(xb, yc), count, src.H, v, dv);
    if (grey) SpanCoords(grey->At(xa, yc), grey->At(xb, yc), count, 255, g, dg);
    TexSpan(t.Row(y) + x0, count, src, u, v, du, dv, bilinear, mod, fx, grey != nullptr, g, dg);
  });
}

}  // namespace

bool CanvasSimdAvailable() { return HasAvx2; }
void SetCanvasSimd(bool on) { UseAvx2 = on && HasAvx2; }

Canvas::Canvas() {
  std::fill(pixels_, pixels_ + Width * Height, kAlpha);
}

void Canvas::Present() {
  if (present_) present_(*this, presentUser_);
}

namespace {
#if KT_X86
KT_AVX2 void FillAvx2(uint32_t* d, int n, uint32_t value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
  if (i < n) _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), TailMask(n - i), v);
}
#endif

void Fill(uint32_t* d, int n, uint32_t value) {
#if KT_X86
  if (UseAvx2) return FillAvx2(d, n, value);
#endif
  std::fill(d, d + n, value);
}
}  // namespace

void Canvas::Clear(TColor32 color) {
  const int n = clipRight_ - clipLeft_;
  if (n <= 0) return;
  if (n == Width) {
    Fill(pixels_ + clipTop_ * Width, (clipBottom_ - clipTop_) * Width, color | kAlpha);
    return;
  }
  for (int y = clipTop_; y < clipBottom_; ++y) Fill(pixels_ + y * Width + clipLeft_, n, color | kAlpha);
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
  for (int64_t y = y0; y < y1; ++y) Combine(pixels_ + y * Width + x0, SolidBuf, n, fx);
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

void Canvas::WuLine(int x1, int y1, int x2, int y2, TColor32 color) {
  const uint32_t ca = color >> 24;
  if (ca == 0) return;
  constexpr int64_t lim = int64_t{1} << 28;
  int64_t ax = std::clamp<int64_t>(x1, -lim, lim), ay = std::clamp<int64_t>(y1, -lim, lim);
  int64_t bx = std::clamp<int64_t>(x2, -lim, lim), by = std::clamp<int64_t>(y2, -lim, lim);
  auto plot = [&](int64_t x, int64_t y, uint32_t coverage) {
    if (coverage == 0 || x < clipLeft_ || x >= clipRight_ || y < clipTop_ || y >= clipBottom_) return;
    const uint32_t a = Mul255(ca, coverage);
    uint32_t& d = pixels_[y * Width + x];
    d = BlendPixel(d, Premultiply((color & 0xFFFFFFu) | a << 24), fxBlend);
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
  for (int64_t m = std::max(ax, lo); m <= std::min(bx, hi); ++m) {
    const int64_t num = (m - ax) * dn;
    const int64_t q = FloorDiv(num, dm), rem = num - q * dm;
    // Coverage of the second pixel is the fractional distance of the ideal line from the first.
    const uint32_t f = static_cast<uint32_t>((rem * 510 + dm) / (2 * dm));
    const int64_t k = ay + q;
    if (xMajor) {
      plot(m, k, 255 - f);
      plot(m, k + 1, f);
    } else {
      plot(k, m, 255 - f);
      plot(k + 1, m, f);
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
  const Target t{pixels_, clipLeft_, clipTop_, clipRight_, clipBottom_};
  const int64_t qx[4] = {ClampCoord(int64_t{x1} * kSub), ClampCoord(int64_t{x2} * kSub),
                         ClampCoord(int64_t{x3} * kSub), ClampCoord(int64_t{x4} * kSub)};
  const int64_t qy[4] = {ClampCoord(int64_t{y1} * kSub), ClampCoord(int64_t{y2} * kSub),
                         ClampCoord(int64_t{y3} * kSub), ClampCoord(int64_t{y4} * kSub)};
  auto emit = [&](int y, int a, int b) { Combine(t.Row(y) + a, SolidBuf, b - a + 1, fx); };
  const int64_t ax[3] = {qx[0], qx[1], qx[2]}, ay[3] = {qy[0], qy[1], qy[2]};
  const int64_t bx[3] = {qx[0], qx[2], qx[3]}, by[3] = {qy[0], qy[2], qy[3]};
  RasterConvex(ax, ay, 3, t, emit);
  RasterConvex(bx, by, 3, t, emit);
}

namespace {

// Both triangles of a textured quadrilateral: (1, 2, 3) and (1, 3, 4).
void QuadTriangles(const Target& t, const Source& src, const int* xs, const int* ys,
                   const uint8_t* greys, bool bilinear, const Mod& mod, int fx) {
  const double w = src.W, h = src.H;
  const double cu[4] = {0, w, w, 0}, cv[4] = {0, 0, h, h};
  static constexpr int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& k : tri) {
    int64_t qx[3], qy[3];
    double px[3], py[3], u[3], v[3], g[3];
    for (int i = 0; i < 3; ++i) {
      qx[i] = ClampCoord(int64_t{xs[k[i]]} * kSub);
      qy[i] = ClampCoord(int64_t{ys[k[i]]} * kSub);
      px[i] = static_cast<double>(qx[i]) / kSub;
      py[i] = static_cast<double>(qy[i]) / kSub;
      u[i] = cu[k[i]];
      v[i] = cv[k[i]];
      g[i] = greys ? greys[k[i]] : 255.0;
    }
    Affine mu, mv, mg;
    if (!SolveAffine(px, py, u, mu) || !SolveAffine(px, py, v, mv)) continue;
    if (greys) SolveAffine(px, py, g, mg);
    TexturedPolygon(t, src, qx, qy, 3, mu, mv, greys ? &mg : nullptr, bilinear, mod, fx);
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
  QuadTriangles(t, src, xs, ys, nullptr, filtering_, Mod{}, fx);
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
  QuadTriangles(t, src, xs, ys, greys, filtering_, Mod{}, fx);
}

namespace {

// A pattern stretched over W x H pixels with its top-left corner at X, Y.
void DrawRectImpl(const Target& t, const Source& src, int64_t x, int64_t y, int64_t w, int64_t h,
                  bool mirror, bool flip, bool bilinear, const Mod& mod, int fx) {
  if (w <= 0 || h <= 0) return;
  const int64_t x0 = std::max<int64_t>(x, t.Cl), x1 = std::min<int64_t>(x + w, t.Cr);
  const int64_t y0 = std::max<int64_t>(y, t.Ct), y1 = std::min<int64_t>(y + h, t.Cb);
  if (x0 >= x1 || y0 >= y1) return;
  const int n = static_cast<int>(x1 - x0);
  if (w == src.W && h == src.H) {
    // Natural size: an exact copy of the texels, whatever the filtering.
    const int sx = static_cast<int>(x0 - x);
    for (int64_t py = y0; py < y1; ++py) {
      int sy = static_cast<int>(py - y);
      if (flip) sy = src.H - 1 - sy;
      const uint32_t* row = src.Base + static_cast<ptrdiff_t>(sy) * src.Stride;
      uint32_t* dst = t.Row(static_cast<int>(py)) + x0;
      if (mirror) {
        FetchNearestScalar(SpanBuf, n, row, src.Stride, (src.W - sx - 1) << 16, 0, -65536, 0);
        Combine(dst, SpanBuf, n, fx, &mod);
      } else {
        Combine(dst, row + sx, n, fx, &mod);
      }
    }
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
    for (int64_t py = y0; py < y1; ++py) {
      double vv = (py - y + 0.5) * kv;
      if (flip) vv = src.H - vv;
      const int32_t v = ToFixed(vv, src.H) - 0x8000;
      const uint32_t* r0 = src.Base + static_cast<ptrdiff_t>(v >> 16) * src.Stride + Columns.First;
      BlendRows(VerticalBuf, r0, r0 + src.Stride, Columns.Count, (static_cast<uint32_t>(v) >> 10) & 63);
      BlendColumns(SpanBuf, VerticalBuf, Columns, n);
      Combine(t.Row(static_cast<int>(py)) + x0, SpanBuf, n, fx, &mod);
    }
    return;
  }
  for (int64_t py = y0; py < y1; ++py) {
    double vv = (py - y + 0.5) * kv;
    if (flip) vv = src.H - vv;
    const int32_t v = ToFixed(vv, src.H);
    TexSpan(t.Row(static_cast<int>(py)) + x0, n, src, u, v, du, 0, bilinear, mod, fx, false, 0, 0);
  }
}

}  // namespace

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
                                    int pattern, int effect) {
  const int fx = BaseEffect(effect);
  Source src;
  if (scale <= 0 || !PickSource(image, pattern, fx, src)) return;
  // Scaled size = round(size * scale / 256), halves to even.
  const int64_t w = static_cast<int64_t>(std::nearbyint(static_cast<double>(src.W) * scale / 256.0));
  const int64_t h = static_cast<int64_t>(std::nearbyint(static_cast<double>(src.H) * scale / 256.0));
  const Target t{pixels_, clipLeft_, clipTop_, clipRight_, clipBottom_};
  DrawRectImpl(t, src, x, y, w, h, (effect & fxMirror) != 0, (effect & fxFlip) != 0, filtering_,
               MakeMod(color, effect, fx), fx);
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
  TexturedPolygon(t, src, qx, qy, 4, mu, mv, nullptr, filtering_, MakeMod(color, effect, fx),
                  fx);
}
