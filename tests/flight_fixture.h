// The flat test landscape the flight tests fly over.
#pragma once
#include <cstring>

#include "level/level.h"

namespace testsupport {

// CurrentLevel as a flat landscape at y 300 (points 32 px apart) with its five places at points
// 10, 30, 50, 70 and 90, no gravity or wind, 1000 kg of fuel, the start at (400, 100).
inline void FlatLevel() {
  TLevel& L = CurrentLevel;
  std::memset(&L, 0, sizeof L);
  L.PointCount = 100;
  for (int i = 0; i < kMaxPoints; ++i) L.Points[i] = TLevelPoint{32 * i, 300};
  const int32_t places[5] = {10, 30, 50, 70, 90};
  for (int k = 0; k < 5; ++k) L.PlaceIndex[k] = places[k];
  L.StartX = 400.0f;
  L.StartY = 100.0f;
  L.StartFuel = 1000.0f;
  L.Temperature = 100;
  L.BackgroundSpeed = 0.5f;
}

}  // namespace testsupport
