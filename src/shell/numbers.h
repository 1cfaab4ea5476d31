// Rounding and truncation as the game counts: halves to the even neighbour, saturating, NaN-safe.
#pragma once
#include <cstdint>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// Round half to even, as every screen coordinate conversion does; NaN gives 0 and values beyond
// the 32-bit range saturate.
int32_t RoundEven(double v);

// Round half to even of a float, as RoundEven does, but inline and without the library call.
inline int32_t RoundFloat(float v) {
#if defined(__SSE2__)
  // The hardware conversion rounds half to even; what it cannot hold (NaN, beyond the 32-bit
  // range) comes back as INT32_MIN and goes the slow way.
  const int32_t r = _mm_cvt_ss2si(_mm_set_ss(v));
  return r != INT32_MIN ? r : RoundEven(v);
#else
  // Adding and removing 1.5 x 2^23 leaves the float rounded to an integer, halves to even.
  if (v > -4194304.0f && v < 4194304.0f)
    return static_cast<int32_t>((v + 12582912.0f) - 12582912.0f);
  return RoundEven(v);
#endif
}

// Int(v): truncation toward zero, saturating at the 64-bit range; NaN gives 0. World positions
// can hold anything a map file or a runaway craft puts there.
int64_t TruncSat(double v);
// The same for a float, inline.
inline int64_t TruncFloat(float v) {
#if defined(__SSE2__)
  const int32_t t = _mm_cvtt_ss2si(_mm_set_ss(v));  // INT32_MIN for what it cannot hold
  return t != INT32_MIN ? t : TruncSat(v);
#else
  return v > -1e9f && v < 1e9f ? static_cast<int64_t>(v) : TruncSat(v);
#endif
}

// A 64-bit value saturated into the 32-bit range.
inline int32_t Clamp32(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}
