// The example maps the asset builder writes: well-formed levels that a custom game can fly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/values.h"
#include "level/level.h"
#include "flight/start.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "test_support.h"

using namespace testsupport;

TEST(ExampleMaps, EachIsAWellFormedLevelThatFlies) {
  ASSERT_TRUE(DataBuilt());
  std::vector<std::string> names;
  ListFolder(fs::path(KT_DATA_DIR) / "maps", ".kmf", names);
  int examples = 0;
  for (const std::string& name : names) {
    // Maps the tests themselves saved there (F2 in a quick game) are not examples.
    if (name.rfind("random", 0) == 0) continue;
    SCOPED_TRACE(name);
    ++examples;
    EXPECT_EQ(fs::file_size(fs::path(KT_DATA_DIR) / "maps" / name), sizeof(TLevel));
    ResetProgramState();
    InputReset();
    RandomSeed(3);
    TLevel L;
    LoadMapFile((fs::path(KT_DATA_DIR) / "maps" / name).string(), L);
    EXPECT_GT(L.Title.Length, 0);
    EXPECT_LE(L.Title.Length, 12);
    EXPECT_GE(L.PointCount, 70);
    EXPECT_LE(L.PointCount, kMaxPoints);
    EXPECT_LE(L.Landscape, 12);
    EXPECT_GE(L.Gravity, 0.005f);
    EXPECT_LE(L.Gravity, 0.03f);
    EXPECT_EQ(L.GroundColor, PackColor(L.GroundRed, L.GroundGreen, L.GroundBlue));
    for (int i = 0; i < L.PointCount; ++i) ASSERT_EQ(L.Points[i].X, 32 * i) << i;
    int finishes = 0;
    for (int k = 0; k < 5; ++k) {
      const int c = L.PlaceIndex[k];
      ASSERT_GE(c, 2);
      ASSERT_LT(c, L.PointCount - 3);  // inside the part the craft may fly over
      EXPECT_EQ(L.Points[c - 1].Y, L.Points[c - 2].Y) << "place " << k;
      EXPECT_EQ(L.Points[c].Y, L.Points[c - 2].Y) << "place " << k;
      EXPECT_LE(L.PlaceKind[k], 4);
      finishes += L.PlaceKind[k] == 4;
      if (k > 0) {
        EXPECT_GT(c - 2, L.PlaceIndex[k - 1]) << "places overlap";
      }
    }
    EXPECT_EQ(finishes, 1);
    // The craft starts in the air above the first place, and falls freely for two seconds
    // without touching anything.
    CurrentLevel = L;
    QuickGame = true;
    StartFlight();
    SetScreenMode(modeFlight);
    const int under = static_cast<int>(Craft.X) / 32;
    EXPECT_LT(Craft.Y, L.Points[under].Y - 300);
    for (int t = 0; t < 200; ++t) FlightTick();
    EXPECT_EQ(FlightState, flightFlying);
    EXPECT_TRUE(std::isfinite(Craft.X) && std::isfinite(Craft.Y));
  }
  EXPECT_EQ(examples, 4);
}

