// The view: world to screen mappings and the terrain ranges of the main view and the minimap.
#include "level/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "level/level.h"

float CameraX, CameraY;
float BackgroundX, BackgroundY;
float SunShiftX, SunShiftY;
bool ZoomActive;

int32_t ToScreenX(float x) { return RoundFloat(x - CameraX); }
int32_t ToScreenY(float y) { return RoundFloat(y - CameraY); }
int32_t ZoomX(float x) { return RoundFloat((x - (CameraX + 128.0f)) * 2.0f); }
int32_t ZoomY(float y) { return RoundFloat((y - CameraY) * 2.0f); }
int32_t ViewX(float x, bool zoom) { return zoom ? ZoomX(x) : ToScreenX(x); }
int32_t ViewY(float y, bool zoom) { return zoom ? ZoomY(y) : ToScreenY(y); }
// The plain screen coordinate is rounded first, then scaled 1:12 onto the minimap's origin.
int32_t MapX(float x) { return RoundEven(ToScreenX(x) / 4.0 / 3.0 + 384.0); }
int32_t MapY(float y) { return RoundEven(ToScreenY(y) / 4.0 / 3.0 + 32.0); }

namespace {
// Int(CameraX / 32): the segment at the left screen edge.
int64_t CameraSegment() { return TruncSat(CameraX / 32.0f); }

int ClampRange(int64_t v, int64_t lo, int64_t hi) {
  return static_cast<int>(std::clamp(v, lo, hi));
}
}  // namespace

void ViewPointRange(int& first, int& last) {
  const int64_t n = UsablePointCount(CurrentLevel);
  const int64_t seg = CameraSegment();
  first = ClampRange(seg, 0, kMaxPoints);
  last = ClampRange(std::min<int64_t>(n - 1, std::min<int64_t>(seg, INT32_MAX) + 1 + 15), -1,
                    kMaxPoints - 1);
}

void MapPointRange(int& first, int& last) {
  const int64_t n = UsablePointCount(CurrentLevel);
  const int64_t seg = CameraSegment();
  first = ClampRange(seg, 0, kMaxPoints);
  last = ClampRange(std::min<int64_t>(n - 1, std::min<int64_t>(seg, INT32_MAX) + 32 + 16), -1,
                    kMaxPoints - 1);
}

void SegmentRange(int& first, int& last) {
  const int count = UsablePointCount(CurrentLevel);
  first = std::max(first, 0);
  last = std::min(last, count - 2);  // a segment needs its right-hand point
}

float PlaceCentreX(int32_t c) { return 32.0f * static_cast<float>(c) - 32.0f; }
float PlaceCentreY(int32_t c) {
  return static_cast<float>(CurrentLevel.Points[ClampPointIndex(c)].Y);
}

void ResetView() {
  CameraX = CameraY = 0.0f;
  BackgroundX = BackgroundY = 0.0f;
  SunShiftX = SunShiftY = 0.0f;
  ZoomActive = false;
}
