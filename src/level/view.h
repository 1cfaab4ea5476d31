// The camera: world to screen, the zoomed view, the minimap and the parallax offsets.
#pragma once
#include <cstdint>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

int32_t RoundEven(double v);  // shell/shell.h

extern float CameraX, CameraY;
extern float BackgroundX, BackgroundY;
extern float SunShiftX, SunShiftY;
extern bool ZoomActive;

int32_t ToScreenX(float x);
int32_t ToScreenY(float y);
int32_t ZoomX(float x);
int32_t ZoomY(float y);
int32_t MapX(float x);
int32_t MapY(float y);

// Terrain index ranges of the main view and the minimap (inclusive).
void ViewPointRange(int& first, int& last);
void MapPointRange(int& first, int& last);

void CameraStart();  // flight start, after the craft is placed
void CameraStep();   // per flight tick, after the motion step
// The camera step leaving the stars where they are: their drift is returned instead, for the
// flight to apply in its own pass over the star field.
void CameraStep(float& starDriftX, float& starDriftY);
void ZoomDecision(); // per flight tick when the Zoom option is on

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
// Centre of landing place c: (32 x c - 32, Y of point c), the point index clamped.
float PlaceCentreX(int32_t c);
float PlaceCentreY(int32_t c);
