// The fourteen levels of the built campaign.cpm: their records, their feel, their tips and how they look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "campaign/briefings.h"
#include "campaign_fixture.h"
#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/ground.h"
#include "flight/render.h"
#include "flight/roinks.h"
#include "flight/start.h"
#include "level/level.h"
#include "platform/files.h"
#include "platform/pngio.h"
#include "shell/helpers.h"
#include "shell/numbers.h"
#include "shell/shell.h"

using namespace testsupport;

namespace {

using CampaignLevelsTest = CampaignFixture;

// Mid tones of the art direction's ground colours, world by world (#RRGGBB).
constexpr uint32_t kGroundMid[14] = {0x6E6E70, 0x5C4E44, 0x8E3E1E, 0xA8801E, 0x4A4238,
                                     0xB8CCDA, 0x66666E, 0xB07A4E, 0xB09A64, 0x9A5A18,
                                     0x3AA6B4, 0x24449E, 0xCEC0A8, 0x6A2E8E};

// The standing creatures of the last level (world x).
constexpr int kStanding[19] = {77,   686,  1076, 1456, 1970, 3118, 3598, 4017, 4848, 4942,
                               5326, 5648, 6032, 7055, 7457, 7985, 8336, 8782, 9628};

// Hover needs Gravity / 4 x Mass below one engine step: 0.007 x (2 x Propulsion + 2).
bool Hovers(float gravity, float mass, int propulsion) {
  return gravity / 4.0f * mass < 0.007f * static_cast<float>(2 * propulsion + 2);
}

std::string TipOf(int n) {
  std::string text;
  for (const std::string& line : Tips[n]) text += line + " ";
  return text;
}

TEST_F(CampaignLevelsTest, FileHoldsFourteenWholeRecords) {
  EXPECT_EQ(ReadBytes(std::string(KT_DATA_DIR) + "/campaign.cpm").size(), 14u * sizeof(TLevel));
}

TEST_F(CampaignLevelsTest, EveryRecordKeepsTheRulesOfALevel) {
  std::vector<int> textures;
  for (int n = 0; n < 14; ++n) {
    SCOPED_TRACE(n);
    const TLevel& L = CampaignLevels[n];
    EXPECT_GE(L.Title.Length, 1);
    EXPECT_LE(L.Title.Length, 12);
    EXPECT_EQ(L.Landscape, n < 13 ? n : L.Landscape);
    EXPECT_LE(L.Landscape, 12);
    EXPECT_EQ(L.AltMode, 0);
    EXPECT_LE(L.Background, 1);
    // Packed colours agree with their bytes; the ground is the art direction's mid tone.
    EXPECT_EQ(L.GroundColor, PackColor(L.GroundRed, L.GroundGreen, L.GroundBlue));
    EXPECT_EQ(L.FogColor, PackColor(L.FogRed, L.FogGreen, L.FogBlue));
    EXPECT_EQ(uint32_t(L.GroundRed) << 16 | uint32_t(L.GroundGreen) << 8 | L.GroundBlue, kGroundMid[n]);
    // Terrain: X = 32 x index for every point in use.
    ASSERT_GE(L.PointCount, 32);
    ASSERT_LE(L.PointCount, kMaxPoints);
    for (int i = 0; i < L.PointCount; ++i) ASSERT_EQ(L.Points[i].X, 32 * i) << "point " << i;
    // Five flat places inside the ground in use; exactly one finishes the level.
    int finishes = 0;
    for (int k = 0; k < 5; ++k) {
      const int32_t c = L.PlaceIndex[k];
      ASSERT_GE(c, 2);
      ASSERT_LT(c, L.PointCount - 3);  // the craft may stand on it inside the level's x range
      EXPECT_EQ(L.Points[c - 1].Y, L.Points[c - 2].Y) << "place " << k;
      EXPECT_EQ(L.Points[c].Y, L.Points[c - 2].Y) << "place " << k;
      EXPECT_LE(L.PlaceKind[k], 4);
      finishes += L.PlaceKind[k] == 4;
    }
    EXPECT_EQ(finishes, 1);
    // The start hangs above the ground, inside the level.
    EXPECT_GT(L.StartX, 0.0f);
    EXPECT_LT(L.StartX, 32.0f * static_cast<float>(L.PointCount) - 96.0f);
    CurrentLevel = L;
    EXPECT_LT(L.StartY + 15.0f, static_cast<float>(GroundY(L.StartX)) - 100.0f);
  }
}

TEST_F(CampaignLevelsTest, WorldsFeelAsTheirTablesSay) {
  // The new game's craft: 1000 kg of fuel, two coolers, one shock absorber, steel, no upgrades.
  TCraftState newCraft{};
  newCraft.Fuel = 1000.0f;
  newCraft.CoolingAggregates = 2;
  newCraft.ShockAbsorbers = 1;
  const float mass = CraftMass(newCraft);
  EXPECT_NEAR(mass, 3.54f, 1e-5f);
  struct Feel {
    float gravityLow, gravityHigh;
    int32_t heatLow, heatHigh;
  };
  const Feel feel[14] = {
      {0.003f, 0.005f, 150, 400},    // Moon
      {0.0065f, 0.0075f, 600, 650},  // Mercury
      {0.0065f, 0.0075f, 150, 300},  // Mars
      {0.011f, 0.014f, 600, 650},    // Venus
      {0.003f, 0.005f, 0, 150},      // Callisto
      {0.003f, 0.005f, 0, 150},      // Europa
      {0.003f, 0.005f, 0, 150},      // Ganymede
      {0.020f, 0.024f, 0, 200},      // Jupiter
      {0.013f, 0.015f, 0, 200},      // Saturn
      {0.003f, 0.005f, 0, 150},      // Titan
      {0.012f, 0.014f, 0, 100},      // Uranus
      {0.012f, 0.014f, 0, 100},      // Neptune
      {0.003f, 0.005f, 0, 100},      // Pluto
      {-0.006f, -0.003f, 0, 400},    // the roinks' moon pushes the craft away
  };
  for (int n = 0; n < 14; ++n) {
    SCOPED_TRACE(n);
    const TLevel& L = CampaignLevels[n];
    EXPECT_GE(L.Gravity, feel[n].gravityLow);
    EXPECT_LE(L.Gravity, feel[n].gravityHigh);
    EXPECT_GE(L.Temperature, feel[n].heatLow);
    EXPECT_LE(L.Temperature, feel[n].heatHigh);
    // The basic engine carries the new craft everywhere up to Ganymede, not on Jupiter; the
    // first upgrade carries it there.
    EXPECT_EQ(Hovers(L.Gravity, mass, 0), n != 7);
    EXPECT_TRUE(Hovers(L.Gravity, mass + 0.2f, 1));
  }
  // Longer levels as the campaign goes on; the last is the longest, long enough for all its
  // creatures.
  EXPECT_LT(CampaignLevels[0].PointCount, CampaignLevels[12].PointCount);
  for (int n = 0; n < 13; ++n) EXPECT_LT(CampaignLevels[n].PointCount, CampaignLevels[13].PointCount);
  EXPECT_GE(CampaignLevels[13].PointCount, 316);
}

TEST_F(CampaignLevelsTest, TipsMakeSenseOnTheirWorlds) {
  float lightest = 1.0f;
  for (const TLevel& L : CampaignLevels)
    if (L.Gravity > 0.0f) lightest = std::min(lightest, L.Gravity);
  for (int n = 0; n < 14; ++n) {
    const TLevel& L = CampaignLevels[n];
    const std::string tip = TipOf(n);
    SCOPED_TRACE(std::to_string(n) + ": " + tip);
    auto says = [&](const char* words) { return tip.find(words) != std::string::npos; };
    // Wind where the tip warns of it, and calm (or a breeze) elsewhere.
    EXPECT_EQ(std::abs(L.Wind) >= 0.4f, says("wind"));
    // Hot where the tip sends the player to cooling, cold where it says so.
    EXPECT_EQ(L.Temperature >= 600, says("shockcooler") || says("buy the cooling"));
    if (says("cold")) {
      EXPECT_LT(L.Temperature, 150);
    }
    // The new propulsion where gravity is beyond the basic engine.
    if (says("propulsion")) {
      EXPECT_FALSE(Hovers(L.Gravity, 3.0f, 0));
    }
    // Places hard to find: in haze, or sunk in pits.
    if (says("placedetector")) {
      EXPECT_EQ(L.Background, 1);
    }
    if (says("steady")) {
      EXPECT_EQ(L.Gravity, lightest);
    }
    EXPECT_EQ(L.Gravity < 0.0f, says("upside"));
  }
  // More wind on Neptune than on Uranus, more there than on Saturn.
  EXPECT_GT(std::abs(CampaignLevels[11].Wind), std::abs(CampaignLevels[10].Wind));
  EXPECT_GT(std::abs(CampaignLevels[10].Wind), std::abs(CampaignLevels[8].Wind));
  // Titan's places lie in pits whose walls stand well above them.
  const TLevel& titan = CampaignLevels[9];
  for (int k = 0; k < 5; ++k) {
    const int32_t c = titan.PlaceIndex[k];
    EXPECT_LE(titan.Points[c - 3].Y, titan.Points[c].Y - 40) << k;
    EXPECT_LE(titan.Points[c + 1].Y, titan.Points[c].Y - 40) << k;
  }
}

TEST_F(CampaignLevelsTest, CreaturesStandOnLevelGroundOffThePlaces) {
  const TLevel& L = CampaignLevels[13];
  CurrentLevel = L;
  for (int i = 0; i < 19; ++i) {
    SCOPED_TRACE(kStanding[i]);
    const int n = RoundEven(kStanding[i] / 32.0);
    ASSERT_LT(n + 2, L.PointCount);
    // The point it is placed by, both neighbours level with it, the next ones nearly so.
    EXPECT_EQ(L.Points[n - 1].Y, L.Points[n].Y);
    EXPECT_EQ(L.Points[n + 1].Y, L.Points[n].Y);
    EXPECT_LE(std::abs(L.Points[n - 2].Y - L.Points[n].Y), 24);
    EXPECT_LE(std::abs(L.Points[n + 2].Y - L.Points[n].Y), 24);
    // Its feet on the ground where it is drawn.
    EXPECT_EQ(Roinks[i].BaseY + 16.0f, static_cast<float>(GroundY(Roinks[i].BaseX)));
    for (int k = 0; k < 5; ++k) {
      const int32_t c = L.PlaceIndex[k];
      EXPECT_TRUE(n + 1 < c - 2 || n - 1 > c) << "on place " << k;
    }
  }
  // The fliers hover over ground in use.
  for (int i = 19; i < 64; ++i) EXPECT_LT(Roinks[i].BaseX, 32.0f * static_cast<float>(L.PointCount - 1));
}

// The first frame of each world after one tick, as the flight draws it. Set
// KT_CAMPAIGN_FRAMES to a folder to keep them as PNGs to look at.
TEST_F(CampaignLevelsTest, FirstFramesShowFourteenDistinctWorlds) {
  Options.Ground = 4;
  Options.FogQuality = 1;
  Options.FogFormat = fmtARGB8888;
  Options.MenuFormat = fmtARGB8888;
  LoadFlightAssets();
  Craft.Fuel = 1000.0f;
  const char* folder = std::getenv("KT_CAMPAIGN_FRAMES");
  std::vector<std::vector<double>> looks;
  for (int n = 0; n < 14; ++n) {
    SCOPED_TRACE(n);
    LevelNumber = static_cast<uint8_t>(n);
    StartCampaignLevel(n);
    FlightTick();
    RenderFlight();
    const uint32_t* px = Screen.Pixels();
    // The frame's mean colour in four bands from top to bottom.
    std::vector<double> look(12, 0.0);
    for (int y = 0; y < Canvas::Height; ++y)
      for (int x = 0; x < Canvas::Width; ++x) {
        const uint32_t c = px[y * Canvas::Width + x];
        const int band = y * 4 / Canvas::Height;
        for (int k = 0; k < 3; ++k) look[band * 3 + k] += (c >> (8 * k)) & 0xFF;
      }
    for (double& v : look) v /= Canvas::Width * Canvas::Height / 4.0;
    for (const std::vector<double>& other : looks) {
      double distance = 0;
      for (int k = 0; k < 12; ++k) distance += std::abs(look[k] - other[k]);
      EXPECT_GT(distance, 20.0) << "looks like an earlier world";
    }
    looks.push_back(look);
    if (folder) {
      std::string error;
      WritePng(std::string(folder) + "/world" + std::to_string(n) + ".png", Canvas::Width,
               Canvas::Height, px, false, error);
    }
  }
}

}  // namespace
