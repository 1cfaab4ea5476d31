// Tests of the flight scene: HUD texts, stars, ground styles, minimap, flares, particles, robustness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "flight/assets.h"
#include "flight/render.h"
#include "flight/roinks.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/camera.h"
#include "flight/ground.h"
#include "flight/landing.h"
#include "flight/warnings.h"
#include "flight/hud.h"
#include "flight/particles.h"
#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "level/view.h"
#include "platform/font.h"
#include "platform/images.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"

namespace {

constexpr TColor32 kRed = 0xFF0000FFu;
constexpr TColor32 kBlue = 0xFFFF0000u;

uint32_t Rgb(int x, int y) { return Screen.Pixels()[y * Canvas::Width + x] & 0xFFFFFFu; }
int Red(uint32_t c) { return c & 0xFF; }
int Green(uint32_t c) { return (c >> 8) & 0xFF; }
int Blue(uint32_t c) { return (c >> 16) & 0xFF; }

ImageHandle SolidImage(int w, int h, TColor32 color) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, color);
  return CreateImage(w, h, 1, px.data(), fmtARGB8888);
}

// Eight 32 x 256 ground patterns: the top 16 rows red, the rest blue.
ImageHandle GroundPatterns() {
  std::vector<uint32_t> px(32 * 256 * 8);
  for (int p = 0; p < 8; ++p)
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 32; ++x) px[(p * 256 + y) * 32 + x] = y < 16 ? kRed : kBlue;
  return CreateImage(32, 256, 8, px.data(), fmtARGB8888);
}

class FlightRender : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    FreeAllImages();
    // A flat level far below the view; the view at the level's top-left; black sky; no stars.
    SetFlatGround(2000);
    CameraX = 0;
    CameraY = -1;
    ZoomActive = false;
    Craft.X = 240;
    Craft.Y = 200;
    Craft.CraftScale = 256;
    Craft.Angle = 64;
    for (TPoint& s : StarField) s = {-10, -10};
    LevelNumber = 0;
    FlightState = 1;
    TickCount = 200;  // foot lights off
  }
  void TearDown() override {
    FreeAllImages();
    ResetProgramState();
  }
  static void SetFlatGround(int32_t y) {
    CurrentLevel.PointCount = 100;
    for (int i = 0; i < kMaxPoints; ++i) CurrentLevel.Points[i] = {32 * i, y};
  }
};

TEST(FlightHudText, ValuesRoundHalfToEvenWithTheirUnits) {
  struct Case {
    HudText text;
    const char* expected;
  };
  const Case cases[] = {
      {FuelText(499.5f), "500 KG"},
      {FuelText(498.5f), "498 KG"},
      {FuelText(0.0f), "0 KG"},
      {FuelText(-2.5f), "-2 KG"},
      {FuelText(std::numeric_limits<float>::quiet_NaN()), "0 KG"},
      {FuelText(3.0e38f), "9223372036854775807 KG"},
      {HeatText(300.5f), "300 K"},
      {HeatText(301.5f), "302 K"},
      {HeightText(3), "2"},
      {HeightText(5), "2"},
      {HeightText(7), "4"},
      {HeightText(4294967295u), "2147483648"},
      {SpeedText(0.125f), "2m/s"},   // 2.5
      {SpeedText(0.375f), "8m/s"},   // 7.5
      {SpeedText(1.0f), "20m/s"},
      {FramesText(60), "Frames: 60"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.View(), c.expected);
}

TEST(FlightHudText, PulseSwingsBetweenPinkishRedAndWhite) {
  struct Case {
    uint8_t tick;
    TColor32 color;
  };
  const Case cases[] = {
      {0, 0x009B9BFFu},    // c = 155
      {64, 0x00FFFFFFu},   // sin = 1: white
      {128, 0x009B9BFFu},  // sin(pi) is a hair above 0: still 155
      {192, 0x003737FFu},  // c = 55
      {32, 0x00E2E2FFu},   // 70.71 -> 71, c = 226
  };
  for (const Case& c : cases) EXPECT_EQ(HudPulseColor(c.tick), c.color) << int(c.tick);
}

TEST(FlightHudText, ScreenRoundIsSafeForAnyReal) {
  EXPECT_EQ(ScreenRound(2.5), 2);
  EXPECT_EQ(ScreenRound(3.5), 4);
  EXPECT_EQ(ScreenRound(-0.5), 0);
  EXPECT_EQ(ScreenRound(std::nan("")), 0);
  EXPECT_EQ(ScreenRound(1e300), 1073741824);
  EXPECT_EQ(ScreenRound(-1e300), -1073741824);
}

// The stars' alpha is a third of how far the sky is from white: a star pixel on sky (r, g, b)
// gains that alpha in every channel, so it shows on a black sky and not on a white one.
TEST_F(FlightRender, StarsFadeWithTheSkyBrightness) {
  struct Case {
    uint8_t r, g, b;
    int er, eg, eb;
  };
  const Case cases[] = {
      {0, 0, 0, 255, 255, 255},
      {255, 0, 0, 255, 170, 170},
      {255, 255, 0, 255, 255, 85},
      {255, 255, 255, 255, 255, 255},
  };
  StarField[0] = {50, 300};
  StarField[255] = {60, 300};
  for (const Case& c : cases) {
    SkyShade[0] = c.r;
    SkyShade[1] = c.g;
    SkyShade[2] = c.b;
    RenderFlight();
    for (int x : {50, 60}) {
      const uint32_t p = Rgb(x, 300);
      EXPECT_NEAR(Red(p), c.er, 1) << int(c.r) << "," << int(c.g) << "," << int(c.b);
      EXPECT_NEAR(Green(p), c.eg, 1);
      EXPECT_NEAR(Blue(p), c.eb, 1);
    }
    EXPECT_EQ(Rgb(55, 300), PackColor(c.r, c.g, c.b) & 0xFFFFFFu);  // no star there
  }
}

TEST_F(FlightRender, MinimapMarksTheCraftOnlyWhileNotExploding) {
  const int mx = MapX(Craft.X), my = MapY(Craft.Y);
  ASSERT_GE(mx, 386);
  ASSERT_LT(my, 126);
  for (bool exploding : {false, true}) {
    Exploding = exploding;
    RenderFlight();
    EXPECT_EQ(Rgb(mx - 1, my - 1), exploding ? 0u : 0x00FF00u) << exploding;
    EXPECT_EQ(Rgb(mx, my), exploding ? 0u : 0x00FF00u) << exploding;
  }
}

TEST_F(FlightRender, MinimapIsClippedToItsCorner) {
  // Terrain 1100 below the camera maps to minimap y 124, inside the corner; at 1200 to y 132,
  // which lies below the minimap and must not be drawn over the main view.
  SetFlatGround(1100);
  RenderFlight();
  EXPECT_GT(Green(Rgb(420, 124)), 200);
  SetFlatGround(1200);
  RenderFlight();
  EXPECT_EQ(Rgb(420, 132), 0u);
}

TEST_F(FlightRender, LensFlaresNeedTheSunNearTheScreenAndVisible) {
  LensFlareImage = SolidImage(32, 32, 0xFFFFFFFFu);
  LensFlare2Image = SolidImage(32, 32, 0xFFFFFFFFu);
  struct Case {
    float sunX, sunY;
    bool visible;
    bool drawn;
  };
  const Case cases[] = {
      {-50, 100, true, true},  {-64, 100, true, true},  {-65, 100, true, false},
      {576, 100, true, true},  {577, 100, true, false}, {100, -64, true, true},
      {100, -65, true, false}, {100, 448, true, true},  {100, 449, true, false},
      {-50, 100, false, false},
  };
  for (const Case& c : cases) {
    CurrentLevel.SunX = c.sunX;
    CurrentLevel.SunY = c.sunY;
    SunVisible = c.visible;
    RenderFlight();
    // The red flare sits on the screen centre, whatever the sun's position.
    const uint32_t centre = Rgb(255, 192);
    if (c.drawn) {
      EXPECT_GT(Red(centre), 200) << c.sunX << "," << c.sunY;
      EXPECT_EQ(Green(centre), 0);
    } else {
      EXPECT_EQ(centre, 0u) << c.sunX << "," << c.sunY << "," << c.visible;
    }
  }
}

TEST_F(FlightRender, LensFlaresLineUpAwayFromTheSun) {
  LensFlareImage = SolidImage(32, 32, 0xFFFFFFFFu);
  LensFlare2Image = SolidImage(32, 32, 0xFFFFFFFFu);
  SunVisible = true;
  CurrentLevel.SunX = 65;  // dx = 190, dy = 0
  CurrentLevel.SunY = 192;
  RenderFlight();
  // Green flare: 255 + Round(190 / 1.7) = 367, scale 128: 16 pixels wide.
  EXPECT_GT(Green(Rgb(367, 192)), 200);
  EXPECT_EQ(Red(Rgb(367, 192)), 0);
  // Magenta flare: 255 + Round(190 / 3.8) = 305.
  EXPECT_GT(Red(Rgb(305, 192)), 200);
  EXPECT_GT(Blue(Rgb(305, 192)), 200);
}

TEST_F(FlightRender, GroundStylesFilledAndLine) {
  SetFlatGround(100);  // surface at screen y 101
  CurrentLevel.GroundColor = 0xFF3070B0u;
  struct Case {
    uint8_t style;
    int x, y;
    uint32_t expected;
  };
  const Case cases[] = {
      {0, 100, 200, 0x3070B0u}, {0, 100, 383, 0x3070B0u}, {0, 100, 99, 0u},
      {1, 100, 101, 0x3070B0u}, {1, 100, 200, 0u},        {1, 100, 99, 0u},
      {7, 100, 200, 0u},  // unknown style: no ground
  };
  for (const Case& c : cases) {
    Options.Ground = c.style;
    RenderFlight();
    EXPECT_EQ(Rgb(c.x, c.y), c.expected) << int(c.style) << " at " << c.x << "," << c.y;
  }
}

// Textured ground: each pattern stands upright under the surface and repeats downward until the
// tiles pass world y 383; zoomed, everything is twice as large.
TEST_F(FlightRender, TexturedGroundStacksUprightTiles) {
  LandscapeImage = GroundPatterns();
  Options.Ground = 3;
  struct Case {
    int32_t surface;
    bool zoom;
    int y;
    TColor32 expected;  // 0 for sky
  };
  const Case cases[] = {
      {100, false, 90, 0},      {100, false, 104, kRed},  {100, false, 200, kBlue},
      {100, false, 361, kRed},  {100, false, 380, kBlue},
      // 600 pixels above the floor: three tiles, the third starting 512 below the surface.
      {-217, false, 10, kBlue}, {-217, false, 300, kRed}, {-217, false, 380, kBlue},
      {100, true, 195, 0},      {100, true, 210, kRed},   {100, true, 300, kBlue},
  };
  for (const Case& c : cases) {
    SetFlatGround(c.surface);
    ZoomActive = c.zoom;
    RenderFlight();
    const uint32_t p = Rgb(100, c.y);
    const std::string where =
        std::to_string(c.surface) + (c.zoom ? " zoomed" : "") + " y " + std::to_string(c.y);
    if (c.expected == 0) {
      EXPECT_EQ(p, 0u) << where;
    } else if (c.expected == kRed) {
      EXPECT_GT(Red(p), 200) << where;
      EXPECT_LT(Blue(p), 50) << where;
    } else {
      EXPECT_GT(Blue(p), 200) << where;
      EXPECT_LT(Red(p), 50) << where;
    }
  }
}

TEST_F(FlightRender, ShadeTexturedGroundFadesIntoBlack) {
  LandscapeImage = GroundPatterns();
  Options.Ground = 4;
  SkyShade[2] = 200;
  SetFlatGround(100);  // surface at 101, tile down to 357, black below
  RenderFlight();
  EXPECT_EQ(Rgb(100, 90), 0xC80000u);   // sky
  EXPECT_GT(Red(Rgb(100, 103)), 200);    // lit surface
  EXPECT_LT(Blue(Rgb(100, 340)), 40);    // faded
  EXPECT_GT(Blue(Rgb(100, 200)), Blue(Rgb(100, 300)));
  EXPECT_EQ(Rgb(100, 370), 0u);          // black fill down to the floor
}

// The sky and the fog leave out what the ground paints over; the frame must still not depend on
// what the surface held before it, for any ground style, hills, view and zoom.
TEST_F(FlightRender, FrameDoesNotDependOnTheLastOne) {
  LandscapeImage = GroundPatterns();
  std::vector<uint32_t> fog(48 * 40);
  for (size_t i = 0; i < fog.size(); ++i) fog[i] = static_cast<uint32_t>(i * 2654435761u) | 0x40000000u;
  NebulaImage = CreateImage(48, 40, 1, fog.data(), fmtARGB8888);
  CurrentLevel.Background = 1;
  CurrentLevel.FogColor = 0xFFC0E0FFu;
  CurrentLevel.GroundColor = 0xFF3070B0u;
  SkyShade[0] = 40;
  SkyShade[2] = 90;
  uint32_t seed = 12345;
  auto below = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % n);
  };
  std::vector<uint32_t> first(Canvas::Width * Canvas::Height);
  for (int trial = 0; trial < 90; ++trial) {
    Options.Ground = static_cast<uint8_t>(trial % 5);
    ZoomActive = trial % 3 == 1;
    CameraX = static_cast<float>(below(2000));
    CameraY = static_cast<float>(below(4) == 0 ? below(120) : -1 - below(50));
    BackgroundX = static_cast<float>(below(300)) - 150.0f;
    BackgroundY = static_cast<float>(below(300)) - 100.0f;
    // Points out of order or far out of range, as a damaged map may have them.
    const bool jumbled = trial % 7 == 3, extreme = trial % 11 == 6;
    for (int i = 0; i < kMaxPoints; ++i) {
      CurrentLevel.Points[i] = {32 * i + (jumbled ? below(81) - 40 : 0), below(384)};
      if (extreme && below(3) == 0)
        CurrentLevel.Points[i] = {below(2) ? INT32_MAX : INT32_MIN, below(2) ? INT32_MAX : -3000000};
    }
    const std::string scene = "trial " + std::to_string(trial) + " style " +
                              std::to_string(Options.Ground) + (ZoomActive ? " zoomed" : "");
    std::fill(Screen.Pixels(), Screen.Pixels() + Canvas::Width * Canvas::Height, 0u);
    RenderFlight();
    std::copy(Screen.Pixels(), Screen.Pixels() + first.size(), first.begin());
    std::fill(Screen.Pixels(), Screen.Pixels() + Canvas::Width * Canvas::Height, 0xFFFFFFFFu);
    RenderFlight();
    int differ = 0;
    for (size_t i = 0; i < first.size(); ++i) differ += Screen.Pixels()[i] != first[i];
    ASSERT_EQ(differ, 0) << scene;
  }
}

TEST_F(FlightRender, HudValueTakesItsColour) {
  if (!LoadFont(StandardFont, std::string(KT_DATA_DIR) + "/standard.Fnt", fmtARGB1555))
    GTEST_SKIP() << "standard.Fnt not built";
  Craft.Fuel = 499.5f;
  auto redPixels = [] {
    int n = 0;
    for (int y = 5; y < 21; ++y)
      for (int x = 50; x < 114; ++x) {
        const uint32_t p = Rgb(x, y);
        if (Red(p) > 150 && Green(p) < 60) ++n;
      }
    return n;
  };
  FuelColor = kHudRed;
  RenderFlight();
  EXPECT_GT(redPixels(), 10);
  FuelColor = kHudGreen;
  RenderFlight();
  EXPECT_EQ(redPixels(), 0);
  FreeFont(StandardFont);
}

// The oldest fire patterns are pure black; a particle showing one is left out, which must never
// hide a particle of an image whose pattern is not black (such as a newly loaded one).
TEST_F(FlightRender, ParticlesFollowTheirImagesPatterns) {
  auto twoPatterns = [](TColor32 second) {
    std::vector<uint32_t> px(2 * 16 * 16, 0xFFFFFFFFu);
    for (int i = 256; i < 512; ++i) px[i] = second;
    return CreateImage(16, 16, 2, px.data(), fmtRGB565);
  };
  Exhaust[0] = {200, 150, 0, 0, true, 1, 256, 0, 1, false};
  SidePuffs[0] = {300, 150, 0, 0, true, 1, 256, 0, 1, false};
  CoolCloud[0] = {100, 150, 0, 0, 0, 1, true, 256};
  struct Case {
    TColor32 second;
    uint32_t expected;
  };
  for (const Case& c : {Case{0xFF000000u, 0u}, Case{0xFFFFFFFFu, 0xFFFFFFu},
                        Case{0xFF000000u, 0u}}) {
    FreeImage(Craft.ImgDownfire);
    FreeImage(Craft.ImgCooling);
    Craft.ImgDownfire = twoPatterns(c.second);
    Craft.ImgCooling = twoPatterns(c.second);
    RenderFlight();
    EXPECT_EQ(Rgb(200, 150), c.expected);
    EXPECT_EQ(Rgb(300, 150), c.expected);
    EXPECT_EQ(Rgb(100, 150), c.expected);
  }
  // Pattern 0 is white: drawn whatever the other patterns hold.
  Exhaust[0].Age = 0;
  RenderFlight();
  EXPECT_EQ(Rgb(200, 150), 0xFFFFFFu);
}

// Save games and map files can hold anything: the scene must draw without reading outside the
// arrays or converting out-of-range reals (the sanitizer build checks both).
TEST_F(FlightRender, AbsurdStateDrawsWithoutFaults) {
  using Mutation = void (*)();
  const Mutation mutations[] = {
      [] { CurrentLevel.PointCount = 0; },
      [] { CurrentLevel.PointCount = -7; },
      [] { CurrentLevel.PointCount = 2000000000; },
      [] {
        Craft.Placedetector = 1;
        Craft.NearestPlace = 3;
        CurrentLevel.PlaceIndex[3] = 2147483647;
      },
      [] {
        Craft.Placedetector = 1;
        Craft.NearestPlace = 200;
      },
      [] {
        Craft.Placedetector = 1;
        Craft.NearestPlace = 0;
        CurrentLevel.PlaceIndex[0] = -2147483647 - 1;
      },
      [] { CameraX = std::numeric_limits<float>::quiet_NaN(); },
      [] { CameraY = -std::numeric_limits<float>::infinity(); },
      [] { CameraX = 3e38f; },
      [] {
        CurrentLevel.SunX = std::numeric_limits<float>::quiet_NaN();
        CurrentLevel.SunScale = 1e30f;
        SunVisible = true;
      },
      [] {
        CurrentLevel.Background = 1;
        BackgroundX = std::numeric_limits<float>::infinity();
        BackgroundY = -3e38f;
      },
      [] { Options.Ground = 255; },
      [] {
        for (int i = 0; i < kMaxPoints; ++i)
          CurrentLevel.Points[i] = {i % 2 ? 2147483647 : -2147483647 - 1,
                                    i % 3 ? -2147483647 : 2147483647};
      },
      [] {
        Exploding = true;
        Explosion.Visible = true;
        Explosion.Frame = 4000000000u;
        for (TDebris& d : Debris) d = {std::nanf(""), 1e30f, 0, 0, 7, 255, true};
      },
      [] {
        LevelNumber = 13;
        for (TRoink& r : Roinks) {
          r.OnScreen = 1;
          r.PosX = std::nanf("");
          r.BaseX = 3e38f;
          r.Scale = 65535;
        }
      },
      [] {
        ZoomActive = true;
        for (TExhaustParticle& p : Exhaust)
          p = {1e30f, std::nanf(""), 0, 0, true, 4000000000u, 2147483647, 0, 1, false};
        for (TExhaustParticle& p : SidePuffs)
          p = {-1e30f, 5, 0, 0, true, 17, 2147483647, 0, 1, false};
      },
      [] {
        Craft.Fuel = std::numeric_limits<float>::infinity();
        Craft.Heat = -3e38f;
        Craft.Speed = std::nanf("");
        FuelColor = kHudRed;
        HeatColor = kHudRed;
        FlightState = 2;
        ArrowFrame = -5;
      },
  };
  for (size_t m = 0; m < std::size(mutations); ++m) {
    for (uint8_t style = 0; style <= 4; ++style) {
      SetUp();
      LandscapeImage = GroundPatterns();
      // Every image present, so that every drawing call really draws.
      for (ImageHandle* h : {&Craft.ImgCraft, &Craft.ImgCraftDetail, &Craft.ImgDownfire,
                             &Craft.ImgCooling, &Craft.ImgBigfire, &SunImage, &LensFlareImage,
                             &LensFlare2Image, &HudPanelImage, &NebulaImage, &DebrisImage,
                             &FlareImage, &RoinkImage, &NextArrowImage})
        *h = SolidImage(8, 8, 0xFFFFFFFFu);
      Options.Ground = style;
      mutations[m]();
      RenderFlight();
    }
  }
  SUCCEED();
}

}  // namespace
