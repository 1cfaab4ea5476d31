// The flight tick: thrust, heat and cooling, the shockcooler, overheating, warnings, mass, particles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "campaign/campaign.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/keys.h"
#include "flight/camera.h"
#include "flight/ground.h"
#include "flight/landing.h"
#include "flight/warnings.h"
#include "flight/particles.h"
#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "level/view.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "flight_fixture.h"
#include "test_support.h"

namespace {

// Each test starts from a reset program state with a fixed random seed, on a flat level with the
// craft starting at x 1000. The game is a quick game, particle density is full, and the craft has
// four cooling aggregates, four shock absorbers and a shockcooler. Tests that loop over cases call
// SetUp again, so every case begins from this same state.
class FlightPhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so it cannot undo the level and equipment set below. StartFlight comes
    // last, so the flight begins with all of them in place.
    ResetProgramState();
    // A fixed seed makes the random choices that tests count or check repeat from run to run, such
    // as self-firing, spin side and slide direction.
    RandomSeed(11);
    // Flat, no gravity or wind, so the craft can be watched for many ticks.
    testsupport::FlatLevel();
    CurrentLevel.StartX = 1000.0f;
    QuickGame = true;
    // Density 10 emits exhaust on every thrusting tick, as the density test shows.
    Options.Particles = 10;
    Craft.CoolingAggregates = 4;
    Craft.ShockAbsorbers = 4;
    Craft.Shockcooler = 1;
    StartFlight();
  }
  // The key goes through the same input event path as a real key. FlightTick and UpdateInput then
  // see it as held until it is released.
  void Hold(int key, bool down) { InputKeyEvent(key, down); }
};

// The expectations tie one step at propulsion 2 to +0.4 K, -0.7 kg from the starting 1000 kg, and
// a push of 0.042 along the upright direction (0, -1). One exhaust slot is written.
TEST_F(FlightPhysics, ThrustStepBurnsFuelHeatsAndPushesAlongTheDirection) {
  Craft.Propulsion = 2;
  Craft.Heat = 200.0f;
  Craft.SpeedY = 0.0f;
  TickCount = 10;
  ThrustStep(1, 1);
  EXPECT_FLOAT_EQ(Craft.Heat, 200.4f);
  EXPECT_FLOAT_EQ(Craft.Fuel, 999.3f);
  EXPECT_FLOAT_EQ(Craft.SpeedY, -0.007f * 6);
  EXPECT_NEAR(Craft.SpeedX, 0.0f, 1e-9f);
  EXPECT_EQ(ExhaustNext, 1);
  // Reverse sign pushes the other way.
  ThrustStep(1, -1);
  // The reversed step subtracts the same push, so the speed returns to about zero. The tolerance
  // absorbs float rounding.
  EXPECT_NEAR(Craft.SpeedY, 0.0f, 1e-7f);
}

// With an empty tank the step does nothing: no fuel is burnt, no heat is added, there is no push
// and no exhaust slot is used.
TEST_F(FlightPhysics, ThrustWithoutFuelChangesNothing) {
  Craft.Fuel = 0.0f;
  Craft.Heat = 200.0f;
  ThrustStep(3, 1);
  EXPECT_EQ(Craft.Fuel, 0.0f);
  EXPECT_EQ(Craft.Heat, 200.0f);
  EXPECT_EQ(Craft.SpeedY, 0.0f);
  EXPECT_EQ(ExhaustNext, 0);
}

TEST_F(FlightPhysics, HeatBudgetOfOneTick) {
  struct Case {
    const char* what;
    float heat;
    int32_t temperature;
    bool exchanger;
    bool thrust;
    float heatAfter;
    float fuelAfter;
  };
  // The order matters. Exchanger and thrust act first, then the aggregates, then relaxation toward
  // the level temperature. For example, exchanger: 300 - 0.3 = 299.7, then minus 4 x 0.05 gives
  // 299.5, then minus (299.5 - 100) / 500 gives 299.101.
  const Case cases[] = {
      // Cooling 4 x 0.05, then relaxation (h - T) / 500.
      {"cooling and relaxation", 300.0f, 100, false, false, 299.8f - 199.8f / 500.0f, 1000.0f},
      // At 100 K the aggregates rest; relaxation still pulls toward the ambient 50 K.
      {"relaxation only", 100.0f, 50, false, false, 100.0f - 50.0f / 500.0f, 1000.0f},
      // Relaxation warms a cold craft.
      {"warming", 20.0f, 220, false, false, 20.0f + 200.0f / 500.0f, 1000.0f},
      // The exchanger turns 0.3 K into 0.25 kg first.
      {"exchanger", 300.0f, 100, true, false, 299.5f - 199.5f / 500.0f, 1000.25f},
      // Thrust adds 0.4 K before the rest.
      {"thrust", 300.0f, 100, false, true, 300.2f - 200.2f / 500.0f, 999.3f},
  };
  // SetUp runs for each case, so fuel, heat and keys from the previous case do not carry over.
  for (const Case& c : cases) {
    SetUp();
    CurrentLevel.Temperature = c.temperature;
    Craft.Heat = c.heat;
    Craft.HeatExchanger = c.exchanger;
    Hold(keyDown, c.thrust);
    FlightTick();
    EXPECT_NEAR(Craft.Heat, c.heatAfter, 1e-3f) << c.what;
    EXPECT_NEAR(Craft.Fuel, c.fuelAfter, 1e-3f) << c.what;
    // State 1 is the state the fixture starts in. None of these heats enters the overheating state
    // 10 seen in the next test.
    EXPECT_EQ(FlightState, 1) << c.what;
  }
}

// At 750 K the flight enters overheating, the controls stop answering, and the engine fires by
// itself on some ticks. Quiet ticks are recognised by the fuel rising from the exchanger. On those
// ticks heat must fall by exactly 0.3 K, with no aggregate cooling or relaxation.
TEST_F(FlightPhysics, OverheatingHeatFallsExactlyByTheExchangerWhenTheEngineStaysOff) {
  Craft.HeatExchanger = 1;
  Craft.Heat = 750.0f;
  int quiet = 0;
  for (int i = 0; i < 50; ++i) {
    const float heat = Craft.Heat, fuel = Craft.Fuel;
    FlightTick();
    if (Craft.Fuel > fuel) {  // no self-firing this tick: +0.25 kg, -0.3 K, no cooling
      EXPECT_FLOAT_EQ(Craft.Heat, heat - 0.3f);
      ++quiet;
    } else {
      EXPECT_FLOAT_EQ(Craft.Heat, heat - 0.3f + 0.4f);
    }
  }
  // Self-firing runs at about one tick in five (see the spin test), so well over half of the 50
  // ticks should be quiet.
  EXPECT_GT(quiet, 25);
  EXPECT_EQ(FlightState, 10);
}

TEST_F(FlightPhysics, OverheatingSpinRule) {
  // SpinSide 1 always turns left; SpinSide 0 turns left two times in three.
  for (uint8_t side : {uint8_t{1}, uint8_t{0}}) {
    SetUp();
    Craft.SpinSide = side;
    Craft.Heat = 900.0f;
    // A huge tank keeps self-firing possible over all 3000 ticks.
    Craft.Fuel = 1e6f;
    FlightState = 10;
    int left = 0, right = 0, fired = 0;
    for (int i = 0; i < 3000; ++i) {
      const uint8_t angle = Craft.Angle;
      const float fuel = Craft.Fuel;
      Craft.X = 1000.0f;  // keep it away from the bounds and the ground
      Craft.Y = -5000.0f;
      Hold(keyRight, true);  // ignored: the controls are off
      FlightTick();
      // The difference is taken modulo 256, so +1 is a left step and 255 is a right step. Any
      // other value means the craft turned by more than one step or not at all.
      const uint8_t turned = static_cast<uint8_t>(Craft.Angle - angle);
      ASSERT_TRUE(turned == 1 || turned == 255);
      (turned == 1 ? left : right) += 1;
      if (Craft.Fuel < fuel) ++fired;
      // The stored direction must match CraftDirection of the new angle after every tick, so the
      // direction is kept in step with each spin.
      const CraftDir d = CraftDirection(Craft.Angle);
      ASSERT_EQ(Craft.DirX, d.X);
      ASSERT_EQ(Craft.DirY, d.Y);
    }
    EXPECT_EQ(FlightState, 10);
    if (side == 1) {
      EXPECT_EQ(right, 0);
    } else {
      // Over 3000 ticks, a share of two thirds left turns should land within 0.04.
      EXPECT_NEAR(left / 3000.0, 2.0 / 3.0, 0.04);
    }
    EXPECT_NEAR(fired / 3000.0, 0.2, 0.03);
  }
}

// The result is heat - 500, but never below 100. 550 gives 50, raised to 100. 700 gives 200. 300
// gives -200, raised to 100.
TEST_F(FlightPhysics, ShockcoolerLowersHeatBy500ToAtLeast100AndRechargesIn501Ticks) {
  struct Case {
    float heat;
    float after;
  };
  for (const Case& c : {Case{550.0f, 100.0f}, Case{700.0f, 200.0f}, Case{300.0f, 100.0f}}) {
    SetUp();
    // Timer 1001 with the ready flag set counts as fully recharged.
    Craft.CoolerTimer = 1001;
    Craft.CoolerReady = 1;
    Craft.Heat = c.heat;
    Hold(keySpace, true);
    // Only the input update and the controls run here, so no cooling or relaxation moves the heat
    // away from the exact values.
    UpdateInput();
    FlightControls(LiveFlightKeys());
    EXPECT_EQ(Craft.Heat, c.after);
    EXPECT_EQ(Craft.CoolerTimer, 0u);
    // Each firing restarts the recharge timer and the count of emitted cooling particles.
    EXPECT_EQ(CoolerEmitCount, 0u);
  }
  // Held down, it fires again exactly 501 ticks after the first firing.
  SetUp();
  Craft.CoolerTimer = 1001;
  Craft.CoolerReady = 1;
  Hold(keySpace, true);
  int firings[3], count = 0;
  for (int tick = 0; tick < 1100 && count < 3; ++tick) {
    // Heat is reset to 650 every tick. A firing leaves about 150, so any tick below 300 marks a
    // firing. Ticks without one stay far above 300.
    Craft.Heat = 650.0f;
    FlightTick();
    if (Craft.Heat < 300.0f) firings[count++] = tick;
  }
  ASSERT_EQ(count, 3);
  // The recharge takes 501 ticks from firing to firing while the key stays held.
  EXPECT_EQ(firings[1] - firings[0], 501);
  EXPECT_EQ(firings[2] - firings[1], 501);
}

TEST_F(FlightPhysics, ShockcoolerNeedsTheDeviceAndARecharge) {
  Craft.Heat = 600.0f;
  // A timer of 400 is not recharged, so space does nothing.
  Craft.CoolerTimer = 400;
  Hold(keySpace, true);
  FlightTick();
  EXPECT_GT(Craft.Heat, 500.0f);
  // A full recharge does not help without the device.
  Craft.Shockcooler = 0;
  Craft.CoolerTimer = 1001;
  Craft.CoolerReady = 1;
  FlightTick();
  EXPECT_GT(Craft.Heat, 500.0f);
}

TEST_F(FlightPhysics, CoolingCloudFillsAll32SlotsAlternatingSides) {
  Craft.CoolerTimer = 1001;
  Craft.CoolerReady = 1;
  Craft.Heat = 600.0f;
  Hold(keySpace, true);
  // One firing, then the key is released, so any later particles come from the one cloud.
  FlightTick();
  Hold(keySpace, false);
  for (int i = 0; i < 40; ++i) {
    // The craft is pinned in place every tick so that it cannot drift or land while the cloud
    // forms.
    Craft.X = 1000.0f;
    Craft.Y = 100.0f;
    Craft.SpeedX = Craft.SpeedY = 0.0f;
    FlightTick();
    if (i == 30) {
      // Upright: odd slots start to the right and blow right, even ones to the left.
      for (int k = 0; k < 32; ++k) {
        // By tick 30 each slot has either been emitted and is alive, or has already lived past age
        // 15.
        EXPECT_TRUE(CoolCloud[k].Alive || CoolCloud[k].Age > 15) << k;
        EXPECT_FLOAT_EQ(CoolCloud[k].SpeedX, k % 2 ? 1.3f : -1.3f) << k;
      }
    }
  }
  // The cloud stops at 32 emissions even though 40 ticks pass.
  EXPECT_EQ(CoolerEmitCount, 32u);
}

TEST_F(FlightPhysics, ParticleDensityGovernsEmission) {
  struct Case {
    uint8_t particles;
    int32_t emitted;
  };
  // P = 1 emits every tenth tick; out-of-range densities from a hand-edited options file are
  // kept within 1..10 ticks.
  for (const Case& c : {Case{10, 100}, Case{1, 10}, Case{0, 10}, Case{200, 100}}) {
    SetUp();
    Options.Particles = c.particles;
    Craft.Fuel = 1e6f;
    TickCount = 0;
    Hold(keyDown, true);
    int32_t total = 0, last = ExhaustNext;
    for (int i = 0; i < 100; ++i) {
      Craft.X = 1000.0f;
      Craft.Y = 100.0f;
      FlightTick();
      // The exhaust ring has 64 slots and ExhaustNext wraps from 63 to 0, so the step is counted
      // modulo 64. This holds only while one tick writes fewer than 64 slots.
      total += (ExhaustNext - last + 64) % 64;
      last = ExhaustNext;
    }
    EXPECT_EQ(total, c.emitted) << int(c.particles);
  }
}

// Angles are bytes, so turning left from 255 wraps to 0, which points along -x.
TEST_F(FlightPhysics, SteeringTurnsOneStepPerTickAndWraps) {
  Hold(keyLeft, true);
  Craft.Angle = 255;
  FlightTick();
  EXPECT_EQ(Craft.Angle, 0);
  EXPECT_FLOAT_EQ(Craft.DirX, -1.0f);
  Hold(keyLeft, false);
  Hold(keyRight, true);
  FlightTick();
  EXPECT_EQ(Craft.Angle, 255);
  // Both held: left then right, no net turn.
  Hold(keyLeft, true);
  FlightTick();
  EXPECT_EQ(Craft.Angle, 255);
  // Four side puffs over the three ticks fits one puff per turning key per tick: 1 + 1 + 2.
  EXPECT_EQ(PuffNext, 4);
}

// The angles run in 256 steps per turn. 0 points to -x, 64 up (screen y grows downward), 128 to +x
// and 192 down.
TEST_F(FlightPhysics, CraftDirectionOfTheMainAngles) {
  struct Case {
    uint8_t angle;
    float x, y;
  };
  for (const Case& c : {Case{64, 0, -1}, Case{0, -1, 0}, Case{128, 1, 0}, Case{192, 0, 1}}) {
    const CraftDir d = CraftDirection(c.angle);
    EXPECT_NEAR(d.X, c.x, 1e-6f) << int(c.angle);
    EXPECT_NEAR(d.Y, c.y, 1e-6f) << int(c.angle);
  }
}

TEST_F(FlightPhysics, MotionScalesGravityAndWindByMass) {
  CurrentLevel.Gravity = 0.02f;
  CurrentLevel.Wind = 0.4f;
  // StartFlight runs again so the flight picks up the new gravity and wind.
  StartFlight();
  Craft.Hull = 0;
  Craft.Fuel = 1000.0f;
  FlightTick();
  // 0.16 + 2.4 + 0.24 + 1.0, plus the shockcooler's 0.2.
  EXPECT_FLOAT_EQ(Craft.Mass, 4.0f);
  // For this mass of 4, one tick gains 0.02 of vertical speed and 0.001 of sideways speed. Y then
  // moves by the new speed within the same tick.
  EXPECT_FLOAT_EQ(Craft.SpeedY, 0.005f * 4.0f);
  EXPECT_FLOAT_EQ(Craft.SpeedX, 0.004f / 4.0f);
  EXPECT_FLOAT_EQ(Craft.Y, 100.0f + 0.02f);
}

// The hull sets a base of 2.4, 1.8 or 1.0. Every other term is a fixed amount per item, and 1000
// kg of fuel counts as 1.0. The placedetector and heat exchanger together add 0.4.
TEST_F(FlightPhysics, MassSumsHullEquipmentAndFuel) {
  TCraftState c{};
  c.CoolingAggregates = 4;
  c.ShockAbsorbers = 4;
  c.Fuel = 1000.0f;
  c.Propulsion = 1;
  c.Shockcooler = 1;
  for (uint8_t hull : {0, 1, 2}) {
    c.Hull = hull;
    const float base[3] = {2.4f, 1.8f, 1.0f};
    EXPECT_NEAR(CraftMass(c), 0.16f + base[hull] + 0.24f + 1.0f + 0.2f + 0.2f, 1e-5f);
  }
  c.Placedetector = 1;
  c.HeatExchanger = 1;
  c.Hull = 2;
  EXPECT_NEAR(CraftMass(c), 0.16f + 1.0f + 0.24f + 1.0f + 0.2f + 0.2f + 0.1f + 0.3f, 1e-5f);
}

// Arguments are gravity and mass, and the result is the lowest engine level that can hover. Zero
// means the weakest engine already does.
TEST_F(FlightPhysics, PropulsionIsTheWeakestEngineThatCanHover) {
  EXPECT_EQ(MinimumPropulsion(0.03f, 4.0f), 2);
  EXPECT_EQ(MinimumPropulsion(0.005f, 3.0f), 0);
  // A runaway mass stops at the top level instead of looping forever.
  EXPECT_EQ(MinimumPropulsion(0.03f, std::numeric_limits<float>::infinity()), 255);
}

TEST_F(FlightPhysics, FuelAndHeatColours) {
  struct FuelCase {
    float fuel;
    TColor32 colour;
  };
  // Fuel above 1000 is green, fuel from just above 500 up to 1000 is yellow, and 500 or less is
  // red. No key is held, so fuel does not change during these ticks.
  for (const FuelCase& c : {FuelCase{1000.5f, kHudGreen}, FuelCase{1000.0f, kHudYellow},
                            FuelCase{500.5f, kHudYellow}, FuelCase{500.0f, kHudRed},
                            FuelCase{0.0f, kHudRed}}) {
    Craft.Fuel = c.fuel;
    FlightTick();
    EXPECT_EQ(FuelColor, c.colour) << c.fuel;
  }
  // Heat is set just before the tick; relaxation moves it only a little.
  struct HeatCase {
    float heat;
    TColor32 colour;
  };
  // The cases run in order and each colour depends on the previous one. 450 is green after 150,
  // yellow after 300 and red after 650, so inside the overlap the colour keeps its band. 599 stays
  // red, while 250 drops from red to yellow.
  for (const HeatCase& c :
       {HeatCase{150.0f, kHudGreen}, HeatCase{450.0f, kHudGreen}, HeatCase{300.0f, kHudYellow},
        HeatCase{450.0f, kHudYellow}, HeatCase{650.0f, kHudRed}, HeatCase{450.0f, kHudRed},
        HeatCase{599.0f, kHudRed}, HeatCase{250.0f, kHudYellow}}) {
    Craft.Heat = c.heat;
    FlightTick();
    EXPECT_EQ(HeatColor, c.colour) << c.heat;
  }
}

TEST_F(FlightPhysics, SpeedColourFollowsTheSafeLandingSpeed) {
  // There is no gravity here, so the speed is still 0.69 or 0.7 when the colour is chosen. 0.7 is
  // already red.
  Craft.SpeedY = 0.69f;
  FlightTick();
  EXPECT_EQ(SpeedColor, kHudGreen);
  Craft.SpeedY = 0.7f;
  FlightTick();
  EXPECT_EQ(SpeedColor, kHudRed);
}

TEST_F(FlightPhysics, SkyDarkensWithHeight) {
  CurrentLevel.SkyRed = 200;
  CurrentLevel.SkyGreen = 100;
  CurrentLevel.SkyBlue = 10;
  CameraY = -1515.0f;  // Round(50.5) = 50
  // Each sky byte loses the rounded height value and stops at 0: 200 - 50 = 150, 100 - 50 = 50,
  // and 10 - 50 gives 0.
  FlightTick();
  EXPECT_EQ(SkyShade[0], 150);
  EXPECT_EQ(SkyShade[1], 50);
  EXPECT_EQ(SkyShade[2], 0);
}

TEST_F(FlightPhysics, SkyBelowTheTopBandStaysBrightInsteadOfWrapping) {
  CurrentLevel.SkyRed = 250;
  CurrentLevel.SkyGreen = 100;
  CurrentLevel.SkyBlue = 0;
  CameraY = 600.0f;  // shade 250 + 20 would wrap to 14 as a byte
  // The shade rises by 20 here and is capped at 255 per channel instead of wrapping.
  FlightTick();
  EXPECT_EQ(SkyShade[0], 255);
  EXPECT_EQ(SkyShade[1], 120);
  EXPECT_EQ(SkyShade[2], 20);
}

TEST_F(FlightPhysics, PackedColoursFollowTheirBytes) {
  CurrentLevel.GroundRed = 0x12;
  CurrentLevel.GroundGreen = 0x34;
  CurrentLevel.GroundBlue = 0x56;
  // The preset all-ones value is overwritten, so the packed colour is rebuilt from the bytes on
  // each tick. Alpha is 0xFF, then blue, green and red down to the low byte.
  CurrentLevel.GroundColor = 0xFFFFFFFF;
  CurrentLevel.FogRed = 1;
  FlightTick();
  EXPECT_EQ(CurrentLevel.GroundColor, 0xFF563412u);
  EXPECT_EQ(CurrentLevel.FogColor, 0xFF000001u);
}

TEST_F(FlightPhysics, PlacedetectorPointsAtTheLastPlaceWithin256Pixels) {
  Craft.Placedetector = 1;
  // Place 1 centre (928, 300), place 2 centre (1568, 300).
  Craft.X = 1200.0f;
  Craft.Y = 250.0f;
  FlightTick();
  EXPECT_EQ(Craft.NearestPlace, 255);
  Craft.X = 1000.0f;
  Craft.Y = 250.0f;
  FlightTick();
  EXPECT_EQ(Craft.NearestPlace, 1);
  // The flat level's points are 32 apart. Moving place 4 to point 31 (x 992) puts it in range too,
  // and the later place wins.
  CurrentLevel.PlaceIndex[4] = 31;
  FlightTick();
  EXPECT_EQ(Craft.NearestPlace, 4);
}

TEST_F(FlightPhysics, AltitudeIsMeasuredFromThePreviousFeet) {
  Craft.Y = 200.0f;
  // Altitude uses the feet from the tick before, so a second tick is needed before the new feet
  // count.
  FlightTick();  // feet now at y 215
  FlightTick();
  EXPECT_EQ(Craft.Altitude, 300u + 6u - 215u);
  Craft.LeftFootY = 400.0f;
  Craft.RightFootY = 400.0f;
  Craft.Y = 100.0f;
  FlightTick();
  // Feet below the ground make the difference negative. Stored as unsigned, it wraps.
  EXPECT_EQ(Craft.Altitude, static_cast<uint32_t>(300 + 6 - 400));
}

TEST_F(FlightPhysics, GroundFollowsTheSegmentLine) {
  CurrentLevel.Points[3].Y = 300;
  CurrentLevel.Points[4].Y = 236;  // rises 64 over 32 pixels
  // Points 3 and 4 sit at x 96 and x 128. Halfway along, at 112, the height is 300 - 32 = 268.
  EXPECT_EQ(GroundY(96.0f), 300);
  EXPECT_EQ(GroundY(112.0f), 268);
  EXPECT_EQ(GroundY(127.9f), 236);
  EXPECT_EQ(GroundY(128.0f), 236);
  // Outside the terrain the end segments are extended instead of reading past the points.
  EXPECT_EQ(GroundY(-1e9f), 300);
  EXPECT_EQ(GroundY(1e9f), 300);
  // NaN gives 0.
  EXPECT_EQ(GroundY(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(FlightPhysics, ExhaustSlidesAlongTheSlopeInItsChosenDirection) {
  // Slope rising to the right between points 3 and 4.
  CurrentLevel.Points[4].Y = 236;
  TExhaustParticle& p = Exhaust[0];
  p = TExhaustParticle{};
  p.X = 100.0f;
  // On this slope the ground at x 100 is 300 - 64 x 4 / 32 = 292.
  p.Y = 295.0f;  // ground 292 here
  p.SpeedX = 0.0f;
  p.SpeedY = 3.0f;
  p.Alive = true;
  p.Grounded = true;
  p.SlideDir = 1;
  TickCount = 1;
  UpdateExhaust();
  // The speed of 3 is turned along the slope direction (32, -64) and keeps its size. The position
  // then moves by the new speed.
  const float len = std::sqrt(64.0f * 64.0f + 1024.0f);
  EXPECT_FLOAT_EQ(p.SpeedX, 32.0f / len * 3.0f);
  EXPECT_FLOAT_EQ(p.SpeedY, -64.0f / len * 3.0f);
  EXPECT_FLOAT_EQ(p.X, 100.0f + p.SpeedX);
  EXPECT_FLOAT_EQ(p.Y, 295.0f + p.SpeedY);
  // A particle landing for the first time chooses its direction and is lifted one pixel.
  p.Grounded = false;
  // Points 1 and 2 are flat at 300. A particle reaching there chooses a side at random, is lifted
  // to 299 and slides with its speed of 2.
  p.Y = 300.0f;
  p.X = 50.0f;
  p.SpeedX = 0.0f;
  p.SpeedY = 2.0f;
  UpdateExhaust();
  EXPECT_TRUE(p.Grounded);
  EXPECT_TRUE(p.SlideDir == 1 || p.SlideDir == -1);
  EXPECT_FLOAT_EQ(p.Y, 299.0f);
  EXPECT_FLOAT_EQ(p.X, 50.0f + 2.0f * p.SlideDir);
}

TEST_F(FlightPhysics, ParticlesAgeAndGrow) {
  Exhaust[0] = TExhaustParticle{};
  Exhaust[0].Alive = true;
  Exhaust[0].Scale = 256;
  SidePuffs[0] = TExhaustParticle{};
  SidePuffs[0].Alive = true;
  SidePuffs[0].Scale = 64;
  for (int t = 1; t <= 48; ++t) {
    TickCount = static_cast<uint8_t>(t);
    UpdateExhaust();
    UpdatePuffs();
    if (t == 15) {
      EXPECT_TRUE(SidePuffs[0].Alive);
      // Puffs grow by 8 every tick and are gone by tick 16.
      EXPECT_EQ(SidePuffs[0].Scale, 64 + 8 * 15);
    }
    if (t == 16) {
      EXPECT_FALSE(SidePuffs[0].Alive);
    }
    if (t == 45) {
      EXPECT_TRUE(Exhaust[0].Alive);
      // Exhaust grows by 16 only on every third tick (15 steps by tick 45) and is gone by tick 48.
      EXPECT_EQ(Exhaust[0].Scale, 256 + 16 * 15);
    }
  }
  EXPECT_FALSE(Exhaust[0].Alive);
}

TEST_F(FlightPhysics, IntroExhaustUsesItsOwnPositionAndAngle) {
  ExhaustNext = 63;
  // Angle 64 is upright, so the particle starts 10 below the given point and falls at speed 3 with
  // at most 1/3 sideways. Slot 63 is written and the index wraps to 0.
  EmitIntroExhaust(200.0f, 100.0f, 64);
  EXPECT_EQ(ExhaustNext, 0);
  const TExhaustParticle& p = Exhaust[63];
  EXPECT_TRUE(p.Alive);
  EXPECT_FLOAT_EQ(p.X, 200.0f);
  EXPECT_FLOAT_EQ(p.Y, 110.0f);
  EXPECT_NEAR(p.SpeedY, 3.0f, 1e-6f);
  EXPECT_LE(std::fabs(p.SpeedX), 1.0f / 3.0f);
}

TEST_F(FlightPhysics, F2SavesARandomLevelOncePerGeneratedLevel) {
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "maps");
  const std::filesystem::path saved = ProgramFolder();
  SetProgramFolder(folder.path());
  GenerateRandomLevel();
  Hold(keyF2, true);
  // Holding F2 for three ticks still saves only once for the level, as random1.
  for (int i = 0; i < 3; ++i) FlightTick();
  EXPECT_TRUE(RandomLevelSaved);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "maps" / "random1.kmf"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "maps" / "random2.kmf"));
  // A newly generated level clears the saved flag, and the next file gets the next number.
  GenerateRandomLevel();
  EXPECT_FALSE(RandomLevelSaved);
  FlightTick();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "maps" / "random2.kmf"));
  // Not a quick game: F2 does nothing.
  GenerateRandomLevel();
  QuickGame = false;
  FlightTick();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "maps" / "random3.kmf"));
  SetProgramFolder(saved);
}

TEST_F(FlightPhysics, FailedF2SaveIsReportedAndTheFlightGoesOn) {
  testsupport::TempFolder folder;  // a file where the "maps" folder belongs
  // Creating the maps folder fails because a file already holds its name.
  testsupport::WriteBytes(folder.path() / "maps", "file", 4);
  const std::filesystem::path saved = ProgramFolder();
  SetProgramFolder(folder.path());
  QuickGame = true;
  Hold(keyF2, true);
  FlightTick();
  FlightTick();
  EXPECT_FALSE(RandomLevelSaved);
  // The failure leaves the flag unset and the flight still in state 1 after both ticks.
  EXPECT_EQ(FlightState, 1);
  EXPECT_EQ(TickCount, 2);
  SetProgramFolder(saved);
}

TEST_F(FlightPhysics, EscapePausesOnlyWhenArmedAndTheTickRunsOn) {
  SetScreenMode(modeFlight);
  Hold(keyEscape, true);
  TickCount = 10;
  InputArmed = false;
  // Escape is ignored on this first tick.
  FlightTick();
  EXPECT_EQ(ScreenMode, modeFlight);
  TickCount = 60;
  const float y = Craft.Y;
  Craft.SpeedY = 1.0f;
  // Input is armed by this tick, and escape opens the pause screen and zeroes the tick count. The
  // tick still moves the craft by its speed.
  FlightTick();
  EXPECT_TRUE(InputArmed);
  EXPECT_EQ(ScreenMode, modePause);
  EXPECT_EQ(TickCount, 0);
  EXPECT_FLOAT_EQ(Craft.Y, y + 1.0f);
}

TEST_F(FlightPhysics, StarsDriftAgainstTheCameraAndWrap) {
  Craft.X = 1000.0f;
  Craft.SpeedX = 5.0f;
  // The craft moves right, so stars drift left by half a pixel per tick and wrap at 512. 0.2 - 0.5
  // + 512 = 511.7, which rounds to 512.
  StarFieldReal[0] = TStarReal{0.2f, 10.0f};
  StarFieldReal[1] = TStarReal{511.0f, 383.9f};
  FlightTick();
  EXPECT_FLOAT_EQ(StarFieldReal[0].X, 0.2f - 0.5f + 512.0f);
  EXPECT_EQ(StarField[0].X, 512);
  EXPECT_EQ(StarField[0].Y, 10);
  EXPECT_FLOAT_EQ(StarFieldReal[1].X, 510.5f);
  // A star thrown far off by a runaway craft is still rounded safely, the others as before.
  StarFieldReal[2] = TStarReal{std::numeric_limits<float>::quiet_NaN(), 1e12f};
  FlightTick();
  EXPECT_EQ(StarField[2].X, 0);
  // A NaN coordinate rounds to 0 and a huge one is capped at INT32_MAX.
  EXPECT_EQ(StarField[2].Y, INT32_MAX);
  EXPECT_EQ(StarField[1].X, 510);  // 510.0 after another half-pixel drift
}

// Levels come from map files made by anyone: none of this may read or write outside the arrays.
TEST_F(FlightPhysics, DamagedLevelsFlyWithoutFault) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int32_t pointCount;
    int32_t place;
    float gravity;
    float startX;
  };
  // Each case mixes broken point counts, place indices and reals. Every place points at the same
  // broken index, and the end points hold extreme values.
  for (const Case& c : {Case{5000, -7, nan, 500.0f}, Case{-3, 2000000000, 0.01f, nan},
                        Case{1, INT32_MIN, inf, 20.0f}, Case{320, 319, 1e30f, 10000.0f},
                        Case{0, 5, -inf, -inf}}) {
    SetUp();
    TLevel& L = CurrentLevel;
    L.PointCount = c.pointCount;
    L.Gravity = c.gravity;
    L.StartX = c.startX;
    L.Wind = nan;
    L.BackgroundSpeed = inf;
    L.SunX = nan;
    L.Landscape = 200;
    for (int32_t& p : L.PlaceIndex) p = c.place;
    L.PlaceKind[0] = 4;
    L.Points[319] = TLevelPoint{INT32_MIN, INT32_MAX};
    L.Points[0] = TLevelPoint{INT32_MAX, INT32_MIN};
    Craft.Placedetector = 1;
    Craft.HeatExchanger = 1;
    Craft.Hull = 77;
    Options.Zoom = 1;
    LevelNumber = 13;
    // StartFlight must turn even NaN or infinite gravity into a finite acceleration.
    StartFlight();
    EXPECT_TRUE(std::isfinite(GravityAccel));
    for (int i = 0; i < 2000; ++i) {
      Hold(keyDown, i % 300 < 150);
      Hold(keyLeft, i % 7 == 0);
      Hold(keySpace, i % 50 == 0);
      FlightTick();
    }
    // These run outside their usual order, on a craft that may be anywhere.
    Touchdown();
    Land();
    Crash();
    for (int i = 0; i < 100; ++i) FlightTick();
    int first = 0, last = 0;
    // The point ranges used for drawing the view and the map must stay inside the point array.
    ViewPointRange(first, last);
    EXPECT_GE(first, 0);
    EXPECT_LT(last, kMaxPoints);
    MapPointRange(first, last);
    EXPECT_LT(last, kMaxPoints);
  }
  // Level 13 was set in each case and is reset so later tests do not inherit it.
  LevelNumber = 0;
}

TEST_F(FlightPhysics, AlarmsStartAndStopWithTheirBands) {
  if (!testsupport::DataBuilt()) GTEST_SKIP() << "data files not built";
  SoundInit(true);
  const std::string audio = std::string(KT_DATA_DIR) + "/audio/";
  SndFuelAlert = SampleLoad(audio + "fuelalert.mp3", sndLoop);
  SndHeatAlert = SampleLoad(audio + "fuelalert.mp3", sndLoop);
  ASSERT_NE(SndFuelAlert, 0u);
  ASSERT_NE(SndHeatAlert, 0u);
  struct Case {
    float fuel, heat;
    bool fuelAlarm, heatAlarm;
  };
  // Each alarm plays while its value is in the red band of the colour test. Fuel at 400 is on and
  // fuel at 800 is off. Heat at 450 stays on after 650 and stays off after 350.
  const Case cases[] = {
      {1200, 150, false, false}, {400, 450, true, false}, {400, 650, true, true},
      {800, 450, false, true},   {1100, 350, false, false}, {1100, 450, false, false},
  };
  for (const Case& c : cases) {
    Craft.Fuel = c.fuel;
    Craft.Heat = c.heat;
    FlightTick();
    EXPECT_EQ(ChannelIsActive(SndFuelAlert), c.fuelAlarm) << c.fuel;
    EXPECT_EQ(ChannelIsActive(SndHeatAlert), c.heatAlarm) << c.heat;
  }
  // The samples are freed and the handles zeroed so later flights see no alarms.
  SoundFree();
  SndFuelAlert = SndHeatAlert = 0;
}

}  // namespace
