// The camera: world to screen mappings, the flight start, the per-tick step and the zoom choice.
#include <gtest/gtest.h>

#include <limits>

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
#include "platform/rng.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "flight_fixture.h"

namespace {

// Each test starts from a reset program state, random seed 3 and a flat level at temperature 0 in
// quick-game mode, so camera values depend only on what the test sets.
class View : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    RandomSeed(3);
    testsupport::FlatLevel();
    CurrentLevel.Temperature = 0;
    QuickGame = true;
  }
  // Sets the level's start point before StartFlight, which places the craft there and derives the
  // camera, background and sun offsets read below.
  void StartAt(float x, float y) {
    CurrentLevel.StartX = x;
    CurrentLevel.StartY = y;
    StartFlight();
  }
};

// Screen coordinates are world minus camera, rounded half to even: 1255 - 1000 = 255 and -436 +
// 500 = 64.
TEST_F(View, ScreenCoordinatesRoundHalfToEven) {
  CameraX = 0.0f;
  CameraY = 0.0f;
  EXPECT_EQ(ToScreenX(100.5f), 100);
  EXPECT_EQ(ToScreenX(101.5f), 102);
  EXPECT_EQ(ToScreenY(2.5f), 2);
  EXPECT_EQ(ToScreenY(3.5f), 4);
  CameraX = 1000.0f;
  CameraY = -500.0f;
  EXPECT_EQ(ToScreenX(1255.0f), 255);
  EXPECT_EQ(ToScreenY(-436.0f), 64);
  // The zoomed view shows the strip CameraX + 128 .. + 384 and the upper 192 pixels.
  EXPECT_EQ(ZoomX(1128.0f), 0);
  // The zoomed view doubles distances: (1384 - 1128) x 2 = 512, and 192 units below CameraY give
  // 384.
  EXPECT_EQ(ZoomX(1384.0f), 512);
  EXPECT_EQ(ZoomY(-500.0f + 192.0f), 384);
  EXPECT_EQ(ZoomX(1128.25f), 0);  // 0.5 rounds to 0
  EXPECT_EQ(ZoomX(1128.75f), 2);  // 1.5 rounds to 2
}

// The fast versions must match RoundEven and TruncSat everywhere listed: halves near the float
// precision limit, the int32 ends, values past them, infinities and NaN.
TEST_F(View, QuickRoundingAgreesWithRoundEven) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 0.49999997f, 383.5f, 4194303.5f,
                  4194304.5f, 8388607.5f, 16777217.0f, -2147483648.0f, 2147483520.0f,
                  2147483648.0f, -3e9f, 1e20f, -1e20f, inf, -inf, nan}) {
    EXPECT_EQ(RoundFloat(v), RoundEven(v)) << v;
    EXPECT_EQ(TruncFloat(v), TruncSat(v)) << v;
  }
  EXPECT_EQ(TruncFloat(-0.9f), 0);
  EXPECT_EQ(TruncFloat(-32.5f), -32);
}

TEST_F(View, MinimapRoundsTheScreenCoordinateFirst) {
  CameraX = 0.0f;
  CameraY = 0.0f;
  EXPECT_EQ(MapX(0.0f), 384);
  EXPECT_EQ(MapY(0.0f), 32);
  // The minimap is 384 + screen x / 12 and 32 + screen y / 12: 120 / 12 = 10 gives 394, and -120
  // gives 22.
  EXPECT_EQ(MapX(120.0f), 394);
  EXPECT_EQ(MapX(6.0f), 384);    // 384.5 rounds to 384
  EXPECT_EQ(MapX(18.0f), 386);   // 385.5 rounds to 386
  EXPECT_EQ(MapX(17.6f), 386);   // screen 18 first, then 385.5
  EXPECT_EQ(MapY(-120.0f), 22);
}

TEST_F(View, FlightStartPutsTheCraftAtScreen255By64) {
  // At x 100 the camera would start at 100 - 255 = -155 but stays at 0; y needs no clamp: 100 - 64
  // = 36.
  StartAt(100.0f, 100.0f);
  EXPECT_EQ(CameraX, 0.0f);
  EXPECT_EQ(ToScreenX(Craft.X), 100);
  EXPECT_EQ(CameraY, 36.0f);
  StartAt(1000.0f, -200.0f);
  EXPECT_EQ(CameraX, 745.0f);
  EXPECT_EQ(CameraY, -264.0f);
  EXPECT_EQ(ToScreenX(Craft.X), 255);
  EXPECT_EQ(ToScreenY(Craft.Y), 64);
  // The background moves at half the camera and the sun shift at a tenth: -264 / 2 = -132, 745 /
  // 10 = 74.5 and -264 / 10 = -26.4.
  EXPECT_EQ(BackgroundX, 745.0f * 0.5f);
  EXPECT_EQ(BackgroundY, -132.0f);
  EXPECT_FLOAT_EQ(SunShiftX, 74.5f);
  EXPECT_FLOAT_EQ(SunShiftY, -26.4f);
}

TEST_F(View, BackgroundWrapsEvery192Pixels) {
  StartAt(1000.0f, 100.0f);
  BackgroundX = 0.0f;
  Craft.SpeedX = 2.0f;
  float expected = 0.0f;
  int wraps = 0;
  for (int i = 0; i < 400; ++i) {
    Craft.X += Craft.SpeedX;
    CameraStep();
    // The background moves half the craft's 2-unit step and drops back by 192 once past it, so 400
    // steps wrap twice, at totals 193 and 385.
    expected += 1.0f;
    if (expected > 192.0f) {
      expected -= 192.0f;
      ++wraps;
    }
    ASSERT_EQ(BackgroundX, expected) << i;
  }
  EXPECT_EQ(wraps, 2);
  EXPECT_EQ(CameraX, 745.0f + 800.0f);
  EXPECT_NEAR(SunShiftX, 74.5f + 80.0f, 0.01f);
}

TEST_F(View, HorizontalCameraStopsNearTheEndsOfTheLevel) {
  StartAt(100.0f, 100.0f);
  Craft.SpeedX = 3.0f;
  for (int i = 0; i < 50; ++i) {  // x 103 .. 250: left of the band
    Craft.X += Craft.SpeedX;
    CameraStep();
  }
  EXPECT_EQ(CameraX, 0.0f);
  // The band ends at 32 x PointCount - 352 = 2848.
  Craft.X = 2847.0f;
  // Inside the band the camera moves by the craft's speed rather than jumping to the craft: 2000 +
  // 3 = 2003.
  CameraX = 2000.0f;
  CameraStep();
  EXPECT_EQ(CameraX, 2003.0f);
  Craft.X = 2848.0f;
  CameraStep();
  EXPECT_EQ(CameraX, 2003.0f);
  // The camera never goes left of 0.
  Craft.X = 400.0f;
  CameraX = 1.0f;
  Craft.SpeedX = -3.0f;
  // 1 - 3 = -2 is clamped to 0.
  CameraStep();
  EXPECT_EQ(CameraX, 0.0f);
}

TEST_F(View, VerticalCameraFollowsAbove60AndStaysAboveMinusOne) {
  StartAt(1000.0f, 100.0f);
  const float startY = CameraY;
  Craft.SpeedX = 0.0f;
  Craft.SpeedY = -1.0f;
  int followed = 0;
  for (int i = 0; i < 100; ++i) {
    const float before = CameraY;
    Craft.Y += Craft.SpeedY;
    CameraStep();
    if (CameraY != before) ++followed;
    if (Craft.Y >= 60.0f) {
      // While Craft.Y is still 60 or more the camera keeps its start value.
      ASSERT_EQ(CameraY, startY);
    }
  }
  // From the flight start at CameraY 36, the first step above y 60 clamps it to -1.
  EXPECT_EQ(CameraY, -1.0f - 59.0f);
  // Craft y 59 down to 0 is 60 steps, each of which moves the camera.
  EXPECT_EQ(followed, 60);
  // Flying down it follows, but never below -1.
  Craft.SpeedY = 2.0f;
  Craft.Y = 50.0f;
  CameraStep();
  EXPECT_EQ(CameraY, -58.0f);
  CameraY = -5.0f;
  Craft.SpeedY = 10.0f;
  CameraStep();
  // -5 + 10 = 5 would pass -1, so it is clamped to -1.
  EXPECT_EQ(CameraY, -1.0f);
}

TEST_F(View, StarsDriftAtATenthOfTheSpeed) {
  StartAt(1000.0f, 0.0f);
  StarFieldReal[5] = TStarReal{100.0f, 100.0f};
  Craft.SpeedX = 4.0f;
  Craft.SpeedY = -2.0f;
  // Stars move against the craft at a tenth of its speed: 100 - 0.4 = 99.6 and 100 + 0.2 = 100.2.
  CameraStep();
  EXPECT_FLOAT_EQ(StarFieldReal[5].X, 99.6f);
  EXPECT_FLOAT_EQ(StarFieldReal[5].Y, 100.2f);
}

TEST_F(View, PointRangesStartAtTheLeftScreenEdge) {
  int first = -1, last = -1;
  CameraX = 0.0f;
  ViewPointRange(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 16);
  MapPointRange(first, last);
  EXPECT_EQ(last, 48);
  CameraX = 2900.0f;  // segment 90
  // 2900 / 32 = 90.6 gives segment 90, and the last index stops at 99, the last of the level's 100
  // points.
  ViewPointRange(first, last);
  EXPECT_EQ(first, 90);
  EXPECT_EQ(last, 99);
  MapPointRange(first, last);
  EXPECT_EQ(last, 99);
}

TEST_F(View, ZoomWhenAPlaceCentreIsCloserThan128) {
  StartAt(1000.0f, 100.0f);
  // Place 1 at point 30: centre (928, 300).
  Craft.X = 928.0f;
  Craft.Y = 300.0f - 127.9f;
  ZoomDecision();
  EXPECT_TRUE(ZoomActive);
  Craft.Y = 300.0f - 128.0f;
  ZoomDecision();
  EXPECT_FALSE(ZoomActive);
  // With the option off the flight leaves the decision alone.
  ZoomActive = true;
  Options.Zoom = 0;
  // With the option off FlightTick keeps ZoomActive as set; with it on the tick decides again and
  // clears it.
  FlightTick();
  EXPECT_TRUE(ZoomActive);
  Options.Zoom = 1;
  FlightTick();
  EXPECT_FALSE(ZoomActive);
}

}  // namespace
