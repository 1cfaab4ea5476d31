// Touchdown limits, landing rewards, take-off, the crash with its explosion, debris and restart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/camera.h"
#include "flight/ground.h"
#include "flight/landing.h"
#include "flight/warnings.h"
#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "flight_fixture.h"

namespace {

class FlightLanding : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    RandomSeed(7);
    // Some gravity, and the five places of kinds 0..4.
    testsupport::FlatLevel();
    CurrentLevel.Gravity = 0.01f;
    for (int k = 0; k < 5; ++k) CurrentLevel.PlaceKind[k] = static_cast<uint8_t>(k);
    QuickGame = true;
    Options.Particles = 10;
    Craft.ShockAbsorbers = 4;
    Craft.CoolingAggregates = 4;
    StartFlight();
  }
  // The craft upright and slow above place j's centre, ready for a touchdown.
  void OverPlace(int j) {
    Craft.X = 32.0f * CurrentLevel.PlaceIndex[j] - 32.0f;
    Craft.Y = 286.0f;
    Craft.Angle = 64;
    Craft.Speed = 0.1f;
  }
};

TEST_F(FlightLanding, SpeedLimitIsStrict) {
  const float limit = 0.5f + 0.05f * 4;
  struct Case {
    float speed;
    int32_t state;
  };
  for (const Case& c : {Case{limit, 0}, Case{std::nextafter(limit, 0.0f), 2}, Case{2.0f, 0}}) {
    SetUp();
    OverPlace(0);
    Craft.Speed = c.speed;
    Touchdown();
    EXPECT_EQ(FlightState, c.state) << "speed " << c.speed;
    EXPECT_EQ(Exploding, c.state == 0);
  }
}

TEST_F(FlightLanding, AngleMustLieBetween51And79) {
  struct Case {
    uint8_t angle;
    int32_t state;
  };
  for (const Case& c : {Case{50, 0}, Case{51, 2}, Case{64, 2}, Case{79, 2}, Case{80, 0}, Case{192, 0}}) {
    SetUp();
    OverPlace(1);
    Craft.Angle = c.angle;
    Touchdown();
    EXPECT_EQ(FlightState, c.state) << "angle " << int(c.angle);
  }
}

TEST_F(FlightLanding, CentreMustBeStrictlyFifteenPixelsInsideTheFlat) {
  // Place 0 at point 10: its flat spans x 256..320.
  struct Case {
    float x;
    int32_t state;
  };
  for (const Case& c : {Case{271.0f, 0}, Case{271.5f, 2}, Case{304.5f, 2}, Case{305.0f, 0},
                        Case{200.0f, 0}}) {
    SetUp();
    OverPlace(0);
    Craft.X = c.x;
    Touchdown();
    EXPECT_EQ(FlightState, c.state) << "x " << c.x;
    if (c.state == 2) {
      EXPECT_EQ(Craft.TouchedPlace, 0);
    }
  }
}

TEST_F(FlightLanding, OverlappingPlacesCountTheHighestIndex) {
  CurrentLevel.PlaceIndex[3] = 10;
  OverPlace(0);
  Touchdown();
  EXPECT_EQ(Craft.TouchedPlace, 3);
  EXPECT_EQ(Craft.Fuel, 1000.0f + 5000.0f);
}

TEST_F(FlightLanding, LandingSitsTheCraftOnTheFlatAndStopsIt) {
  OverPlace(2);
  Craft.Y = 287.3f;
  Craft.SpeedX = 0.2f;
  Craft.SpeedY = 0.3f;
  Craft.Angle = 60;
  Touchdown();
  EXPECT_EQ(FlightState, 2);
  EXPECT_TRUE(Craft.Landed);
  EXPECT_EQ(Craft.Y, 285.0f);
  EXPECT_EQ(Craft.Angle, 64);
  EXPECT_FLOAT_EQ(Craft.DirY, -1.0f);
  EXPECT_EQ(Craft.SpeedX, 0.0f);
  EXPECT_EQ(Craft.SpeedY, 0.0f);
  EXPECT_EQ(GravityAccel, 0.0f);
  EXPECT_EQ(WindAccel, 0.0f);
  // Resting exactly on the flat, the contact test stays quiet.
  EXPECT_FALSE(ContactTest());
}

TEST_F(FlightLanding, EachKindPaysOncePerFlightAndEarns500) {
  struct Case {
    uint8_t kind;
    float bonus;
  };
  for (const Case& c : {Case{0, 500}, Case{1, 1000}, Case{2, 2500}, Case{3, 5000}, Case{255, 0},
                        Case{7, 0}}) {
    SetUp();
    CurrentLevel.PlaceKind[1] = c.kind;
    OverPlace(1);
    Touchdown();
    EXPECT_EQ(Craft.Fuel, 1000.0f + c.bonus) << "kind " << int(c.kind);
    EXPECT_EQ(FlightEarnings, 500);
    EXPECT_TRUE(Craft.PlaceUsed[1]);
    // Take off and land on the same place again: nothing more.
    TakeOff();
    OverPlace(1);
    Touchdown();
    EXPECT_EQ(FlightState, 2);
    EXPECT_EQ(Craft.Fuel, 1000.0f + c.bonus);
    EXPECT_EQ(FlightEarnings, 500);
  }
  // A second place earns again.
  TakeOff();
  OverPlace(3);
  Touchdown();
  EXPECT_EQ(FlightEarnings, 1000);
}

TEST_F(FlightLanding, KindFourCompletesTheLevelOnlyOnce) {
  TickCount = 90;
  InputArmed = true;
  OverPlace(4);
  Touchdown();
  EXPECT_EQ(FlightState, 20);
  EXPECT_EQ(TickCount, 0);
  EXPECT_FALSE(InputArmed);
  EXPECT_EQ(FlightEarnings, 500);
  TakeOff();
  EXPECT_EQ(FlightState, 1);
  OverPlace(4);
  Touchdown();
  EXPECT_EQ(FlightState, 2);
  EXPECT_EQ(FlightEarnings, 500);
}

TEST_F(FlightLanding, SecondTouchdownWhileLandedChangesNothing) {
  OverPlace(0);
  Touchdown();
  const float fuel = Craft.Fuel;
  Craft.Y = 290.0f;
  FlightState = 1;
  Land();
  EXPECT_EQ(FlightState, 1);
  EXPECT_EQ(Craft.Y, 290.0f);
  EXPECT_EQ(Craft.Fuel, fuel);
}

TEST_F(FlightLanding, TakeOffRestoresGravityAndWindAndLiftsTheCraft) {
  CurrentLevel.Wind = 0.3f;
  OverPlace(0);
  Touchdown();
  const float y = Craft.Y;
  TakeOff();
  EXPECT_EQ(FlightState, 1);
  EXPECT_FALSE(Craft.Landed);
  EXPECT_EQ(GravityAccel, 0.01f / 4.0f);
  EXPECT_EQ(WindAccel, 0.3f / 100.0f);
  EXPECT_EQ(Craft.Y, y - 0.01f);
}

TEST_F(FlightLanding, ThrustFromTheFlatTakesOffInTheSameTick) {
  OverPlace(0);
  Touchdown();
  InputKeyEvent(keyDown, true);
  FlightTick();
  EXPECT_EQ(FlightState, 1);
  EXPECT_FALSE(Craft.Landed);
  EXPECT_LT(Craft.Y, 285.0f);
}

TEST_F(FlightLanding, CrashSetsUpTheExplosionAndParksTheCraft) {
  Craft.X = 1000.0f;
  Craft.Y = 290.0f;
  Craft.SpeedX = 1.0f;
  Craft.SpeedY = 2.0f;
  Crash();
  EXPECT_EQ(FlightState, 0);
  EXPECT_TRUE(Exploding);
  EXPECT_EQ(GravityAccel, 0.0f);
  EXPECT_EQ(Explosion.X, 1000.0f);
  EXPECT_EQ(Explosion.Y, 290.0f);
  EXPECT_TRUE(Explosion.Visible);
  EXPECT_EQ(Explosion.Frame, 0u);
  EXPECT_EQ(Explosion.Scale, 256);
  EXPECT_EQ(Explosion.Angle, 64);
  for (const TDebris& d : Debris) {
    EXPECT_TRUE(d.Alive);
    EXPECT_EQ(d.X, 999.0f);
    EXPECT_EQ(d.Y, 288.0f);
    EXPECT_LT(d.Pattern, 16);
    EXPECT_LT(d.Angle, 255);
    // (r - 0.3) x 1.9 + (r - 0.5) x 2 and (r - 0.3) x 3.8 - 2r.
    EXPECT_GE(d.SpeedX, -0.57f - 1.0f);
    EXPECT_LE(d.SpeedX, 1.33f + 1.0f);
    EXPECT_GE(d.SpeedY, -1.14f - 2.0f);
    EXPECT_LE(d.SpeedY, 2.66f);
  }
  EXPECT_EQ(Craft.X, 500.0f);
  EXPECT_EQ(Craft.Y, -210.0f);
  EXPECT_EQ(Craft.SpeedX, 0.0f);
  EXPECT_EQ(Craft.SpeedY, 0.0f);
}

TEST_F(FlightLanding, DebrisDrawsFourRealsThenPatternAndAngleInOrder) {
  Craft.SpeedX = 1.0f;
  Craft.SpeedY = 1.0f;
  RandomSeed(99);
  float r[4];
  for (float& v : r) v = RandomReal();
  const int pattern = Random(16);
  const int angle = Random(255);
  RandomSeed(99);
  Crash();
  EXPECT_EQ(Debris[0].SpeedX, (r[0] - 0.3f) * 1.0f * 1.9f + (r[1] - 0.5f) * 2.0f);
  EXPECT_EQ(Debris[0].SpeedY, (r[2] - 0.3f) * 1.0f * 1.9f - r[3] * 2.0f);
  EXPECT_EQ(Debris[0].Pattern, pattern);
  EXPECT_EQ(Debris[0].Angle, angle);
}

TEST_F(FlightLanding, DebrisBelowTheGroundBouncesBackWithLessSpeed) {
  Crash();
  for (TDebris& d : Debris) d.Alive = false;
  Debris[0] = TDebris{500.0f, 299.0f, 1.0f, 2.0f, 0, 0, true};
  UpdateDebris();
  // SpeedY 2 + gravity 0.01, then at y 301.01 it is below ground + 1.
  EXPECT_FLOAT_EQ(Debris[0].SpeedY, -0.3f * 2.01f);
  EXPECT_FLOAT_EQ(Debris[0].SpeedX, -0.3f);
  EXPECT_EQ(Debris[0].Angle, 3);
  Debris[0] = TDebris{500.0f, 100.0f, 1.0f, 2.0f, 0, 0, true};
  UpdateDebris();
  EXPECT_FLOAT_EQ(Debris[0].SpeedY, 2.01f);
  EXPECT_FLOAT_EQ(Debris[0].SpeedX, 1.0f);
}

TEST_F(FlightLanding, LeavingTheLeftEdgeCrashesBeforeAnyInputAndRestartsAfterSixteenFrames) {
  TickCount = 0;
  InputArmed = false;
  Craft.X = 0.5f;
  Craft.SpeedX = -1.0f;
  Craft.SpeedY = 0.0f;
  FlightTick();
  EXPECT_EQ(FlightState, 1);
  EXPECT_EQ(Craft.X, -0.5f);
  InputKeyEvent(keyDown, true);  // thrust is held, but the crash comes first
  FlightTick();
  EXPECT_EQ(FlightState, 0);
  EXPECT_TRUE(Exploding);
  EXPECT_EQ(Explosion.X, -0.5f);
  EXPECT_EQ(Craft.Fuel, 1000.0f);
  EXPECT_EQ(Craft.X, 500.0f);
  InputKeyEvent(keyDown, false);
  FlightEarnings = 500;
  // Frames advance on ticks where TickCount mod 5 = 0; the 16th advance ends it at tick 80.
  for (int tick = 3; tick <= 79; ++tick) {
    FlightTick();
    ASSERT_TRUE(Exploding) << "tick " << tick;
    EXPECT_EQ(Explosion.Frame, static_cast<uint32_t>(tick / 5));
    EXPECT_EQ(Attempts, 1);
  }
  FlightTick();
  EXPECT_FALSE(Exploding);
  EXPECT_FALSE(Explosion.Visible);
  EXPECT_EQ(Attempts, 2);
  EXPECT_EQ(FlightState, 1);
  EXPECT_EQ(FlightEarnings, 0);
  EXPECT_EQ(Craft.X, 400.0f);
  EXPECT_EQ(Craft.Y, 100.0f);
  EXPECT_EQ(Craft.Fuel, 1000.0f);
}

TEST_F(FlightLanding, ANewFlightEndsAnExplosionLeftRunning) {
  Crash();
  for (int i = 0; i < 20; ++i) FlightTick();
  ASSERT_TRUE(Exploding);
  StartFlight();  // as after leaving the flight through the pause menu
  EXPECT_FALSE(Exploding);
  EXPECT_FALSE(Explosion.Visible);
  EXPECT_EQ(Attempts, 2);
  for (int i = 0; i < 100; ++i) FlightTick();
  EXPECT_EQ(Attempts, 2);
}

TEST_F(FlightLanding, RightBoundIsThirtyTwoTimesPointCountLessNinetySix) {
  Craft.X = 32.0f * 100 - 96.0f - 0.5f;
  Craft.SpeedX = 0.0f;
  FlightTick();
  EXPECT_EQ(FlightState, 1);
  Craft.X = 32.0f * 100 - 96.0f;
  FlightTick();
  EXPECT_EQ(FlightState, 0);
}

TEST_F(FlightLanding, FallingOntoTheGroundOutsideAPlaceCrashes) {
  GravityAccel = 0.0f;
  Craft.X = 800.0f;
  Craft.Y = 280.0f;
  Craft.SpeedY = 0.5f;
  int ticks = 0;
  while (!Exploding && ticks < 100) {
    FlightTick();
    ++ticks;
  }
  EXPECT_TRUE(Exploding);
  // Upright, contact comes once Y + 15 is below the ground at 300.
  EXPECT_GT(Explosion.Y + 15.0f, 300.0f);
  EXPECT_LE(Explosion.Y + 15.0f, 300.5f);
}

}  // namespace

namespace {

// A generated quick game with the craft landed on place 0.
void LandedOnARandomLevel(uint64_t seed) {
  ResetProgramState();
  SetImageArchive("/nonexistent/data.vtd");  // the ground texture does not matter here
  RandomSeed(5);
  InitDefaultLevel();
  RandomSeed(seed);
  GenerateRandomLevel();
  const int32_t c = CurrentLevel.PlaceIndex[0];
  Craft.X = 32.0f * static_cast<float>(c) - 32.0f;
  Craft.Y = static_cast<float>(CurrentLevel.Points[c].Y) - 15.0f;
  Craft.Angle = 64;
  Craft.Speed = 0.0f;
  Touchdown();
}

}  // namespace

TEST(TakeOff, ThrustWithASteeringKeyHeldLiftsOffAsWithThrustAlone) {
  // Seeds 2 to 7 and 47 kept the craft on the pad as long as a steering key was held.
  int compared = 0;
  for (uint64_t seed : {2, 3, 4, 5, 6, 7, 47}) {
    float alone = 0.0f;  // the height thrust alone reaches in 40 ticks
    for (int steer : {0, int{keyLeft}, int{keyRight}}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", steering key " + std::to_string(steer));
      LandedOnARandomLevel(seed);
      ASSERT_EQ(FlightState, 2);
      const float pad = Craft.Y;
      InputKeyEvent(keyDown, true);
      if (steer) InputKeyEvent(steer, true);
      bool off = true;
      for (int tick = 1; tick <= 40 && off; ++tick) {
        FlightTick();
        off = FlightState == 1 && Craft.Y < pad;
      }
      InputReset();
      if (!steer) {
        // A quick game's engine is chosen for the fuel of the flight before, and a full tank
        // can be too heavy for it: then there is nothing to compare.
        if (!off) break;
        alone = pad - Craft.Y;
        continue;
      }
      ++compared;
      EXPECT_TRUE(off);
      // Held level by the pad until a turn clears it, the craft turns once it has risen.
      if (alone > 2.0f) {
        EXPECT_NE(Craft.Angle, 64);
      }
    }
  }
  EXPECT_GE(compared, 10);
  SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
}
