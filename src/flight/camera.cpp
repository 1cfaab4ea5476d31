// The flight's camera: its start at the craft, its per-tick step after the craft's motion, the zoom choice.
#include "flight/camera.h"

#include <cmath>
#include <cstring>

#include "flight/craft.h"
#include "level/level.h"
#include "level/view.h"
#include "shell/helpers.h"

namespace {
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

}  // namespace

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

