// The autopilot on the flat test landscape: what it learns, which keys it holds, where it lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/program.h"
#include "flight/autopilot.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/start.h"
#include "flight/values.h"
#include "flight_fixture.h"
#include "level/level.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/shell.h"

namespace {

// The fuel the shop filled in, which every start and restart of the flight takes.
float g_shopFuel;
float ShopFuel() { return g_shopFuel; }

// A world and an outfit for one flight over the flat landscape.
struct Weather {
  const char* what;
  float gravity, wind;
  int32_t temperature;
  float fuel;
  uint8_t hull, propulsion;
  int32_t coolers;
  bool shockcooler;
};

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(Weather{"calm", 0.004f, 0.0f, 240, 1000, 0, 0, 2, false}); }
  void TearDown() override {
    InputReset();
    ResetProgramState();  // the program's own fuel reader again
  }
  // The flat landscape with fuel places at points 10 (behind the start), 30, 50 and 70 and the
  // finishing place at 90; a campaign flight started there.
  static void Start(const Weather& w, uint64_t seed = 7) {
    ResetProgramState();
    RandomSeed(seed);
    testsupport::FlatLevel();
    TLevel& L = CurrentLevel;
    L.Gravity = w.gravity;
    L.Wind = w.wind;
    L.Temperature = w.temperature;
    const uint8_t kinds[5] = {3, 0, 0, 0, 4};
    for (int k = 0; k < 5; ++k) L.PlaceKind[k] = kinds[k];
    Options.Particles = 10;
    QuickGame = false;
    Craft.Hull = w.hull;
    Craft.Propulsion = w.propulsion;
    Craft.CoolingAggregates = w.coolers;
    Craft.ShockAbsorbers = 1;
    Craft.Shockcooler = w.shockcooler;
    Craft.CoolerTimer = 1001;
    g_shopFuel = w.fuel;
    SetShopFuelReader(ShopFuel);
    StartFlight();
    AutopilotReset();
  }
  // One tick as the game runs it: the autopilot's keys, then the flight.
  static void Tick() {
    AutopilotTick();
    FlightTick();
  }
};

TEST_F(AutopilotTest, LearnsGravityAndWindFromTheCraftsMotion) {
  for (const Weather& w : {Weather{"light", 0.004f, 0.0f, 240, 1000, 0, 0, 2, false},
                           Weather{"windy", 0.0125f, 0.75f, 60, 1500, 2, 2, 1, false},
                           Weather{"upside down", -0.0045f, -0.3f, 180, 1500, 2, 2, 1, false}}) {
    SCOPED_TRACE(w.what);
    Start(w);
    for (int t = 0; t < 200; ++t) Tick();  // thrusting and turning meanwhile
    // Per tick: gravity / 4 per tonne, wind / 100 times the tonnes.
    EXPECT_NEAR(Autopilot.GravityPerTonne, w.gravity / 4.0f, 2e-6f);
    EXPECT_NEAR(Autopilot.WindTonnes, w.wind / 100.0f, 2e-5f);
  }
}

TEST_F(AutopilotTest, HoldsOnlyTheFlightKeysAndOnlyThroughTheInput) {
  bool pressed[4] = {};
  for (int t = 0; t < 600; ++t) {
    AutopilotTick();
    UpdateInput();  // what the flight tick will read
    const bool keys[4] = {Autopilot.Thrust, Autopilot.Left, Autopilot.Right, Autopilot.Cooler};
    const int codes[4] = {keyDown, keyLeft, keyRight, keySpace};
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(KeyDown(codes[k]), keys[k]) << "tick " << t << " key " << codes[k];
      pressed[k] = pressed[k] || keys[k];
    }
    for (int code : {keyEscape, keyUp, keyEnter, keyF2}) ASSERT_FALSE(KeyDown(code));
    ASSERT_FALSE(Autopilot.Left && Autopilot.Right);
    FlightTick();
  }
  EXPECT_TRUE(pressed[0] && pressed[1] && pressed[2]);  // it has flown, not just fallen
}

TEST_F(AutopilotTest, LandsOnTheFinishingPlaceWhateverTheWorld) {
  const Weather worlds[] = {
      {"calm and light", 0.004f, 0.0f, 240, 1000, 0, 0, 2, false},
      {"heavy and hot", 0.0115f, 0.1f, 640, 900, 0, 0, 7, true},
      {"wind from the left", 0.0125f, 0.75f, 60, 1500, 2, 2, 1, false},
      {"wind from the right", 0.0135f, -0.95f, 55, 1500, 2, 2, 1, false},
      {"beyond the basic engine", 0.022f, 0.3f, 165, 1000, 1, 1, 1, false},
      {"almost weightless", 0.003f, 0.0f, 45, 1000, 2, 2, 1, false},
      {"upside down", -0.0045f, 0.05f, 180, 1500, 2, 2, 1, false},
  };
  for (const Weather& w : worlds) {
    SCOPED_TRACE(w.what);
    Start(w);
    float hottest = 0.0f;
    int ticks = 0;
    while (FlightState != 20 && Attempts == 1 && ticks < 20000) {
      Tick();
      ++ticks;
      hottest = std::max(hottest, Craft.Heat);
    }
    EXPECT_EQ(FlightState, 20) << "after " << ticks << " ticks";
    EXPECT_EQ(Attempts, 1);  // no crash
    EXPECT_LE(hottest, 700.0f);  // never out of control
    EXPECT_EQ(Craft.TouchedPlace, 4);
    // The fuel places on the way were landed on; the one behind the start was not needed.
    EXPECT_TRUE(Craft.PlaceUsed[1] && Craft.PlaceUsed[2] && Craft.PlaceUsed[3]);
    EXPECT_FALSE(Craft.PlaceUsed[0]);
    EXPECT_EQ(FlightEarnings, 2000);
  }
}

TEST_F(AutopilotTest, TurnsBackForFuelOnlyWhenItWouldRunShort) {
  struct Case {
    float fuel;
    bool back;
  };
  for (const Case& c : {Case{1000.0f, false}, Case{120.0f, true}}) {
    SCOPED_TRACE(c.fuel);
    Weather w{"short", 0.004f, 0.0f, 240, c.fuel, 0, 0, 2, false};
    Start(w);
    // Only the place behind the start and the finishing place.
    for (int k = 1; k <= 3; ++k) CurrentLevel.PlaceKind[k] = 255;
    for (int t = 0; t < 20000 && FlightState != 20; ++t) Tick();
    EXPECT_EQ(FlightState, 20);
    EXPECT_EQ(Attempts, 1);
    EXPECT_EQ(Craft.PlaceUsed[0] != 0, c.back);
  }
}

TEST_F(AutopilotTest, CoolsWithTheShockcoolerWhenHot) {
  Start(Weather{"hot", 0.007f, 0.0f, 620, 1200, 0, 0, 2, true});
  int coolings = 0;
  for (int t = 0; t < 8000 && FlightState != 20; ++t) {
    const float heat = Craft.Heat;
    Tick();
    if (Craft.Heat < heat - 400.0f) ++coolings;
    ASSERT_LE(Craft.Heat, 700.0f) << "tick " << t;
  }
  EXPECT_EQ(FlightState, 20);
  EXPECT_GE(coolings, 1);
}

TEST_F(AutopilotTest, FliesTheSameWhateverTheRandomSequence) {
  // The keys depend on what the flight shows, never on the random generator's draws (which
  // decide only how a crash scatters debris and how an overheated craft spins).
  std::vector<uint8_t> first;
  for (uint64_t seed : {1u, 99u}) {
    Start(Weather{"windy", 0.0125f, 0.75f, 60, 1500, 2, 2, 1, false}, seed);
    std::vector<uint8_t> keys;
    for (int t = 0; t < 3000; ++t) {
      Tick();
      keys.push_back(static_cast<uint8_t>(Autopilot.Thrust | Autopilot.Left << 1 |
                                          Autopilot.Right << 2 | Autopilot.Cooler << 3));
    }
    if (first.empty()) {
      first = keys;
    } else {
      EXPECT_EQ(keys, first);
    }
  }
}

TEST_F(AutopilotTest, FliesAgainAfterACrashAndLetsGoWhenTheMissionIsComplete) {
  // A crash on purpose: the craft starts below the ground's top at full speed sideways.
  Craft.SpeedX = 4.0f;
  Craft.Y = 290.0f;
  for (int t = 0; t < 20000 && FlightState != 20; ++t) Tick();
  EXPECT_EQ(Attempts, 2);
  EXPECT_EQ(FlightState, 20);
  AutopilotTick();
  EXPECT_FALSE(Autopilot.Thrust || Autopilot.Left || Autopilot.Right || Autopilot.Cooler);
  UpdateInput();
  EXPECT_FALSE(AnyKeyDown());
}

}  // namespace
