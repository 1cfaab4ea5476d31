// Tests of the pause menu: arming, key repeat, the kept choice, RESTART and QUIT GAME, and its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "campaign/highscores.h"
#include "campaign/pause.h"
#include "flight/start.h"
#include "flight/values.h"
#include "menus/mainmenu.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class PauseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    RandomSeed(11);
    SetProgramFolder(folder_.path());
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    Options.PlayerName.Set("player");
    OpenPause();
  }
  void TearDown() override { InputReset(); }

  // What the flight does on Escape.
  static void OpenPause() {
    TickCount = 0;
    MenuArmed = false;
    SetScreenMode(modePause);
  }

  testsupport::TempFolder folder_;
};

TEST_F(PauseMenuTest, EnterDoesNothingDuringTheFirstThirtyTicks) {
  QuickGame = true;
  PauseChoice = 0;
  InputKeyEvent(keyEnter, true);
  for (int tick = 1; tick <= 30; ++tick) {
    PauseTick();
    ASSERT_EQ(ScreenMode, modePause) << "tick " << tick;
  }
  PauseTick();
  EXPECT_EQ(ScreenMode, modeFlight);
}

TEST_F(PauseMenuTest, HeldKeyMovesOnceThenAfterThirtyTicksEveryTenAndWraps) {
  struct Case {
    int key;
    int8_t start;
    int8_t at1, at31, at41;
  };
  for (const Case& c : {Case{keyDown, 0, 1, 2, 0}, Case{keyUp, 0, 2, 1, 0}}) {
    SCOPED_TRACE(c.key);
    OpenPause();
    PauseChoice = c.start;
    InputKeyEvent(c.key, true);
    for (int tick = 1; tick <= 45; ++tick) {
      PauseTick();
      const int8_t expected = tick < 31 ? c.at1 : tick < 41 ? c.at31 : c.at41;
      ASSERT_EQ(PauseChoice, expected) << "tick " << tick;
    }
    InputKeyEvent(c.key, false);
    PauseTick();
  }
}

TEST_F(PauseMenuTest, EveryTapMovesOnceWhateverTheTickCount) {
  for (int start = 1; start <= 12; ++start) {
    SCOPED_TRACE(start);
    OpenPause();
    PauseChoice = 0;
    for (int tick = 1; tick <= 25; ++tick) {
      if (tick == start) InputKeyEvent(keyDown, true);
      if (tick == start + 8) InputKeyEvent(keyDown, false);
      PauseTick();
    }
    EXPECT_EQ(PauseChoice, 1);
  }
}

TEST_F(PauseMenuTest, ChoiceIsKeptFromOnePauseToTheNext) {
  QuickGame = true;
  PauseChoice = 0;
  InputKeyEvent(keyDown, true);
  for (int tick = 1; tick <= 10; ++tick) PauseTick();
  InputKeyEvent(keyDown, false);
  ASSERT_EQ(PauseChoice, 1);

  InputKeyEvent(keyEscape, true);
  for (int tick = 11; tick <= 31 && ScreenMode == modePause; ++tick) PauseTick();
  InputKeyEvent(keyEscape, false);
  ASSERT_EQ(ScreenMode, modeFlight);
  EXPECT_EQ(TickCount, 0);
  EXPECT_FALSE(InputArmed);

  OpenPause();
  PauseTick();
  EXPECT_EQ(PauseChoice, 1);
}

TEST_F(PauseMenuTest, RestartInAQuickGameDoesNothing) {
  QuickGame = true;
  PauseChoice = 1;
  InputKeyEvent(keyEnter, true);
  for (int tick = 1; tick <= 80; ++tick) {
    PauseTick();
    ASSERT_EQ(ScreenMode, modePause) << "tick " << tick;
  }
  EXPECT_EQ(PauseChoice, 1);
}

TEST_F(PauseMenuTest, QuitGoesToTheHighscoresOnlyFromAQuickGame) {
  for (bool quick : {true, false}) {
    SCOPED_TRACE(quick);
    OpenPause();
    fs::remove(folder_.path() / "scores.dat");
    QuickGame = quick;
    PauseChoice = 2;
    LastScore = 1234;
    InputKeyEvent(keyEnter, true);
    for (int tick = 1; tick <= 31; ++tick) PauseTick();
    InputKeyEvent(keyEnter, false);
    EXPECT_EQ(ScreenMode, quick ? modeHighscores : modeMainMenu);
    EXPECT_EQ(LastScore, quick ? 0 : 1234);
    EXPECT_EQ(fs::exists(folder_.path() / "scores.dat"), quick);
    EXPECT_EQ(MenuTick, 0);
    EXPECT_FALSE(MenuArmed);
    EXPECT_FALSE(QuickGame);
  }
}

// The pointer chooses as the keys do: moving onto an entry picks it, a click acts on it once the
// menu is armed, and a pointer left resting over an entry does not take the choice back from the
// keys.
TEST_F(PauseMenuTest, PointerChoosesAndClicksEntries) {
  ASSERT_TRUE(LoadFont(MenuFont, std::string(KT_DATA_DIR) + "/menu2.Fnt", fmtARGB1555));
  QuickGame = false;
  PauseChoice = 0;
  InputPointerAt(256, 220);  // over QUIT GAME
  PauseTick();
  EXPECT_EQ(PauseChoice, 2);
  // Keys still move the choice with the pointer at rest over QUIT GAME.
  InputKeyEvent(keyUp, true);
  for (int tick = 2; tick <= 10; ++tick) PauseTick();
  InputKeyEvent(keyUp, false);
  PauseTick();
  EXPECT_EQ(PauseChoice, 1);
  // A click before the menu is armed does nothing.
  InputPointerAt(256, 160);  // over RESUME GAME
  InputMouseButton(0, true);
  PauseTick();
  InputMouseButton(0, false);
  PauseTick();
  EXPECT_EQ(PauseChoice, 0);
  EXPECT_EQ(ScreenMode, modePause);
  while (!MenuArmed) PauseTick();
  // A click beside the entries does nothing; one on RESUME GAME goes back to the flight.
  InputPointerAt(40, 160);
  InputMouseButton(0, true);
  PauseTick();
  InputMouseButton(0, false);
  PauseTick();
  EXPECT_EQ(ScreenMode, modePause);
  InputPointerAt(256, 160);
  InputMouseButton(0, true);
  PauseTick();
  InputMouseButton(0, false);
  EXPECT_EQ(ScreenMode, modeFlight);
  FreeFont(MenuFont);
}

// Brightest green of the pixels in a band of rows across the text column.
int MaxGreen(int top, int bottom) {
  int best = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = 120; x < 390; ++x)
      best = std::max<int>(best, (Screen.Pixels()[y * Canvas::Width + x] >> 8) & 0xFF);
  return best;
}

TEST_F(PauseMenuTest, RestartIsDrawnDarkGreenInAQuickGame) {
  ASSERT_TRUE(LoadFont(MenuFont, std::string(KT_DATA_DIR) + "/menu2.Fnt", fmtARGB1555));
  for (bool quick : {true, false}) {
    SCOPED_TRACE(quick);
    QuickGame = quick;
    PauseChoice = 2;
    DrawPause();
    const int restart = MaxGreen(178, 204);
    if (quick) {
      EXPECT_GT(restart, 0x40);
      EXPECT_LE(restart, 0x88);
    } else {
      EXPECT_GE(restart, 0xF0);
    }
    EXPECT_GE(MaxGreen(148, 174), 0xF0);  // RESUME GAME
  }
  // The highlight of QUIT GAME starts at row 146 + 60, four rows above its text.
  const int w = TextWidth(MenuFont, "QUIT GAME");
  const uint32_t inside = Screen.Pixels()[207 * Canvas::Width + 250 - w / 2 + 2];
  EXPECT_NEAR(static_cast<int>((inside >> 8) & 0xFF), 0x33, 1);
  EXPECT_EQ(inside & 0xFF, 0u);
  EXPECT_EQ(Screen.Pixels()[205 * Canvas::Width + 250 - w / 2 + 2] & 0xFFFFFF, 0u);
  FreeFont(MenuFont);
}

}  // namespace
