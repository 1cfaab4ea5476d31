// Tests of the credits screen: leaving with Escape, cloud placement and the fireballs' motion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "menus/mainmenu.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "screens/credits.h"
#include "screens/intro.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"

namespace {

std::string CreditsDataPath(const char* name) { return std::string(KT_DATA_DIR) + "/" + name; }

float HeadSpeed(int k) { return std::hypot(Fireballs[k][0].SpeedX, Fireballs[k][0].SpeedY); }

// A seed whose first three Random(128) draws all give Value: the fireball size S is then
// 32 + 3 x Value.
bool FindSeedForSize(int32_t value, uint64_t& seed) {
  for (uint64_t s = 1; s < 200000000; ++s) {
    RandomSeed(s);
    if (Random(128) == value && Random(128) == value && Random(128) == value) {
      seed = s;
      return true;
    }
  }
  return false;
}

class CreditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    FreeAllImages();
    SetProgramFolder(KT_DATA_DIR);
    SetImageArchive(CreditsDataPath("data.vtd"));
    RandomSeed(11);
    SwitchScreen(modeCredits);
    ASSERT_FALSE(ApplicationTerminated());
  }
  void TearDown() override { InputReset(); }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) DispatchProcess();
  }
};

TEST_F(CreditsTest, EnterPreparesFireballsAndClouds) {
  EXPECT_EQ(ScreenMode, modeCredits);
  EXPECT_NE(FireballImage, 0u);
  EXPECT_NE(SparkImage, 0u);
  for (int k = 0; k < 8; ++k) {
    const TCreditsParticle& head = Fireballs[k][0];
    EXPECT_TRUE(head.Alive);
    EXPECT_GE(head.Scale, 32u);
    EXPECT_LE(head.Scale, 413u);
    EXPECT_GE(head.X, 64.0f);
    EXPECT_LE(head.X, 447.0f);
    EXPECT_GE(head.Y, -255.0f);
    EXPECT_LE(head.Y, -128.0f);
    // Falling at 10 x S / 256, tilted by at most about 17 degrees.
    EXPECT_NEAR(HeadSpeed(k), 10.0f * static_cast<float>(head.Scale) / 256.0f, 1e-4);
    EXPECT_GT(head.SpeedY, 0.0f);
    EXPECT_LE(std::abs(head.SpeedX) / head.SpeedY, std::tan(17.5 * 3.14159265 / 180.0));
    for (int i = 1; i < 128; ++i) {
      EXPECT_TRUE(Fireballs[k][i].Alive);
      EXPECT_LE(Fireballs[k][i].Age, 15);
    }
  }
  for (const TCloud& c : Clouds) EXPECT_EQ(c.Y, 5000.0f);
}

TEST_F(CreditsTest, FireballFallSpeedsAtTheSizeLimits) {
  struct Case {
    int32_t draw;
    uint32_t size;
    float speed;
  };
  const Case cases[] = {{0, 32, 1.25f}, {127, 413, 16.1328125f}};
  for (const Case& c : cases) {
    uint64_t seed = 0;
    ASSERT_TRUE(FindSeedForSize(c.draw, seed));
    RandomSeed(seed);
    LaunchFireball(5);
    EXPECT_EQ(Fireballs[5][0].Scale, c.size);
    EXPECT_NEAR(HeadSpeed(5), c.speed, 1e-4);
  }
}

// Escape leaves from the very first tick; other keys and the mouse do nothing here.
TEST_F(CreditsTest, OnlyEscapeLeaves) {
  for (int key : {int{keyEnter}, int{keySpace}, int{keyUp}, 30}) InputKeyEvent(key, true);
  InputMouseButton(0, true);
  InputMouseButton(1, true);
  Ticks(40);
  EXPECT_EQ(ScreenMode, modeCredits);
  InputReset();

  ResetProgramState();
  SetImageArchive(CreditsDataPath("data.vtd"));
  SwitchScreen(modeCredits);
  InputKeyEvent(keyEscape, true);
  Ticks(1);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(FireballImage, 0u);
  EXPECT_EQ(CloudImage, 0u);
  EXPECT_NE(Menu.ImgBack1, 0u);
}

// All ten clouds are placed on the first tick, each between -199 and 0 before its first step,
// and larger clouds fall faster.
TEST_F(CreditsTest, CloudsArePlacedOnTheFirstTick) {
  Ticks(1);
  for (const TCloud& c : Clouds) {
    const float y0 = c.Y - c.SpeedY;
    EXPECT_GE(y0, -199.0f);
    EXPECT_LE(y0, 0.0f);
    EXPECT_EQ(y0, std::floor(y0));
    EXPECT_GE(c.Scale, 32);
    EXPECT_LE(c.Scale, 415);
    EXPECT_FLOAT_EQ(c.SpeedY, static_cast<float>(c.Scale) * 4.5f / 256.0f);
    EXPECT_LE(c.Pattern, 3);
    EXPECT_GE(c.X, -static_cast<float>(c.Scale) / 2.0f);
    EXPECT_LT(c.X, 512.0f);
  }
}

TEST_F(CreditsTest, FireballsRelaunchAndSparksStreamFromTheHead) {
  Fireballs[2][0].Y = 601;
  Ticks(1);
  EXPECT_LT(Fireballs[2][0].Y, -100.0f);

  Ticks(20);  // every spark has been reborn at least once
  for (int k = 0; k < 8; ++k) {
    const TCreditsParticle& head = Fireballs[k][0];
    for (int i = 1; i < 128; ++i) {
      const TCreditsParticle& p = Fireballs[k][i];
      if (p.Age != 0) continue;
      EXPECT_EQ(p.X, head.X);
      EXPECT_EQ(p.Y, head.Y);
      // Backward at 3 pixels per tick with a spread of up to half a pixel per tick.
      const float f = HeadSpeed(k);
      const float spreadX = p.SpeedX + 3.0f * head.SpeedX / f;
      const float spreadY = p.SpeedY + 3.0f * head.SpeedY / f;
      EXPECT_LE(std::hypot(spreadX, spreadY), 0.5f + 1e-4f);
    }
  }
}

TEST_F(CreditsTest, HeadGrowsTwoPerTick) {
  const uint32_t before = Fireballs[0][0].Scale;
  Fireballs[0][0].Y = 0;  // keep it on screen for the test
  Ticks(10);
  EXPECT_EQ(Fireballs[0][0].Scale, before + 20);
}

TEST_F(CreditsTest, TitlesAreDrawnInYellow) {
  ASSERT_TRUE(LoadFont(MenuFont, CreditsDataPath("menu2.Fnt"), fmtARGB1555));
  Ticks(1);
  CreditsRender();
  EXPECT_EQ(MenuFont.Scale, 224);
  int yellow = 0;
  for (int y = 50; y < 70; ++y)
    for (int x = 150; x < 360; ++x) {
      const uint32_t px = Screen.Pixels()[y * Canvas::Width + x];
      const int r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF;
      if (r >= 200 && g >= 200 && b + 100 <= r) ++yellow;
    }
  EXPECT_GE(yellow, 20);  // the strokes of "PRODUCER"
  FreeFont(MenuFont);
}

TEST(CreditsEntry, HeadlessEntryOpensTheCredits) {
  ResetProgramState();
  SetProgramFolder(KT_DATA_DIR);
  SetImageArchive(CreditsDataPath("data.vtd"));
  ASSERT_TRUE(RunEntry("credits"));
  EXPECT_EQ(ScreenMode, modeCredits);
  EXPECT_NE(CloudImage, 0u);
  ResetProgramState();
}

}  // namespace

// The headings are added in yellow over whatever lies below; over a cloud they stay readable
// only while the cloud is thin enough to leave room for the yellow to stand out.
TEST_F(CreditsTest, TextStaysReadableWhereACloudPassesOverIt) {
  for (uint8_t pattern = 0; pattern < 4; ++pattern) {
    Screen.Clear(0xFF000000u);
    Screen.DrawImageScaled(CloudImage, 0, 0, 384, pattern, fxBlend);
    int brightest = 0;
    for (int i = 0; i < Canvas::Width * Canvas::Height; ++i)
      brightest = std::max(brightest, static_cast<int>(Screen.Pixels()[i] & 0xFF));
    // Yellow added on top saturates red: the stroke stands out by 255 less the cloud's red.
    EXPECT_GE(255 - brightest, 80) << "pattern " << int(pattern);
  }
}
