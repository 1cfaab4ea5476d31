// Touchdown, landing rewards, take-off, the crash with its explosion and debris, and the restart.
#include "flight/landing.h"

#include <algorithm>
#include <cstring>

#include "flight/craft.h"
#include "flight/ground.h"
#include "flight/values.h"
#include "level/level.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/helpers.h"

bool Exploding;
TExplosion Explosion;
TDebris Debris[16];

float LandingSpeedLimit() { return 0.5f + 0.05f * static_cast<float>(Craft.ShockAbsorbers); }

int LandingPlaceUnder(float craftX) {
  // The craft's centre must lie strictly between 15 pixels inside both ends of a 64-pixel flat;
  // when places overlap the highest matching index wins.
  int place = -1;
  const double x = craftX;
  for (int j = 0; j <= 4; ++j) {
    const double c = CurrentLevel.PlaceIndex[j];
    if (32.0 * c - 64.0 < x - 15.0 && 32.0 * c > x + 15.0) place = j;
  }
  return place;
}

void Touchdown() {
  const int place = LandingPlaceUnder(Craft.X);
  const int over = place >= 0 ? 1 : 0;
  if (place >= 0) Craft.TouchedPlace = place;
  const bool gentle = LandingSpeedLimit() > Craft.Speed;
  const bool upright = Craft.Angle > 50 && Craft.Angle < 80;
  if (gentle && upright && over > 0) {
    Land();
  } else {
    Crash();
  }
}

void Land() {
  if (Craft.Landed) return;
  FlightState = flightLanded;
  // A place number from a damaged save game names no place: it pays nothing and is not marked.
  const int32_t place = Craft.TouchedPlace;
  const bool known = place >= 0 && place <= 4;
  if (known && !Craft.PlaceUsed[place]) {
    switch (CurrentLevel.PlaceKind[place]) {
      case 0: Craft.Fuel += 500.0f; break;
      case 1: Craft.Fuel += 1000.0f; break;
      case 2: Craft.Fuel += 2500.0f; break;
      case 3: Craft.Fuel += 5000.0f; break;
      case 4:
        FlightState = flightComplete;
        TickCount = 0;
        InputArmed = false;
        // The engine key still held from the touchdown must not close the message at once.
        InputLatchHeld();
        break;
      default: break;
    }
    FlightEarnings += 500;
  }
  GravityAccel = 0.0f;
  WindAccel = 0.0f;
  Craft.SpeedX = 0.0f;
  Craft.SpeedY = 0.0f;
  // The craft sits on the flat.
  const int ground = std::min(ClampPointIndex(RoundEven(Craft.X / 32.0f)),
                              UsablePointCount(CurrentLevel) - 1);
  Craft.Y = static_cast<float>(CurrentLevel.Points[ground].Y) - 15.0f;
  Craft.Angle = 64;
  const CraftDir d = CraftDirection(64);
  Craft.DirX = d.X;
  Craft.DirY = d.Y;
  if (known) Craft.PlaceUsed[place] = 1;
  Craft.Landed = 1;
}

void TakeOff() {
  FlightState = flightFlying;
  GravityAccel = CurrentLevel.Gravity / 4.0f;
  WindAccel = CurrentLevel.Wind / 100.0f;
  Craft.Y -= CurrentLevel.Gravity;  // a fraction of a pixel off the flat
  Craft.Landed = 0;
}

void Crash() {
  FlightState = flightDestroyed;
  GravityAccel = 0.0f;
  Explosion.X = Craft.X;
  Explosion.Y = Craft.Y;
  // Debris flies on roughly along the craft's motion, scattered, with an upward kick.
  for (TDebris& d : Debris) {
    d.X = Explosion.X - Craft.SpeedX;
    d.Y = Explosion.Y - Craft.SpeedY;
    const float r1 = RandomReal();
    const float r2 = RandomReal();
    d.SpeedX = (r1 - 0.3f) * Craft.SpeedX * 1.9f + (r2 - 0.5f) * 2.0f;
    const float r3 = RandomReal();
    const float r4 = RandomReal();
    d.SpeedY = (r3 - 0.3f) * Craft.SpeedY * 1.9f - r4 * 2.0f;
    d.Pattern = static_cast<uint8_t>(Random(16));
    d.Angle = static_cast<uint8_t>(Random(255));
    d.Alive = true;
  }
  Explosion.Scale = 256;
  Explosion.Angle = 64;
  Explosion.Frame = 0;
  Explosion.Visible = true;
  // The craft is parked far above the play area until the restart.
  Craft.SpeedX = 0.0f;
  Craft.SpeedY = 0.0f;
  Craft.X = 500.0f;
  Craft.Y -= 500.0f;
  Exploding = true;
}

void UpdateDebris() {
  const int n = UsablePointCount(CurrentLevel);
  for (TDebris& d : Debris) {
    if (!d.Alive) continue;
    d.SpeedY += CurrentLevel.Gravity;  // the level's full gravity
    d.X += d.SpeedX;
    d.Y += d.SpeedY;
    d.Angle += 3;
    const int32_t g = GroundYIn(d.X, n);
    // A piece below the ground bounces back and loses speed.
    if (d.Y + d.SpeedY > static_cast<float>(g) + 1.0f) {
      d.SpeedY *= -0.3f;
      d.SpeedX *= -0.3f;
    }
  }
}

bool UpdateExplosion() {
  if (TickCount % 5 != 0) return false;
  Explosion.Frame += 1;
  if (Explosion.Frame <= 15) return false;
  Explosion.Visible = false;
  Exploding = false;
  return true;
}

void ResetLanding() {
  Exploding = false;
  Explosion = TExplosion{};
  std::memset(Debris, 0, sizeof Debris);
}
