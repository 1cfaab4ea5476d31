// The flight tick: controls, thrust, rotation, gravity, wind, fuel, heat, warnings, contact and crash.
#pragma once
#include <cstdint>
#include "level/level.h"
#include "level/view.h"
#include "platform/types.h"

extern TColor32 FuelColor;
extern TColor32 HeatColor;
extern TColor32 SpeedColor;
extern uint8_t SkyShade[3];  // red, green, blue
extern bool SunVisible;
extern uint32_t CoolerEmitCount;
extern int32_t ArrowFrame;
extern int32_t ThrustSteps;

constexpr TColor32 kHudGreen = 0x0000FF00;
constexpr TColor32 kHudYellow = 0x0000FFFF;
constexpr TColor32 kHudRed = 0x000000FF;

void FlightTick();
// Sets the heat warning colour a new flight starts with: the colour the heat would have on its
// way up, so the value is readable from the first frame.
void StartHeatWarning();
void FlightControls();
void ThrustStep(int count, int sign);
void Rotate(int arg);
bool ContactTest();
// Ground height under world x; indices are clamped into the terrain arrays.
int32_t GroundY(float x);
// The terrain segment i (points i and i + 1) under world x: Round(Int(x / 32)), clamped to the
// points in use so that i + 1 is always one of them.
int GroundSegment(float x);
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
// Emitters fire on ticks where TickCount mod this is 0: 11 - Particles, kept within 1..10.
int ParticleDivisor();
// Highest safe touchdown speed (exclusive): 0.5 + 0.05 per shock absorber.
float LandingSpeedLimit();

// Landing, crash and the explosion.
struct TExplosion {
  float X, Y;
  bool Visible;
  uint32_t Frame;
  int32_t Scale;
  uint8_t Angle;
};
struct TDebris {
  float X, Y, SpeedX, SpeedY;
  uint8_t Angle;
  uint8_t Pattern;
  bool Alive;
};
extern bool Exploding;
extern TExplosion Explosion;
extern TDebris Debris[16];

// The landing place (0..4) whose flat the craft's centre at CraftX lies over, as touchdown
// judges it (the highest index when places overlap), or -1.
int LandingPlaceUnder(float craftX);
void Touchdown();
void Land();
void TakeOff();
void Crash();
void UpdateDebris();
void UpdateExplosion();  // restarts the flight when the explosion ends
