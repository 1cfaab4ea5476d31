// The camera: world to screen mappings, the flight start and per-tick camera step, the zoom choice.
#include "level/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "flight/craft.h"
#include "level/level.h"
#include "shell/registry.h"
#include "shell/shell.h"

float CameraX, CameraY;
float BackgroundX, BackgroundY;
float SunShiftX, SunShiftY;
bool ZoomActive;

int64_t TruncSat(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(v);
}

int32_t ToScreenX(float x) { return RoundFloat(x - CameraX); }
int32_t ToScreenY(float y) { return RoundFloat(y - CameraY); }
int32_t ZoomX(float x) { return RoundFloat((x - (CameraX + 128.0f)) * 2.0f); }
int32_t ZoomY(float y) { return RoundFloat((y - CameraY) * 2.0f); }
// The plain screen coordinate is rounded first, then scaled 1:12 onto the minimap's origin.
int32_t MapX(float x) { return RoundEven(ToScreenX(x) / 4.0 / 3.0 + 384.0); }
int32_t MapY(float y) { return RoundEven(ToScreenY(y) / 4.0 / 3.0 + 32.0); }

namespace {
// Int(CameraX / 32): the segment at the left screen edge.
int64_t CameraSegment() { return TruncSat(CameraX / 32.0f); }

// Moves every star by (dx, dy), two stars at a time (adding 0 leaves a coordinate as it was).
void DriftStars(float dx, float dy) {
  typedef float Lanes __attribute__((vector_size(16)));
  static_assert(sizeof(StarFieldReal) == 512 * sizeof(float));
  const Lanes step = {dx, dy, dx, dy};
  auto* reals = reinterpret_cast<unsigned char*>(StarFieldReal);
  for (int k = 0; k < 128; ++k) {
    Lanes v;
    std::memcpy(&v, reals + 16 * k, 16);
    v += step;
    std::memcpy(reals + 16 * k, &v, 16);
  }
}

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

float PlaceCentreX(int32_t c) { return 32.0f * static_cast<float>(c) - 32.0f; }
float PlaceCentreY(int32_t c) {
  return static_cast<float>(CurrentLevel.Points[ClampPointIndex(c)].Y);
}

void CameraStart() {
  CameraX = Craft.X - 255.0f;
  if (CameraX < 0.0f) CameraX = 0.0f;
  CameraY = Craft.Y - 64.0f;
  BackgroundX = CameraX * CurrentLevel.BackgroundSpeed;
  BackgroundY = CameraY * CurrentLevel.BackgroundSpeed;
  SunShiftX = 0.1f * CameraX;
  SunShiftY = 0.1f * CameraY;
}

void CameraStep(float& starDriftX, float& starDriftY) {
  starDriftX = 0.0f;
  starDriftY = 0.0f;
  const float n = static_cast<float>(UsablePointCount(CurrentLevel));
  // The camera follows the craft's motion, not its position: inside the scrolling band the craft
  // keeps its screen position, near the level's ends and low down it moves across the screen.
  if (Craft.X > 255.0f && Craft.X < 32.0f * n - 352.0f) {
    starDriftX = -0.1f * Craft.SpeedX;
    SunShiftX += 0.1f * Craft.SpeedX;
    CameraX += Craft.SpeedX;
    if (CameraX < 0.0f) CameraX = 0.0f;
    BackgroundX += Craft.SpeedX * CurrentLevel.BackgroundSpeed;
    if (BackgroundX > 192.0f) BackgroundX -= 192.0f;
    if (BackgroundX < -192.0f) BackgroundX += 192.0f;
  }
  if (Craft.Y < 60.0f) {
    starDriftY = -0.1f * Craft.SpeedY;
    SunShiftY += 0.1f * Craft.SpeedY;
    CameraY += Craft.SpeedY;
    if (CameraY > -1.0f) CameraY = -1.0f;
    BackgroundY += Craft.SpeedY * CurrentLevel.BackgroundSpeed;
  }
}

void CameraStep() {
  float dx = 0.0f, dy = 0.0f;
  CameraStep(dx, dy);
  if (dx != 0.0f || dy != 0.0f) DriftStars(dx, dy);
}

void ZoomDecision() {
  bool near = false;
  for (int32_t c : CurrentLevel.PlaceIndex) {
    const float dx = PlaceCentreX(c) - Craft.X;
    const float dy = PlaceCentreY(c) - Craft.Y;
    if (std::sqrt(dx * dx + dy * dy) < 128.0f) near = true;
  }
  ZoomActive = near;
}

namespace {
Registration reg([] {
  RegisterReset([] {
    CameraX = CameraY = 0.0f;
    BackgroundX = BackgroundY = 0.0f;
    SunShiftX = SunShiftY = 0.0f;
    ZoomActive = false;
  });
});
}  // namespace
