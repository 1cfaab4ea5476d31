// Tests of the game selection: key repeat, hover sound, arming, clicks, the ring and the wireframe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "flight/craft.h"
#include "flight/start.h"
#include "flight/values.h"
#include "campaign/shop.h"
#include "menus/gameselect.h"
#include "menus/mainmenu.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"

namespace {

// Counts the trace events that name the mouse-over sample; the hover test zeroes it and installs
// CountHover as the trace hook, and TearDown removes the hook again.
int g_hoverPlays;
void CountHover(std::string_view e) {
  if (e == "sample play mouseover.mp3") ++g_hoverPlays;
}

class GameSelectTest : public ::testing::Test {
 protected:
  // Every test starts on the game selection with seed 3 and the cursor at the origin, so MoveTo's
  // relative moves land on the absolute rows the tests name.
  void SetUp() override {
    ResetProgramState();
    RandomSeed(3);
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    SetUpGameSelectModel();
    SwitchScreen(modeGameSelect);
    CursorPos = {0, 0};
  }
  // Clears held keys and the trace hook so that neither reaches the next test.
  void TearDown() override {
    InputReset();
    SetTraceHook(nullptr);
  }

  // InputMouseMove takes a relative motion, so the target is taken from the current cursor: from
  // (0,0), MoveTo(250,265) sends (250,265).
  static void MoveTo(int x, int y) { InputMouseMove(x - CursorPos.X, y - CursorPos.Y); }
};

TEST_F(GameSelectTest, EntersOnTheFirstEntryWithItsPanel) {
  EXPECT_EQ(ScreenMode, modeGameSelect);
  EXPECT_EQ(GameSelect.GameChoice, 0);
  EXPECT_EQ(TickCount, 0);
  EXPECT_FALSE(InputArmed);
  EXPECT_NE(GetImage(GameSelect.ChoicePanel), nullptr);
}

// Up from entry 0 wraps to 3 on tick 1, holds until tick 31 moves it to 2, and tick 41 moves it to
// 1; Down from 3 wraps to 0, then goes to 1 and 2 on the same ticks.
TEST_F(GameSelectTest, HeldKeyMovesOnceThenAfterThirtyTicksEveryTenAndWraps) {
  struct Case {
    int key;
    uint8_t start, at1, at31, at41;
  };
  for (const Case& c : {Case{keyUp, 0, 3, 2, 1}, Case{keyDown, 3, 0, 1, 2}}) {
    SCOPED_TRACE(c.key);
    TickCount = 0;
    GameSelect.GameChoice = c.start;
    InputKeyEvent(c.key, true);
    for (int tick = 1; tick <= 45; ++tick) {
      GameSelectTick();
      const uint8_t expected = tick < 31 ? c.at1 : tick < 41 ? c.at31 : c.at41;
      ASSERT_EQ(GameSelect.GameChoice, expected) << "tick " << tick;
    }
    // The key is let go and one more tick runs, so the next case does not start with the first key
    // still held.
    InputKeyEvent(c.key, false);
    GameSelectTick();
  }
}

TEST_F(GameSelectTest, HoverSoundPlaysOncePerChangeOfEntry) {
  ASSERT_TRUE(SoundInit(true));
  SndMouseOver = SampleLoad(std::string(KT_DATA_DIR) + "/audio/mouseover.mp3", sndRestart);
  ASSERT_NE(SndMouseOver, 0u);
  g_hoverPlays = 0;
  SetTraceHook(CountHover);

  // Cursor rows: inside entries 0..3, and the rows 281 and 301 that two rectangles share.
  struct Step {
    int y;
    uint8_t choice;
  };
  // Rows 281 and 301 lie in two rectangles, and both are expected to keep the entry already
  // chosen; row 200 is outside every entry and also keeps the choice, here 0.
  const std::vector<Step> path = {{265, 0}, {285, 1}, {281, 1}, {303, 2}, {301, 2},
                                  {305, 2}, {325, 3}, {340, 3}, {270, 0}, {200, 0}};
  int changes = 0;
  uint8_t previous = GameSelect.GameChoice;
  for (const Step& s : path) {
    MoveTo(250, s.y);
    for (int tick = 0; tick < 6; ++tick) GameSelectTick();
    ASSERT_EQ(CursorPos.Y, s.y);
    EXPECT_EQ(GameSelect.GameChoice, s.choice) << "row " << s.y;
    if (s.choice != previous) ++changes;
    previous = s.choice;
  }
  // Along the path the choice changes four times (0→1, 1→2, 2→3, 3→0), so exactly four plays are
  // expected and none for rows that leave the choice unchanged.
  EXPECT_EQ(g_hoverPlays, changes);
  SoundFree();
  SndMouseOver = 0;
}

TEST_F(GameSelectTest, EnterHeldFromTheMainMenuWaitsThirtyOneTicks) {
  InputKeyEvent(keyEnter, true);
  for (int tick = 1; tick <= 30; ++tick) {
    GameSelectTick();
    ASSERT_EQ(ScreenMode, modeGameSelect) << "tick " << tick;
  }
  // Set before the tick that starts the game, so the test shows that starting a quick game zeroes
  // every PlaceUsed entry.
  Craft.PlaceUsed[2] = 1;
  GameSelectTick();
  EXPECT_EQ(ScreenMode, modeFlight);
  EXPECT_TRUE(QuickGame);
  EXPECT_EQ(Attempts, 1);
  for (uint8_t used : Craft.PlaceUsed) EXPECT_EQ(used, 0);
}

TEST_F(GameSelectTest, ClickActsAtOnce) {
  MoveTo(200, 270);
  InputMouseButton(0, true);
  GameSelectTick();
  EXPECT_EQ(ScreenMode, modeFlight);
  EXPECT_TRUE(QuickGame);
}

TEST_F(GameSelectTest, CampaignAndCustomGameOpenTheShopWithTheNewCraft) {
  for (uint8_t choice : {choicePlayCampaign, choiceCostumLevel}) {
    SCOPED_TRACE(int(choice));
    SwitchScreen(modeGameSelect);
    // LevelNumber and Money are set so the test sees them replaced: the shop opens with 1000 money
    // and 1000 fuel, and the campaign resets the level to 0.
    LevelNumber = 5;
    Craft.Money = 7;
    // A count past the 30-tick wait of the test above, so a single tick with Enter down acts.
    TickCount = 40;
    GameSelect.GameChoice = choice;
    InputKeyEvent(keyEnter, true);
    GameSelectTick();
    InputKeyEvent(keyEnter, false);
    EXPECT_EQ(ScreenMode, modeShopOpening);
    EXPECT_EQ(TradeMenu.CustomGame, choice == choiceCostumLevel);
    EXPECT_EQ(TradeMenu.Money, 1000);
    EXPECT_EQ(TradeMenu.Fuel, 1000);
    EXPECT_FALSE(QuickGame);
    if (choice == choicePlayCampaign) {
      EXPECT_EQ(LevelNumber, 0);
    }
  }
}

TEST_F(GameSelectTest, EscapeReturnsToTheMainMenuOnceArmed) {
  InputKeyEvent(keyEscape, true);
  // Escape held from the start waits the same 30 ticks as Enter before the 31st tick leaves the
  // screen.
  for (int tick = 1; tick <= 30; ++tick) GameSelectTick();
  EXPECT_EQ(ScreenMode, modeGameSelect);
  GameSelectTick();
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(GameSelect.RingSegments, 30);  // the main menu has set the model up again
}

TEST_F(GameSelectTest, RingGetsItsDashCountInTheFourthTick) {
  EXPECT_EQ(GameSelect.RingSegments, 30);
  // The count stays at its set-up value of 30 through tick 3, takes a value from 40 to 59 on tick
  // 4, and is then checked unchanged up to tick 259.
  for (int tick = 1; tick <= 3; ++tick) GameSelectTick();
  EXPECT_EQ(GameSelect.RingSegments, 30);
  GameSelectTick();
  const int32_t count = GameSelect.RingSegments;
  EXPECT_GE(count, 40);
  EXPECT_LE(count, 59);
  for (int tick = 5; tick <= 259; ++tick) {
    GameSelectTick();
    ASSERT_EQ(GameSelect.RingSegments, count) << "tick " << tick;
  }
}

TEST_F(GameSelectTest, RingPulsesFromWhiteToDimGreen) {
  for (int tick = 1; tick <= 192; ++tick) {
    GameSelectTick();
    if (tick == 64) {
      EXPECT_EQ(GameSelect.RingColor, 0xFFFFFFFFu);  // sine at its top: v = 255
    }
    if (tick == 128) {
      EXPECT_EQ(GameSelect.RingColor, 0xFF9BFF9Bu);  // zero: v = 155
    }
  }
  EXPECT_EQ(GameSelect.RingColor, 0xFF37FF37u);  // bottom: v = 55, blue and red alike, green full
  // Every dash spans the ring's width of 10 pixels around its centre.
  for (int i = 0; i < GameSelect.RingSegments; ++i) {
    const TRingQuad& q = GameSelect.RingQuads[i];
    // (256,108) is the ring's centre; point 0 of each dash is expected on RingRadius and point 1
    // ten pixels further out.
    const float inner = std::hypot(q.P[0].X - 256.0f, q.P[0].Y - 108.0f);
    const float outer = std::hypot(q.P[1].X - 256.0f, q.P[1].Y - 108.0f);
    ASSERT_NEAR(outer - inner, 10.0f, 1e-3f) << "dash " << i;
    ASSERT_NEAR(inner, GameSelect.RingRadius, 1e-3f) << "dash " << i;
  }
}

TEST_F(GameSelectTest, WireframeTurnsAboutTheRingCentre) {
  // Set-up: the outer leg ends at 1.2 X + 256 and 2 Z + 61.
  EXPECT_FLOAT_EQ(GameSelect.Wire[8].X, 1.2f * 24 + 256);
  EXPECT_FLOAT_EQ(GameSelect.Wire[8].Z, 2.0f * 35 + 61);
  EXPECT_FLOAT_EQ(GameSelect.Wire[8].RXY, std::sqrt(24.0f * 24 + 24 * 24));
  for (int tick = 1; tick <= 100; ++tick) GameSelectTick();
  EXPECT_NEAR(GameSelect.Wire[16].X, 1.0f, 1e-4f);
  // The first 12 vertices keep their distance RXY from the line X = 256, Y = 0, so 100 ticks of
  // turning change no vertex's radius.
  for (int k = 0; k < 12; ++k) {
    const float dx = GameSelect.Wire[k].X - 256.0f;
    ASSERT_NEAR(std::hypot(dx, GameSelect.Wire[k].Y), GameSelect.Wire[k].RXY, 1e-3f) << "vertex " << k;
  }
}

}  // namespace
