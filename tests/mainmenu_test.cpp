// Tests of the main menu: the sliding bar, hover slides, entry actions, the credit line and pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "menus/mainmenu.h"
#include "screens/credits.h"
#include "screens/intro.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_menuEvents;
void RecordMenuEvent(std::string_view e) { g_menuEvents.emplace_back(e); }

int CountMenuEvents(std::string_view prefix) {
  int n = 0;
  for (const std::string& e : g_menuEvents)
    if (e.rfind(prefix, 0) == 0) ++n;
  return n;
}

std::string MenuDataPath(const char* name) { return std::string(KT_DATA_DIR) + "/" + name; }

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    FreeAllImages();
    g_menuEvents.clear();
    SetTraceHook(RecordMenuEvent);
    SetProgramFolder(KT_DATA_DIR);
    SetImageArchive(MenuDataPath("data.vtd"));
    ASSERT_TRUE(LoadFont(StandardFont, MenuDataPath("standard.Fnt"), fmtARGB1555));
    SoundInit(true);
    SndMouseOver = SampleLoad(MenuDataPath("audio/mouseover.mp3"), sndRestart);
    ASSERT_NE(SndMouseOver, 0u);
    RandomSeed(7);
    EnterMainMenu();
    ASSERT_FALSE(ApplicationTerminated());
    SetScreenMode(modeMainMenu);
  }
  void TearDown() override {
    SetTraceHook(nullptr);
    SoundFree();
    SndMouseOver = 0;
    FreeFont(StandardFont);
    InputReset();
  }

  // Runs ticks through the mode dispatch, as the frame loop does.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) DispatchProcess();
  }
  static void Press(int key) { InputKeyEvent(key, true); }
  static void Release(int key) { InputKeyEvent(key, false); }
  static void MoveCursorTo(int x, int y) { InputMouseMove(x - CursorPos.X, y - CursorPos.Y); }
  // Passes the arming delay with no input.
  static void Arm() {
    Ticks(31);
    ASSERT_TRUE(MenuArmed);
  }
};

TEST_F(MainMenuTest, EnterPreparesEntriesBarAndCursor) {
  const char* captions[5] = {"START GAME", "OPTIONS", "MAP EDITOR", "CREDITS", "END GAME"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Menu.Items[i].Caption, captions[i]);
    EXPECT_EQ(Menu.Items[i].Left, 308);
    EXPECT_EQ(Menu.Items[i].Top, 251 + 20 * i);
    EXPECT_EQ(Menu.Items[i].Width, 128);
    EXPECT_EQ(Menu.Items[i].Height, 19);
  }
  EXPECT_EQ(Menu.Selected, 0);
  EXPECT_EQ(CursorPos.X, 256);
  EXPECT_EQ(CursorPos.Y, 192);
  EXPECT_EQ(Menu.Banner.rfind("+++ KESTOR TOMAVIND +++", 0), 0u);
  EXPECT_NE(Menu.ImgFlame, 0u);
  for (ImageHandle pic : Menu.LevelPics) EXPECT_NE(pic, 0u);
  EXPECT_FALSE(MenuArmed);  // entering never arms the menu
}

// Up on START GAME wraps to END GAME over all entries: 80 ticks at one pixel per tick, and the
// selection changes only when the bar arrives.
TEST_F(MainMenuTest, UpOnFirstEntrySlidesEightyTicksToLast) {
  Press(keyUp);
  Ticks(1);
  Release(keyUp);
  EXPECT_TRUE(Menu.Moving);
  EXPECT_EQ(Menu.MoveDir, 1);
  EXPECT_EQ(Menu.MoveSteps, 4);
  EXPECT_EQ(Menu.BarOffset, 1);
  Ticks(78);
  EXPECT_EQ(Menu.Selected, 0);
  EXPECT_EQ(Menu.BarOffset, 79);
  Ticks(1);
  EXPECT_EQ(Menu.Selected, 4);
  EXPECT_EQ(Menu.BarOffset, 0);
  EXPECT_FALSE(Menu.Moving);
}

TEST_F(MainMenuTest, HeldKeysStepEveryTwentyTicksAndWrap) {
  struct Case {
    int key;
    int start;
    int ticks;
    int expected;
  };
  const Case cases[] = {
      {keyDown, 0, 20, 1}, {keyDown, 0, 79, 3}, {keyDown, 0, 80, 4},
      {keyDown, 4, 80, 0},  // down on END GAME wraps back up to START GAME
      {keyUp, 3, 40, 1},   {keyUp, 0, 80, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.start << " for "
                                    << c.ticks);
    Menu.Selected = c.start;
    Menu.Moving = false;
    Menu.MoveTicks = 0;
    Menu.BarOffset = 0;
    Press(c.key);
    Ticks(c.ticks);
    Release(c.key);
    EXPECT_EQ(Menu.Selected, c.expected);
  }
}

// Enter during a slide acts on the entry the bar is leaving: from CREDITS towards END GAME it
// opens the credits and does not end the program.
TEST_F(MainMenuTest, EnterDuringSlideActsOnOldEntry) {
  Arm();
  Menu.Selected = 3;
  Press(keyDown);
  Ticks(1);
  Release(keyDown);
  Ticks(10);
  ASSERT_TRUE(Menu.Moving);
  Press(keyEnter);
  Ticks(1);
  EXPECT_EQ(ScreenMode, modeCredits);
  EXPECT_FALSE(ApplicationTerminated());
  EXPECT_EQ(Menu.ImgFlame, 0u);  // the menu's images went with it
}

TEST_F(MainMenuTest, EnterWaitsForArmingButClicksActAtOnce) {
  Menu.Selected = 3;
  Press(keyEnter);
  Ticks(31);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  Ticks(1);
  EXPECT_EQ(ScreenMode, modeCredits);

  // Back in the menu (still armed from before): a click needs no arming at all.
  Release(keyEnter);
  EnterMainMenu();
  SetScreenMode(modeMainMenu);
  MenuArmed = false;
  MoveCursorTo(320, 311 + 19);  // bottom edge of CREDITS is inside
  InputMouseButton(0, true);
  Ticks(1);
  EXPECT_EQ(ScreenMode, modeCredits);
}

TEST_F(MainMenuTest, ClickActions) {
  struct Case {
    int entry;
    int32_t mode;
    bool terminated;
    bool imagesKept;
  };
  // OPTIONS keeps the menu's images for the way back.
  const Case cases[] = {
      {1, modeOptions, false, true},
      {2, modeEditor, false, false},
      {3, modeCredits, false, false},
      {4, modeMainMenu, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry);
    ResetProgramState();
    SetImageArchive(MenuDataPath("data.vtd"));
    EnterMainMenu();
    SetScreenMode(modeMainMenu);
    MoveCursorTo(310, Menu.Items[c.entry].Top + 2);
    Ticks(1);  // the cursor arrives; hovering starts a slide
    InputMouseButton(0, true);
    Ticks(1);
    InputMouseButton(0, false);
    EXPECT_EQ(ScreenMode, c.mode);
    EXPECT_EQ(ApplicationTerminated(), c.terminated);
    EXPECT_EQ(Menu.ImgBack1 != 0, c.imagesKept);
  }
}

// The cursor arriving on CREDITS with START GAME selected starts one slide of three entries and
// one hover sound; entries crossed while it runs start nothing.
TEST_F(MainMenuTest, HoverStartsOneSlideAndOneSound) {
  MoveCursorTo(320, 315);
  Ticks(1);
  EXPECT_TRUE(Menu.Moving);
  EXPECT_EQ(Menu.MoveDir, 1);
  EXPECT_EQ(Menu.MoveSteps, 3);
  EXPECT_EQ(CountMenuEvents("sample play mouseover.mp3"), 1);
  MoveCursorTo(320, 275);  // across OPTIONS during the slide
  Ticks(20);
  MoveCursorTo(320, 315);  // and back onto CREDITS
  Ticks(38);
  EXPECT_EQ(Menu.Selected, 0);
  Ticks(1);
  EXPECT_EQ(Menu.Selected, 3);
  EXPECT_FALSE(Menu.Moving);
  Ticks(40);  // resting on the selected entry starts nothing
  EXPECT_FALSE(Menu.Moving);
  EXPECT_EQ(CountMenuEvents("sample play mouseover.mp3"), 1);
}

// Leaving the menu in mid-slide and coming back leaves the bar at rest on START GAME.
TEST_F(MainMenuTest, ReturningAfterLeavingMidSlideKeepsSelectionInRange) {
  Arm();
  Menu.Selected = 3;
  MoveCursorTo(320, 255);  // hover START GAME: slide of three entries upward
  Ticks(1);
  ASSERT_TRUE(Menu.Moving);
  MoveCursorTo(100, 100);
  Press(keyEnter);
  Ticks(1);
  Release(keyEnter);
  ASSERT_EQ(ScreenMode, modeCredits);
  FreeCreditsImages();
  EnterMainMenu();
  SetScreenMode(modeMainMenu);
  Ticks(100);
  EXPECT_EQ(Menu.Selected, 0);
  EXPECT_EQ(Menu.BarOffset, 0);
}

// Once scrolled out, the credit line comes back from x 475, just right of its window.
TEST_F(MainMenuTest, BannerReentersAtRightEdge) {
  const int limit = TextWidth(StandardFont, Menu.Banner) + 20;
  ASSERT_GT(limit, 1000);
  ASSERT_LT(limit, 32000);
  Menu.BannerPos = static_cast<int16_t>(limit - 1);
  MenuTick = 1;
  Ticks(1);  // even tick: reaches the limit, not past it
  EXPECT_EQ(Menu.BannerPos, limit);
  Ticks(1);  // odd tick: no step
  EXPECT_EQ(Menu.BannerPos, limit);
  Ticks(1);
  EXPECT_EQ(Menu.BannerPos, -180);
  EXPECT_EQ(295 - Menu.BannerPos, 475);
}

TEST_F(MainMenuTest, LevelPictureChangesEvery256TicksNeverRepeating) {
  int changes = 0;
  bool seen[13] = {};
  for (int cycle = 0; cycle < 60; ++cycle) {
    const uint8_t before = Menu.LevelPicIndex;
    Menu.IdleTicks = 0;  // a player is there: no replay takes over
    Ticks(254);
    ASSERT_EQ(Menu.LevelPicIndex, before);
    Ticks(1);  // MenuTick reaches 255
    ASSERT_NE(Menu.LevelPicIndex, before);
    ASSERT_LT(Menu.LevelPicIndex, 13);
    seen[Menu.LevelPicIndex] = true;
    ++changes;
    Ticks(1);
  }
  int distinct = 0;
  for (bool s : seen) distinct += s;
  EXPECT_EQ(changes, 60);
  EXPECT_GE(distinct, 10);
}

TEST_F(MainMenuTest, FlamesLeaveTheNozzleAndBurnOut) {
  Ticks(2);
  const TFlame& first = Menu.Flames[0];
  ASSERT_TRUE(first.Active);
  EXPECT_FLOAT_EQ(first.X, 296.0f + 3.0f);  // started at Left - 12, then one step
  EXPECT_GE(first.Y, 262.0f);
  EXPECT_LT(first.Y, 262.1f);
  EXPECT_EQ(first.Scale, 384 + 6);
  Ticks(200);
  int active = 0;
  for (const TFlame& f : Menu.Flames) {
    if (!f.Active) continue;
    ++active;
    EXPECT_LE(f.Pattern, 15u);
  }
  // One flame every second tick, each living 16 patterns of 3 ticks.
  EXPECT_GE(active, 23);
  EXPECT_LE(active, 25);
}

TEST_F(MainMenuTest, DrawingLeavesSharedDrawStateAsTheMenuExpects) {
  Ticks(5);
  DrawMainMenu();
  EXPECT_TRUE(Screen.Filtering());
  EXPECT_EQ(MenuFont.Scale, 256);
}

// Images missing from the archive end the program; only "downfire" shows its error first.
TEST(MainMenuImages, MissingImagesEndTheProgram) {
  const fs::path dir = fs::temp_directory_path() / "kt_mainmenu_images";
  fs::create_directories(dir);
  ArchiveEntry ground;
  ground.Key = "landscape0";
  ground.PatternWidth = ground.PatternHeight = ground.PatternCount = 1;
  ground.Pixels = {0xFFFFFFFFu};
  std::string error;
  ASSERT_TRUE(ArchiveWrite((dir / "ground.vtd").string(), {ground}, error)) << error;

  struct Case {
    std::string archive;
    int errorBoxes;
  };
  const Case cases[] = {
      {(dir / "missing.vtd").string(), 0},  // "landscape0" fails: no message
      {(dir / "ground.vtd").string(), 1},   // "downfire" fails: its message ends in "1"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    ResetProgramState();
    g_menuEvents.clear();
    SetTraceHook(RecordMenuEvent);
    SetImageArchive(c.archive);
    EnterMainMenu();
    SetTraceHook(nullptr);
    EXPECT_TRUE(ApplicationTerminated());
    EXPECT_EQ(CountMenuEvents("error "), c.errorBoxes);
    if (c.errorBoxes > 0) {
      EXPECT_EQ(g_menuEvents.back().back(), '1');
    }
    EXPECT_EQ(Menu.ImgNozzle, 0u);
  }
  ResetProgramState();
  fs::remove_all(dir);
}

}  // namespace

// The chosen entry is drawn in black over the stream of flames: its last letters must still
// stand out against what the flames' cooling end leaves behind them.
TEST_F(MainMenuTest, ChosenEntryIsReadableToItsLastLetter) {
  ASSERT_TRUE(LoadFont(MenuFont, MenuDataPath("menu2.Fnt"), fmtARGB1555));
  Ticks(200);
  DispatchRender();
  const int right = Menu.Items[0].Left + TextWidth(MenuFont, Menu.Items[0].Caption);
  // The box of the last letter: the brightest quarter of its pixels is the background the black
  // strokes are read against.
  std::vector<int> light;
  for (int y = Menu.Items[0].Top; y < Menu.Items[0].Top + 19; ++y)
    for (int x = right - 12; x < right; ++x) {
      const uint32_t p = Screen.Pixels()[y * Canvas::Width + x];
      light.push_back(((p & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + ((p >> 16) & 0xFF)) / 10);
    }
  std::sort(light.begin(), light.end());
  const int background = light[light.size() * 3 / 4];
  EXPECT_GE(background, 70) << "the last letter fades into the dark";
  FreeFont(MenuFont);
}
