// Touchdown, landing rewards, take-off, the crash with its explosion and debris.
#pragma once
#include <cstdint>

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

// Highest safe touchdown speed (exclusive): 0.5 + 0.05 per shock absorber.
float LandingSpeedLimit();
// The landing place (0..4) whose flat the craft's centre at CraftX lies over, as touchdown
// judges it (the highest index when places overlap), or -1.
int LandingPlaceUnder(float craftX);
// Contact with the ground: a landing when slow, upright and over a place, otherwise a crash.
void Touchdown();
void Land();
void TakeOff();
void Crash();
void UpdateDebris();
// Advances the explosion; true on the tick it ends (the flight then starts again).
bool UpdateExplosion();
void ResetLanding();
