// A quick game's landscape kept with F2 and flown again as a custom game, through the screens by keys alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/program.h"
#include "campaign/briefings.h"
#include "campaign/shop.h"
#include "flight/autopilot.h"
#include "flight/craft.h"
#include "flight/start.h"
#include "flight/values.h"
#include "level/level.h"
#include "menus/fileselect.h"
#include "menus/gameselect.h"
#include "menus/mainmenu.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "screens/intro.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "screen_driver.h"
#include "test_support.h"

using namespace testsupport;

// The quick game is seeded so that its landscape is one the new game's craft can fly.
constexpr uint64_t kLandscapeSeed = 4;

TEST(CustomGameFlow, RandomLandscapeKeptWithF2IsFlownFromTheMapSelector) {
  ASSERT_TRUE(testsupport::DataBuilt());
  testsupport::TempFolder folder;
  testsupport::LinkData(folder.path());
  ResetProgramState();
  SetProgramFolder(folder.path());
  SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
  RandomSeed(5);
  InitBriefings();  // the default level too
  Options.Particles = 10;
  Options.PlayerName.Set("player");
  LeaveIntro();
  Ticks(40);

  // START GAME, QUICK GAME on a landscape the new game's craft can fly; F2 keeps it.
  Press(keyEnter);
  ASSERT_EQ(ScreenMode, modeGameSelect);
  Ticks(40);
  RandomSeed(kLandscapeSeed);
  Press(keyEnter);
  ASSERT_EQ(ScreenMode, modeFlight);
  Press(keyF2);
  ASSERT_TRUE(std::filesystem::exists(folder.path() / "maps" / "random1.kmf"));
  const TLevel kept = CurrentLevel;

  // Escape, QUIT GAME (a score of 0 for the table), a key: the main menu.
  Ticks(60);
  Press(keyEscape);
  ASSERT_EQ(ScreenMode, modePause);
  Press(keyUp);
  Ticks(30);
  Press(keyEnter);
  ASSERT_EQ(ScreenMode, modeHighscores);
  Ticks(40);
  Press(keySpace);
  ASSERT_EQ(ScreenMode, modeMainMenu);

  // START GAME, COSTUM LEVEL: the shop of a custom game sells everything, has no INFO and no F2.
  Ticks(40);  // the menu arms itself again
  Press(keyEnter);
  ASSERT_EQ(ScreenMode, modeGameSelect);
  Press(keyDown);
  Press(keyDown);
  ASSERT_EQ(GameSelect.GameChoice, choiceCostumLevel);
  Ticks(30);
  Press(keyEnter);
  Ticks(70);
  ASSERT_EQ(ScreenMode, modeShop);
  EXPECT_TRUE(TradeMenu.CustomGame);
  EXPECT_EQ(TradeMenu.MaxPropulsion, 2);
  EXPECT_TRUE(TradeMenu.HeatExchangerOffered);
  Press(23);  // I
  EXPECT_FALSE(TradeMenu.InfoTab);
  Press(keyF2);
  EXPECT_EQ(ScreenMode, modeShop);

  // START: after the closing, the map selector lists the kept landscape; Enter flies it.
  Press(31);  // S
  Ticks(70);
  ASSERT_EQ(ScreenMode, modeFileSelect);
  ASSERT_NE(std::find(FileList.begin(), FileList.end(), "random1.kmf"), FileList.end());
  FileSelector.Selected = static_cast<int32_t>(
      std::find(FileList.begin(), FileList.end(), "random1.kmf") - FileList.begin());
  Tick();
  Press(keyEnter);
  ASSERT_EQ(ScreenMode, modeFlight);
  EXPECT_EQ(CurrentLevel.PointCount, kept.PointCount);
  EXPECT_EQ(CurrentLevel.Gravity, kept.Gravity);
  EXPECT_FALSE(QuickGame);
  EXPECT_EQ(Craft.Fuel, 1000.0f);

  // The autopilot flies it to MISSION COMPLETE; a key then opens the next shop.
  AutopilotReset();
  for (int tick = 0; tick < 60000 && FlightState != flightComplete; ++tick) {
    AutopilotTick();
    Tick();
  }
  AutopilotReleaseKeys();
  ASSERT_EQ(FlightState, flightComplete);
  Ticks(60);
  Press(keySpace);
  EXPECT_EQ(ScreenMode, modeShopOpening);
  EXPECT_EQ(LevelNumber, 1);  // a custom game counts its maps
  EXPECT_TRUE(TradeMenu.CustomGame);
}
