// The random landscape generator, the flight start and the ways into flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/camera.h"
#include "flight/ground.h"
#include "flight/landing.h"
#include "flight/warnings.h"
#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "level/view.h"
#include "platform/images.h"
#include "platform/rng.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "test_support.h"

namespace {

class LevelSetup : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // Program start: the default level is drawn from a fixed seed.
  static void Fresh() {
    ResetProgramState();
    RandomSeed(5);
    InitDefaultLevel();
  }
  std::vector<unsigned char> Snapshot() const {
    std::vector<unsigned char> bytes(sizeof(TLevel) + sizeof(TCraftState));
    std::memcpy(bytes.data(), &CurrentLevel, sizeof(TLevel));
    std::memcpy(bytes.data() + sizeof(TLevel), &Craft, sizeof(TCraftState));
    return bytes;
  }
};

TEST_F(LevelSetup, SameSeedGivesTheSameLevelByteForByte) {
  RandomSeed(1234);
  GenerateRandomLevel();
  const std::vector<unsigned char> first = Snapshot();
  const uint64_t state = RandomState();
  Fresh();
  RandomSeed(1234);
  GenerateRandomLevel();
  EXPECT_EQ(Snapshot(), first);
  EXPECT_EQ(RandomState(), state);
  RandomSeed(1235);
  GenerateRandomLevel();
  EXPECT_NE(Snapshot(), first);
}

TEST_F(LevelSetup, FirstDrawsComeInTheWrittenOrder) {
  RandomSeed(77);
  const float sun = RandomReal() * 2.5f + 1.5f;
  uint8_t colours[6];
  for (uint8_t& c : colours) c = static_cast<uint8_t>(Random(256));
  const int32_t points = Random(250) + 70;
  const int32_t temperature = Random(500) + 50;
  Random(6);
  const int32_t first = Random(700) - 1000;
  RandomSeed(77);
  GenerateRandomLevel();
  const TLevel& L = CurrentLevel;
  EXPECT_EQ(L.SunScale, sun);
  EXPECT_EQ(L.FogRed, colours[0]);
  EXPECT_EQ(L.FogGreen, colours[1]);
  EXPECT_EQ(L.FogBlue, colours[2]);
  EXPECT_EQ(L.GroundRed, colours[3]);
  EXPECT_EQ(L.GroundGreen, colours[4]);
  EXPECT_EQ(L.GroundBlue, colours[5]);
  EXPECT_EQ(L.PointCount, points);
  EXPECT_EQ(L.Temperature, temperature);
  EXPECT_EQ(L.Points[0].X, 0);
  EXPECT_EQ(L.Points[0].Y, first);
}

TEST_F(LevelSetup, RandomLevelsKeepTheirRanges) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Fresh();
    RandomSeed(seed);
    GenerateRandomLevel();
    const TLevel& L = CurrentLevel;
    SCOPED_TRACE(seed);
    ASSERT_GE(L.PointCount, 70);
    ASSERT_LE(L.PointCount, 319);
    for (int i = 0; i < L.PointCount; ++i) {
      ASSERT_EQ(L.Points[i].X, 32 * i);
      // The walk turns at y 256 and -4000; one step overshoots by less than 150.
      ASSERT_GE(L.Points[i].Y, -4149);
      ASSERT_LE(L.Points[i].Y, 405);
    }
    const int32_t q = (L.PointCount - 1) / 5;
    const int32_t* c = L.PlaceIndex;
    EXPECT_GE(c[0], 7);
    EXPECT_LE(c[0], 17);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_GE(c[k], std::max(2, k * q - 16));
      EXPECT_LE(c[k], k * q + 15);
    }
    EXPECT_GE(c[4], L.PointCount - 19);
    EXPECT_LE(c[4], L.PointCount - 4);
    int bumps = 0;
    for (int k = 0; k < 5; ++k) {
      // Places drawn close together overlap; a later flat then cuts into an earlier one.
      bool alone = true;
      for (int j = 0; j < 5; ++j) alone = alone && (j == k || std::abs(c[j] - c[k]) > 2);
      if (alone) {
        EXPECT_EQ(L.Points[c[k] - 1].Y, L.Points[c[k] - 2].Y);
        EXPECT_EQ(L.Points[c[k]].Y, L.Points[c[k] - 2].Y);
      }
      if (k < 4) {
        EXPECT_LE(L.PlaceKind[k], 2);
        bumps += L.PlaceKind[k];
      }
    }
    EXPECT_EQ(bumps, (L.PointCount > 150) + (L.PointCount > 250));
    EXPECT_EQ(L.PlaceKind[4], 4);
    EXPECT_GE(L.Gravity, 0.005f);
    EXPECT_LT(L.Gravity, 0.0301f);
    EXPECT_GE(L.Wind, -0.5f);
    EXPECT_LT(L.Wind, 0.5f);
    EXPECT_GE(L.BackgroundSpeed, 0.1f - 1e-6f);
    EXPECT_LE(L.BackgroundSpeed, 0.99f + 1e-6f);
    EXPECT_LE(L.Background, 1);
    EXPECT_LE(L.Landscape, 12);
    EXPECT_EQ(L.Title.Str(), "Random Level");
    EXPECT_EQ(L.StartX, 192.0f);
    EXPECT_LE(L.StartY, L.Points[7].Y - 350.0f);
    EXPECT_GT(L.StartY, L.Points[7].Y - 550.0f);
    EXPECT_GE(L.SunX, 40.0f);
    EXPECT_LE(L.SunY, 40.0f);
    EXPECT_GE(L.Temperature, 50);
    EXPECT_LE(L.Temperature, 549);
    // The outfit and the flight start.
    EXPECT_GE(Craft.CoolingAggregates, 4);
    EXPECT_LE(Craft.CoolingAggregates, 8);
    EXPECT_GE(Craft.ShockAbsorbers, 4);
    EXPECT_LE(Craft.ShockAbsorbers, 8);
    EXPECT_LE(Craft.Hull, 2);
    EXPECT_TRUE(Craft.Shockcooler);
    EXPECT_EQ(Craft.Money, 0);
    EXPECT_EQ(Attempts, 1);
    EXPECT_TRUE(QuickGame);
    EXPECT_FALSE(RandomLevelSaved);
    EXPECT_EQ(FlightState, 1);
    EXPECT_EQ(Craft.Fuel, 1000.0f);
    EXPECT_EQ(Craft.Heat, static_cast<float>(L.Temperature));
    EXPECT_EQ(Craft.X, 192.0f);
    EXPECT_EQ(CameraX, 0.0f);
  }
}

TEST_F(LevelSetup, PropulsionCanHoverWithAQuarterOfGamesOneLevelMore) {
  int extra = 0;
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    Fresh();
    RandomSeed(seed);
    GenerateRandomLevel();
    // The estimate was made with the fuel and propulsion of before: zero after a reset.
    TCraftState estimate = Craft;
    estimate.Fuel = 0.0f;
    estimate.Propulsion = 0;
    const uint8_t minimum = MinimumPropulsion(CurrentLevel.Gravity, CraftMass(estimate));
    ASSERT_TRUE(Craft.Propulsion == minimum || Craft.Propulsion == minimum + 1);
    extra += Craft.Propulsion == minimum + 1;
  }
  EXPECT_NEAR(extra / 400.0, 0.25, 0.06);
}

TEST_F(LevelSetup, ShortLandscapesKeepEveryPlaceInsideTheTerrain) {
  // Search seeds whose second place would start before point 0 and check it was moved to 2.
  int found = 0;
  for (uint64_t seed = 1; seed <= 3000 && found < 3; ++seed) {
    Fresh();
    RandomSeed(seed);
    GenerateRandomLevel();
    if (CurrentLevel.PlaceIndex[1] == 2) {
      ++found;
      EXPECT_EQ(CurrentLevel.Points[1].Y, CurrentLevel.Points[0].Y);
      EXPECT_EQ(CurrentLevel.Points[2].Y, CurrentLevel.Points[0].Y);
    }
    for (int32_t c : CurrentLevel.PlaceIndex) ASSERT_GE(c, 2);
  }
  EXPECT_GT(found, 0);
}

TEST_F(LevelSetup, EveryLandingPlaceOfAGeneratedLevelIsFlat) {
  // Overlapping places used to tilt each other's flats (seeds 17, 47, 79, 107, 109, 171 among
  // the first 200); a craft landed on such a place could not take off again.
  int overlapping = 0;
  // Only the terrain matters here: without an archive the ground texture is not decoded.
  SetImageArchive("/nonexistent/data.vtd");
  for (uint64_t seed = 1; seed <= 4000; ++seed) {
    Fresh();
    RandomSeed(seed);
    GenerateRandomLevel();
    const TLevel& L = CurrentLevel;
    for (int k = 0; k < 5; ++k) {
      const int32_t c = L.PlaceIndex[k];
      ASSERT_TRUE(L.Points[c - 2].Y == L.Points[c - 1].Y && L.Points[c - 1].Y == L.Points[c].Y)
          << "seed " << seed << ", place " << k;
      for (int j = 0; j < 5; ++j)
        if (j != k && std::abs(L.PlaceIndex[j] - c) <= 2) ++overlapping;
    }
  }
  SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
  EXPECT_GT(overlapping, 0);  // the case is exercised
}

TEST(FlattenOverlappingPlaces, GroupsBecomeOneFlatAtTheirLeftEnd) {
  TLevel level{};
  for (int i = 0; i < kMaxPoints; ++i) level.Points[i] = TLevelPoint{32 * i, 1000 + i};
  // The flats of places 10 (points 8..10), 11 (9..11) and 12 (10..12) overlap and form one group
  // over points 8..12; 40 and 60 stand alone.
  const int32_t places[5] = {11, 40, 10, 60, 12};
  FlattenOverlappingPlaces(level, places);
  for (int p = 8; p <= 12; ++p) EXPECT_EQ(level.Points[p].Y, 1008) << p;
  EXPECT_EQ(level.Points[13].Y, 1013);
  EXPECT_EQ(level.Points[7].Y, 1007);
  for (int p : {38, 39, 40, 58, 59, 60}) EXPECT_EQ(level.Points[p].Y, 1000 + p);  // untouched
}

TEST_F(LevelSetup, FlightStartingInTheMiddleHeatBandShowsAReadableHeat) {
  // Between 400 and 600 K the warning keeps its colour; a flight starting there takes yellow,
  // the colour on the way up, and never the black of no colour at all.
  struct Case {
    int32_t temperature;
    TColor32 color;
  };
  for (const Case& c : {Case{100, kHudGreen}, Case{300, kHudYellow}, Case{500, kHudYellow},
                        Case{599, kHudYellow}, Case{650, kHudRed}}) {
    SCOPED_TRACE(c.temperature);
    Fresh();
    CurrentLevel = DefaultLevel;
    CurrentLevel.Temperature = c.temperature;
    HeatColor = kHudRed;  // as an earlier flight may have left it
    QuickGame = true;
    StartFlight();
    EXPECT_EQ(HeatColor, c.color);
    FlightTick();
    EXPECT_EQ(HeatColor, c.color);
  }
}

TEST_F(LevelSetup, AttemptsCountFlightStartsOfOneRandomLevel) {
  GenerateRandomLevel();
  EXPECT_EQ(Attempts, 1);
  FlightEarnings = 1500;
  StartFlight();
  EXPECT_EQ(Attempts, 2);
  EXPECT_EQ(FlightEarnings, 0);
  GenerateRandomLevel();
  EXPECT_EQ(Attempts, 1);
}

TEST_F(LevelSetup, FlightStartPlacesTheCraftAndResetsTheFlight) {
  TLevel& L = CurrentLevel;
  L.PointCount = 100;
  L.StartX = 700.0f;
  L.StartY = 120.0f;
  L.StartSpeedX = 0.5f;
  L.StartSpeedY = -0.25f;
  L.StartFuel = 2500.0f;
  L.Temperature = 321;
  L.Gravity = 0.02f;
  L.Wind = -0.3f;
  QuickGame = true;
  Craft.Angle = 3;
  std::memset(Craft.PlaceUsed, 1, 5);
  StartFlight();
  EXPECT_EQ(FlightState, 1);
  EXPECT_EQ(Craft.X, 700.0f);
  EXPECT_EQ(Craft.Y, 120.0f);
  EXPECT_EQ(Craft.SpeedX, 0.5f);
  EXPECT_EQ(Craft.SpeedY, -0.25f);
  EXPECT_EQ(Craft.Fuel, 2500.0f);
  EXPECT_EQ(Craft.Heat, 321.0f);
  EXPECT_EQ(Craft.Angle, 64);
  EXPECT_FLOAT_EQ(Craft.DirY, -1.0f);
  EXPECT_LE(Craft.SpinSide, 1);
  for (uint8_t used : Craft.PlaceUsed) EXPECT_FALSE(used);
  EXPECT_EQ(GravityAccel, 0.005f);
  EXPECT_EQ(WindAccel, -0.003f);
  EXPECT_EQ(CameraX, 445.0f);
  EXPECT_EQ(CameraY, 56.0f);
}

TEST_F(LevelSetup, CampaignAndCustomFlightsStartAndRestartWithTheShopsFuel) {
  CampaignLevels[3] = DefaultLevel;
  CampaignLevels[3].StartFuel = 9999.0f;
  QuickGame = false;
  SetShopFuelReader([] { return 1234.0f; });  // the shop's amount, not the level's
  StartCampaignLevel(3);
  EXPECT_EQ(Craft.Fuel, 1234.0f);
  EXPECT_EQ(ScreenMode, modeFlight);
  Craft.Fuel = 10.0f;
  StartFlight();  // the restart after a crash
  EXPECT_EQ(Craft.Fuel, 1234.0f);
  SetShopFuelReader(nullptr);
}

TEST_F(LevelSetup, ANewFlightStartsInTheAirAfterALandedOne) {
  CampaignLevels[0] = DefaultLevel;
  Craft.Landed = 1;  // as the last level ended, landed on its finishing place
  StartCampaignLevel(0);
  EXPECT_FALSE(Craft.Landed);
  // Touching the ground now lands or crashes instead of sinking through it.
  Craft.X = 32.0f * CurrentLevel.PlaceIndex[0] - 32.0f;
  Craft.Y = static_cast<float>(CurrentLevel.Points[CurrentLevel.PlaceIndex[0]].Y) - 10.0f;
  Craft.Speed = 0.1f;
  Touchdown();
  EXPECT_EQ(FlightState, flightLanded);
}

TEST_F(LevelSetup, CampaignLevelWithAltModeIsFlownLikeAnyOther) {
  // The flag once sent the game to a mode with no screen, a frozen picture with no way out.
  CampaignLevels[0] = DefaultLevel;
  CampaignLevels[0].AltMode = 1;
  Attempts = 0;
  StartCampaignLevel(0);
  EXPECT_EQ(ScreenMode, modeFlight);
  EXPECT_EQ(Attempts, 1);
  EXPECT_EQ(FlightState, flightFlying);
}

TEST_F(LevelSetup, NonFiniteLevelRealsAreReplacedAtTheFlightStart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CurrentLevel = DefaultLevel;
  CurrentLevel.Gravity = nan;
  CurrentLevel.StartX = std::numeric_limits<float>::infinity();
  CurrentLevel.Wind = 0.25f;
  StartFlight();
  EXPECT_EQ(CurrentLevel.Gravity, DefaultLevel.Gravity);
  EXPECT_EQ(CurrentLevel.StartX, DefaultLevel.StartX);
  EXPECT_EQ(CurrentLevel.Wind, 0.25f);
  EXPECT_EQ(Craft.X, DefaultLevel.StartX);
}

TEST_F(LevelSetup, UnknownLandscapeNumberShowsTheFirstTexture) {
  if (!testsupport::DataBuilt()) GTEST_SKIP() << "data files not built";
  SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
  CurrentLevel.Landscape = 200;
  LoadLandscapeImage();
  EXPECT_NE(LandscapeImage, 0u);
  EXPECT_FALSE(ApplicationTerminated());
  CurrentLevel.Landscape = 12;
  LoadLandscapeImage();
  EXPECT_NE(LandscapeImage, 0u);
  EXPECT_FALSE(ApplicationTerminated());
  FreeImage(LandscapeImage);
}

}  // namespace
