// The ground under a world x, as the contact test, the particles and the debris read it.
#pragma once
#include <cstdint>
#include "level/level.h"
#include "shell/numbers.h"

// The terrain segment i (points i and i + 1) under world x: Round(Int(x / 32)), clamped to the
// points in use so that i + 1 is always one of them.
int GroundSegment(float x);
// Ground height under world x; indices are clamped into the terrain arrays.
int32_t GroundY(float x);
// The same for a level with PointsInUse points (2..320), inline for the per-particle loops.
inline int GroundSegmentIn(float x, int pointsInUse) {
  const int64_t i = TruncFloat(x / 32.0f);
  return i < 0 ? 0 : i > pointsInUse - 2 ? pointsInUse - 2 : static_cast<int>(i);
}
inline int32_t GroundYIn(float x, int pointsInUse) {
  const TLevelPoint* p = CurrentLevel.Points + GroundSegmentIn(x, pointsInUse);
  const float s = static_cast<float>(static_cast<int64_t>(p[1].Y) - p[0].Y) / 32.0f;
  const float b = static_cast<float>(p[0].Y) - static_cast<float>(p[0].X) * s;
  return RoundFloat(s * x + b);
}
