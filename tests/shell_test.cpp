// Tests of the shell: switches, frame timer, key hold, click repeat, cursor, hit tests, creatures.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "flight/roinks.h"
#include "level/level.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/timer.h"
#include "app/startup.h"
#include "shell/frameloop.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/menu.h"
#include "shell/shell.h"

// Only a single leading dash followed by the whole name in any letter case counts. A slash, a
// double dash, a bare word, a longer word or a prefix of the name does not. The switch may stand
// at any position, as the last case shows with it second. The failure message names the last
// argument of the case.
TEST(Switches, DashPrefixAndAnyCaseOnly) {
  struct Case {
    std::vector<std::string> args;
    bool expected;
  } cases[] = {
      {{"-fullscreen"}, true},   {{"-FULLSCREEN"}, true}, {{"-FullScreen"}, true},
      {{"/fullscreen"}, false},  {{"fullscreen"}, false}, {{"--fullscreen"}, false},
      {{"-fullscreenx"}, false}, {{"-full"}, false},      {{"x", "-fullScreen"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(HasSwitch(c.args, "fullscreen"), c.expected) << c.args.back();
}

// Pass returns the number of ticks owed between the previous call and the given time. At 100 ticks
// a second, a 0.5 s frame would owe 50 ticks, but the count is capped at 8.
TEST(FrameTimer, CapsAtEightTicksAndOneAfterALongStall) {
  FrameTimer t;
  t.Start(0.0);
  EXPECT_EQ(t.Pass(0.5), 8);   // a half-second frame catches up 8 ticks, not 50
  // From 0.5 to 3.0 is a 2.5 s gap, over the two-second limit, so it yields 1 tick. The next 0.01
  // s then owes exactly one tick again.
  EXPECT_EQ(t.Pass(3.0), 1);   // a stall of more than two seconds owes exactly one tick
  EXPECT_EQ(t.Pass(3.01), 1);
}

TEST(FrameTimer, AveragesOneHundredTicksPerSecond) {
  for (double fps : {30.0, 60.0, 75.0, 100.0, 144.0}) {
    FrameTimer t;
    t.Start(0.0);
    long ticks = 0;
    // The test runs fps * 10 frames of 1/fps seconds, which is 10 s in all, so about 1000 ticks
    // are expected. At 30 fps each frame owes about 3.3 ticks, which stays under the cap of 8.
    const int passes = static_cast<int>(fps * 10);
    for (int i = 1; i <= passes; ++i) ticks += t.Pass(i / fps);
    EXPECT_NEAR(ticks, 1000, 2) << fps;
    EXPECT_NEAR(t.MeasuredFps(), fps, 1) << fps;
  }
}

class SharedHelpers : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
};

TEST_F(SharedHelpers, KeyHeldFiresOnceThenAfterThirtyTicksEveryLimitPlusOne) {
  std::vector<int> fired;
  InputKeyEvent(keyEnter, true);
  for (int tick = 0; tick < 300; ++tick) {
    UpdateInput();
    if (KeyFires(keyEnter)) fired.push_back(tick);
    // With a limit of 13, the repeats come every 14 ticks after the 30-tick delay, as the expected
    // list built below shows.
    UpdateKeyHold(13);
  }
  std::vector<int> expected{0};
  // The expected ticks are 30, 44, 58 and so on up to 296: 20 repeats after the first fire at tick
  // 0.
  for (int t = 30; t < 300; t += 14) expected.push_back(t);
  EXPECT_EQ(fired, expected);
}

TEST_F(SharedHelpers, EnterHeldIntoANewScreenDoesNotFireUntilPressedAgain) {
  // While the hold counter is already nonzero, a key that stays down through the new screen never
  // fires. It fires again only after a release followed by a fresh press.
  KeyHold[keyEnter] = 1;  // what a screen sets when it opens on an Enter press
  InputKeyEvent(keyEnter, true);
  int fires = 0;
  for (int tick = 0; tick < 10; ++tick) {
    UpdateInput();
    if (KeyFires(keyEnter)) ++fires;
    UpdateKeyHold(13);
  }
  EXPECT_EQ(fires, 0);
  InputKeyEvent(keyEnter, false);
  UpdateInput();
  UpdateKeyHold(13);
  InputKeyEvent(keyEnter, true);
  UpdateInput();
  EXPECT_TRUE(KeyFires(keyEnter));
}

TEST_F(SharedHelpers, HeldButtonActsAtZeroTwentyOneThenEverySixTicks) {
  // Also the run's very first press: a button never pressed counts as released.
  std::vector<int> acted;
  InputMouseButton(0, true);
  for (int tick = 0; tick < 40; ++tick) {
    UpdateInput();
    // A tick counts as acting when the button is down and ClickCount is 0. This gives tick 0, then
    // 21, then every 6 ticks: 27, 33, 39.
    if (MouseDown(0) && ClickCount == 0) acted.push_back(tick);
    UpdateClickRepeat();
  }
  EXPECT_EQ(acted, (std::vector<int>{0, 21, 27, 33, 39}));
}

TEST_F(SharedHelpers, RectanglesIncludeTheirRightAndBottomEdges) {
  // Left 308 plus width 128 gives a right edge of 436, and top 251 plus height 19 gives a bottom
  // of 270. Both edges are inside the rectangle; 437, 271 and 307 are outside.
  const TRect r = RectLTWH(308, 251, 128, 19);
  EXPECT_TRUE(PointInRect({308, 251}, r));
  EXPECT_TRUE(PointInRect({436, 270}, r));
  EXPECT_FALSE(PointInRect({437, 260}, r));
  EXPECT_FALSE(PointInRect({307, 260}, r));
  EXPECT_FALSE(PointInRect({400, 271}, r));
}

TEST_F(SharedHelpers, CursorStopsShortOfTheEdgeOnAFastMove) {
  // A move of 10 from 505 would reach 515 and is dropped whole, so X stays 505 rather than being
  // clamped. A move of 6 reaches 511 and is taken, while the Y move of -200 would leave the screen
  // and is not applied.
  CursorPos = {505, 100};
  InputMouseMove(10, 0);
  UpdateInput();
  MoveCursor();
  EXPECT_EQ(CursorPos.X, 505);
  InputMouseMove(6, -200);
  UpdateInput();
  MoveCursor();
  EXPECT_EQ(CursorPos.X, 511);
  EXPECT_EQ(CursorPos.Y, 100);
}

TEST_F(SharedHelpers, StarsScatterInsideTheScreen) {
  RandomSeed(7);
  ScatterStars();
  for (const TPoint& s : StarField) {
    EXPECT_GE(s.X, 0);
    EXPECT_LT(s.X, 512);
    EXPECT_GE(s.Y, 0);
    EXPECT_LT(s.Y, 384);
  }
}

TEST_F(SharedHelpers, StandingCreaturesSitSixteenPixelsAboveTheGround) {
  // Point i lies at x = 32 * i with height 1000 - i. The ground under x is therefore 1000 -
  // RoundEven(x / 32); for 77, 77 / 32 = 2.4 gives point 2 and BaseY 1000 - 2 - 16 = 982.
  for (int i = 0; i < kMaxPoints; ++i) CampaignLevels[13].Points[i] = {32 * i, 1000 - i};
  RandomSeed(3);
  PopulateRoinks();
  // Seed 3 fixes these first 19 positions. Creatures 19 to 63 are only checked to lie in [160,
  // 10080) with a Motion below 4.
  const float xs[19] = {77, 686, 1076, 1456, 1970, 3118, 3598, 4017, 4848, 4942,
                        5326, 5648, 6032, 7055, 7457, 7985, 8336, 8782, 9628};
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(Roinks[i].BaseX, xs[i]);
    const int n = RoundEven(xs[i] / 32.0);
    EXPECT_EQ(Roinks[i].BaseY, static_cast<float>(1000 - n - 16)) << i;
  }
  // Halves go to the even point: 5648 / 32 = 176.5 -> 176, 6032 -> 188 (188.5), 8336 -> 260 (260.5).
  EXPECT_EQ(Roinks[11].BaseY, static_cast<float>(1000 - 176 - 16));
  EXPECT_EQ(Roinks[12].BaseY, static_cast<float>(1000 - 188 - 16));
  EXPECT_EQ(Roinks[16].BaseY, static_cast<float>(1000 - 260 - 16));
  EXPECT_GE(Roinks[14].Scale, 284);
  EXPECT_GE(Roinks[18].Scale, 324);
  for (int i = 19; i < 64; ++i) {
    EXPECT_GE(Roinks[i].BaseX, 160);
    EXPECT_LT(Roinks[i].BaseX, 10080);
    EXPECT_LT(Roinks[i].Motion, 4);
  }
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundEven(2.5), 2);
  EXPECT_EQ(RoundEven(3.5), 4);
  EXPECT_EQ(RoundEven(-2.5), -2);
  // Values beyond the int range saturate at 2147483647.
  EXPECT_EQ(RoundEven(1e20), 2147483647);
  // 0.0 / 0.0 is NaN and never compares equal to 0, so NaN itself is passed, and it must come back
  // as 0.
  EXPECT_EQ(RoundEven(0.0 / 0.0 == 0 ? 0 : std::numeric_limits<double>::quiet_NaN()), 0);
}

// Reseeding with the same value replays the same sequence. Random(n) stays within [0, n),
// RandomReal within [0, 1), and Random(0) returns 0.
TEST(RandomGenerator, SameSeedSameSequenceAndRanges) {
  RandomSeed(42);
  std::vector<int> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random(1000));
  RandomSeed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(1000), a[i]);
  for (int i = 0; i < 10000; ++i) {
    const int v = Random(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    const float r = RandomReal();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
  EXPECT_EQ(Random(0), 0);
}
