// Keys and clicks belong to the screen where they were pressed; the game's cursor sits on the system pointer.
#include <gtest/gtest.h>

#include <string>

#include "campaign/highscores.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/camera.h"
#include "flight/ground.h"
#include "flight/landing.h"
#include "flight/warnings.h"
#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/viewport.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "flight_fixture.h"
#include "test_support.h"

using namespace testsupport;

TEST(CarriedInput, AClickThatOpensAScreenDoesNotActThere) {
  // One click on the left part of START GAME, which lies over QUICK GAME of the next screen:
  // the game selection opens and nothing else happens, however long the button is held.
  ASSERT_TRUE(DataBuilt());
  TempFolder root;
  LinkData(root.path());
  for (int held : {3, 40}) {
    SCOPED_TRACE(held);
    const std::string script = "20 mouse at 312 265\n50 mouse down 0\n" + std::to_string(50 + held) +
                               " mouse up 0\n";
    WriteBytes(root.path() / "in.txt", script.data(), script.size());
    ASSERT_EQ(RunHeadless("--root \"" + root.path().string() +
                              "\" --seed 1 --enter mainmenu --ticks 300 --input \"" +
                              (root.path() / "in.txt").string() + "\" --trace \"" +
                              (root.path() / "t.txt").string() + "\""),
              0);
    const std::string trace = ReadText(root.path() / "t.txt");
    EXPECT_NE(trace.find("50 mode 7"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(" mode 1\n"), std::string::npos) << trace;
  }
}

namespace {

class MissionComplete : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DataBuilt());
    ResetProgramState();
    RandomSeed(3);
    SetProgramFolder(folder.path());
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    FlatLevel();
    CurrentLevel.Gravity = 0.01f;
    CurrentLevel.PlaceKind[4] = 4;
    QuickGame = true;
    Craft.ShockAbsorbers = 4;
    StartFlight();
    SetScreenMode(modeFlight);
  }
  void TearDown() override { InputReset(); }
  TempFolder folder;
};

}  // namespace

TEST_F(MissionComplete, EngineKeyHeldThroughTouchdownSkipsNeitherScreen) {
  // The usual soft landing: the engine key is still down when the craft touches the finish.
  InputKeyEvent(keyDown, true);
  UpdateInput();
  Craft.X = 32.0f * CurrentLevel.PlaceIndex[4] - 32.0f;
  Craft.Y = 285.0f;
  Craft.Speed = 0.1f;
  Touchdown();
  ASSERT_EQ(FlightState, 20);
  for (int tick = 0; tick < 300; ++tick) FlightTick();
  EXPECT_EQ(FlightState, 20) << "MISSION COMPLETE closed by the key held from the flight";
  EXPECT_EQ(ScreenMode, modeFlight);

  // A key pressed anew concludes the level; the highscores then ignore that key until it is
  // released and pressed again.
  InputKeyEvent(keyDown, false);
  InputKeyEvent(keySpace, true);
  FlightTick();
  ASSERT_EQ(ScreenMode, modeHighscores);
  for (int tick = 0; tick < 200; ++tick) HighscoreTick();
  EXPECT_EQ(ScreenMode, modeHighscores);
  InputKeyEvent(keySpace, false);
  HighscoreTick();
  InputKeyEvent(keyEnter, true);
  HighscoreTick();
  EXPECT_EQ(ScreenMode, modeMainMenu);
}

TEST(CursorFollowsPointer, TheGameCursorSitsOnThePointer) {
  ResetProgramState();
  CursorPos = {255, 128};
  struct Case {
    int x, y;  // pointer
    int cx, cy;  // cursor after the tick
  };
  // Outside the screen the cursor stops short of the edge, as it does for moves.
  for (const Case& c : {Case{10, 20, 10, 20}, Case{511, 383, 511, 383}, Case{600, 100, 511, 100},
                        Case{-5, -1, 511, 100}, Case{300, 200, 300, 200}}) {
    InputPointerAt(c.x, c.y);
    UpdateInput();
    MoveCursor();
    EXPECT_EQ(CursorPos.X, c.cx) << c.x;
    EXPECT_EQ(CursorPos.Y, c.cy) << c.y;
  }
  // A screen that places the cursor itself keeps it there until the pointer moves again.
  CursorPos = {256, 192};
  UpdateInput();
  MoveCursor();
  EXPECT_EQ(CursorPos.X, 256);
  InputPointerAt(40, 50);
  UpdateInput();
  MoveCursor();
  EXPECT_EQ(CursorPos.X, 40);
  EXPECT_EQ(CursorPos.Y, 50);
}

TEST(CursorFollowsPointer, WindowPointsMapOntoTheScaledPicture) {
  struct Case {
    int w, h;        // window
    Viewport view;   // where the picture lies in it
    double px, py;   // a window point
    int cx, cy;      // the canvas pixel under it
  };
  const Case cases[] = {
      {512, 384, {0, 0, 512, 384}, 100.5, 200.5, 100, 200},
      {1024, 768, {0, 0, 1024, 768}, 1023.5, 767.5, 511, 383},
      {1024, 768, {0, 0, 1024, 768}, 201.5, 3.5, 100, 1},
      // 3 x 384 is taller than 900: twice the size, centred between borders.
      {1600, 900, {288, 66, 1024, 768}, 288.5 + 2 * 300, 66.5 + 2 * 10, 300, 10},
      {1600, 900, {288, 66, 1024, 768}, 100, 450, -94, 192},  // in the left border
      // Below 1x the picture shrinks to fit, keeping its shape.
      {256, 300, {0, 54, 256, 192}, 255.9, 245.9, 511, 383},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const Viewport v = FitPicture(c.w, c.h);
    EXPECT_EQ(v.X, c.view.X);
    EXPECT_EQ(v.Y, c.view.Y);
    EXPECT_EQ(v.Width, c.view.Width);
    EXPECT_EQ(v.Height, c.view.Height);
    int x = 0, y = 0;
    WindowToCanvas(v, c.px, c.py, x, y);
    EXPECT_EQ(x, c.cx);
    EXPECT_EQ(y, c.cy);
  }
}
