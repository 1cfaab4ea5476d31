// End-to-end: a map built in the editor by mouse and keys alone, saved through the file selector, chosen as a custom level and flown to MISSION COMPLETE.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "app/program.h"
#include "app/startup.h"
#include "editor/editor.h"
#include "flight/autopilot.h"
#include "flight/values.h"
#include "level/level.h"
#include "level/view.h"
#include "menus/gameselect.h"
#include "menus/fileselect.h"
#include "menus/mainmenu.h"
#include "platform/files.h"
#include "platform/host_headless.h"
#include "platform/input.h"
#include "shell/frameloop.h"
#include "shell/helpers.h"
#include "shell/notice.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The real program on a virtual clock: one frame and one tick a pass, input as a player gives it.
class Player {
 public:
  explicit Player(const fs::path& root) {
    ResetProgramState();
    SetProgramFolder(root);
    SetStartupSeed(true, 21);
    InputReset();
    started_ = FormCreate(host_, {});
    StartFrameTimer(host_.now);
  }
  ~Player() {
    FormDestroy();
    // The host goes with the player: nothing may present to it any more.
    Screen.SetPresentTarget(nullptr, nullptr);
    TheHost = nullptr;
    SetStartupSeed(false, 0);
    InputReset();
    ResetProgramState();
  }
  bool Started() const { return started_; }

  void Pass(int n = 1) {
    for (int i = 0; i < n; ++i) {
      host_.now += 0.01;
      ProgramPass(host_.now);
    }
  }
  // Passes until Done holds, at most Limit of them; false when it never did.
  bool Until(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit && !done(); ++i) Pass();
    return done();
  }
  void Tap(int key) {
    InputKeyEvent(key, true);
    Pass();
    InputKeyEvent(key, false);
    Pass();
  }
  void Click(int x, int y) {
    InputPointerAt(x, y);
    Pass();
    InputMouseButton(0, true);
    Pass();
    InputMouseButton(0, false);
    Pass();
  }
  // Holds the left button on (X, Y) until Done, as a player watches the panel.
  bool HoldUntil(int x, int y, const std::function<bool()>& done, int limit = 3000) {
    InputPointerAt(x, y);
    Pass();
    InputMouseButton(0, true);
    const bool reached = Until(done, limit);
    InputMouseButton(0, false);
    Pass();
    return reached;
  }
  // Drags from the first point through the others, one tick at each.
  void Drag(std::initializer_list<TPoint> path) {
    InputPointerAt(path.begin()->X, path.begin()->Y);
    Pass();
    InputMouseButton(0, true);
    for (const TPoint& p : path) {
      InputPointerAt(p.X, p.Y);
      Pass();
    }
    InputMouseButton(0, false);
    Pass();
  }

 private:
  HeadlessHost host_;
  bool started_ = false;
};

// Button centres of the panel.
constexpr TPoint kLine1Up{112, 23}, kLine1Down{112, 34}, kLine2Up{112, 61}, kLine3Up{112, 99},
    kNextPage{143, 23}, kTitleBox{319, 22}, kSaveMap{440, 85};

bool Line(int i, const std::string& text) { return Editor.Lines[i] == text; }

}  // namespace

TEST(EditorFlow, AMapBuiltByMouseAndKeysIsSavedAndFlownToMissionComplete) {
  ASSERT_TRUE(testsupport::DataBuilt());
  testsupport::TempFolder folder;
  testsupport::LinkData(folder.path());
  // As a portable copy is built: no maps/ yet; saving the map makes it.
  fs::remove(folder.path() / "maps");
  Player p(folder.path());
  ASSERT_TRUE(p.Started());

  // Past the intro; MAP EDITOR with the mouse.
  p.Tap(keySpace);
  ASSERT_TRUE(p.Until([] { return ScreenMode == modeMainMenu; }));
  p.Click(320, 297);
  ASSERT_EQ(ScreenMode, modeEditor);
  const TLevel start = CurrentLevel;

  // The five landing places across the first screen, kinds 0..4, at different heights.
  ASSERT_TRUE(p.HoldUntil(kNextPage.X, kNextPage.Y, [] { return Line(3, "Landplaces"); }));
  const int columns[5] = {3, 6, 9, 12, 15};
  const int heights[5] = {300, 280, 320, 290, 300};
  for (int n = 0; n < 5; ++n) {
    ASSERT_TRUE(p.HoldUntil(kLine1Up.X, kLine1Up.Y, [n] { return Line(0, "Number: " + std::to_string(n)); }));
    ASSERT_TRUE(p.HoldUntil(kLine2Up.X, kLine2Up.Y, [n] { return Editor.Lines[1] == Editor.PlaceKindNames[n]; }));
    p.Click(columns[n] * 32, heights[n]);
  }
  // Gravity and fuel; level size and wind.
  ASSERT_TRUE(p.HoldUntil(kNextPage.X, kNextPage.Y, [] { return Line(3, "Options"); }));
  ASSERT_TRUE(p.HoldUntil(kLine1Down.X, kLine1Down.Y, [] { return Line(0, "G-Force:4"); }));
  ASSERT_TRUE(p.HoldUntil(kLine3Up.X, kLine3Up.Y, [] { return Line(2, "Fuel:8K"); }));
  ASSERT_TRUE(p.HoldUntil(kNextPage.X, kNextPage.Y, [] { return Line(3, "Options 2"); }));
  ASSERT_TRUE(p.HoldUntil(kLine1Down.X, kLine1Down.Y, [] { return Line(0, "LV-Size:40"); }));
  ASSERT_TRUE(p.HoldUntil(kLine3Up.X, kLine3Up.Y, [] { return Line(2, "Wind: 1"); }));
  // The start above the middle of the finishing place (place 4, points 13..15).
  ASSERT_TRUE(p.HoldUntil(kNextPage.X, kNextPage.Y, [] { return Line(3, "Startsettings"); }));
  p.Click(14 * 32, 230);
  EXPECT_TRUE(Line(0, "XY:448 230"));
  // A ground texture.
  ASSERT_TRUE(p.HoldUntil(kNextPage.X, kNextPage.Y, [] { return Line(3, "Terrain"); }));
  ASSERT_TRUE(p.HoldUntil(kLine1Up.X, kLine1Up.Y, [] { return Line(0, "Ground: 5"); }));

  // A valley and a hill right of the places: the view scrolls there and back.
  InputPointerAt(511, 200);
  ASSERT_TRUE(p.Until([] { return CameraX >= 300; }));
  InputPointerAt(300, 200);
  p.Pass();
  const float camera = CameraX;
  const int valley = static_cast<int>(camera);  // screen x of world x 2 x camera is camera
  p.Drag({{18 * 32 - valley, 340}, {19 * 32 - valley, 360}, {20 * 32 - valley, 340}});
  p.Drag({{23 * 32 - valley, 200}, {24 * 32 - valley, 150}, {25 * 32 - valley, 200}});
  InputPointerAt(0, 200);
  ASSERT_TRUE(p.Until([] { return CameraX == 0; }));
  InputPointerAt(300, 200);
  p.Pass();

  // The title, typed.
  p.Click(kTitleBox.X, kTitleBox.Y);
  ASSERT_TRUE(Editor.TextEntry);
  // Each key held until its letter shows: typing samples the keys every tenth tick.
  for (int key : {50, 44, 50, 30, 25}) {
    const int length = CurrentLevel.Title.Length;
    InputKeyEvent(key, true);
    ASSERT_TRUE(p.Until([length] { return CurrentLevel.Title.Length != length; }));
    InputKeyEvent(key, false);
  }
  InputKeyEvent(keyEnter, true);
  ASSERT_TRUE(p.Until([] { return !Editor.TextEntry; }));
  InputKeyEvent(keyEnter, false);
  p.Pass();
  EXPECT_EQ(CurrentLevel.Title.Str(), "mymap");

  // Save Map: the file selector in its saving role; the name typed into its box, Enter.
  p.Click(kSaveMap.X, kSaveMap.Y);
  ASSERT_EQ(ScreenMode, modeFileSelect);
  EXPECT_EQ(FileSelector.Role, "save");
  p.Click(200, 360);
  ASSERT_TRUE(FileSelector.Editing);
  for (int key : {50, 44, 50, 30, 25}) p.Tap(key);
  EXPECT_EQ(FileSelector.FileName, "mymap");
  p.Tap(keyEnter);
  ASSERT_EQ(ScreenMode, modeEditor);
  EXPECT_EQ(Editor.Page, pageTerrain);  // the editor as it was left
  EXPECT_TRUE(NoticeShowing());         // and says the map is saved
  const fs::path saved = folder.path() / "maps" / "mymap.kmf";
  ASSERT_TRUE(fs::exists(saved));
  const auto bytes = testsupport::ReadBytes(saved);
  ASSERT_EQ(bytes.size(), 2680u);
  EXPECT_EQ(std::memcmp(bytes.data(), &CurrentLevel, sizeof(TLevel)), 0);
  TLevel read{};
  LoadMapFile("maps/mymap.kmf", read);
  EXPECT_EQ(read.Title.Str(), "mymap");
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(read.PlaceIndex[n], columns[n]) << n;
    EXPECT_EQ(read.PlaceKind[n], n) << n;
    for (int i = columns[n] - 2; i <= columns[n]; ++i) EXPECT_EQ(read.Points[i].Y, heights[n]) << i;
  }
  EXPECT_EQ(RoundEven(read.Gravity * 1000.0), 4);
  EXPECT_EQ(read.StartFuel, 8000.0f);
  EXPECT_EQ(read.PointCount, 40);
  EXPECT_EQ(RoundEven(read.Wind * 100.0), 1);
  EXPECT_EQ(read.StartX, 448.0f);
  EXPECT_EQ(read.StartY, 230.0f);
  EXPECT_EQ(read.Landscape, 5);
  EXPECT_EQ(read.Points[19].Y, 360);
  EXPECT_EQ(read.Points[24].Y, 150);
  EXPECT_EQ(std::memcmp(read.Points + 26, start.Points + 26, sizeof(TLevelPoint) * (kMaxPoints - 26)), 0);
  for (int i = 0; i < kMaxPoints; ++i) EXPECT_EQ(read.Points[i].X, 32 * i) << i;

  // Back to the menu, COSTUM LEVEL, the shop's START, and the map flown to its end.
  p.Tap(keyEscape);
  ASSERT_EQ(ScreenMode, modeMainMenu);
  p.Click(320, 255);
  ASSERT_EQ(ScreenMode, modeGameSelect);
  ASSERT_TRUE(p.Until([] { return InputArmed; }));
  ASSERT_TRUE(p.Until([] {
    if (GameSelect.GameChoice != 2) InputKeyEvent(keyDown, true);
    else InputKeyEvent(keyDown, false);
    return GameSelect.GameChoice == 2 && !KeyDown(keyDown);
  }));
  p.Tap(keyEnter);
  ASSERT_TRUE(p.Until([] { return ScreenMode == modeShop; }));
  ASSERT_TRUE(p.Until([] {
    InputKeyEvent(31, true);
    return ScreenMode == modeFileSelect;
  }));
  InputKeyEvent(31, false);
  // The custom game's map choice: the one map there, chosen with Enter.
  p.Pass();
  ASSERT_EQ(FileList.size(), 1u);
  EXPECT_EQ(FileList[0], "mymap.kmf");
  p.Tap(keyEnter);
  ASSERT_EQ(ScreenMode, modeFlight);
  EXPECT_EQ(CurrentLevel.Title.Str(), "mymap");
  // Flown by the campaign's autopilot, which holds the flight keys a player would.
  AutopilotReset();
  ASSERT_TRUE(p.Until(
      [] {
        AutopilotTick();
        return FlightState == flightComplete;
      },
      6000));
  AutopilotReleaseKeys();
  EXPECT_EQ(Attempts, 1);  // landed at the first try
  EXPECT_EQ(FlightState, flightComplete);
}

TEST(EditorFlow, TheHeadlessEntryOpensTheEditorAndDumpsItWithTheWholeLevel) {
  ASSERT_TRUE(testsupport::DataBuilt());
  testsupport::TempFolder folder;
  const fs::path& root = folder.path();
  testsupport::LinkData(root);
  // A click on a point no default flat can hold, and a title typed (one sample in each ten
  // ticks a key is held).
  const std::string script =
      "5 mouse at 80 200\n6 mouse down 0\n8 mouse up 0\n"
      "10 mouse at 319 22\n11 mouse down 0\n12 mouse up 0\n"
      "15 key down 35\n25 key up 35\n25 key down 23\n35 key up 23\n"
      "36 key down 28\n50 key up 28\n";
  testsupport::WriteBytes(root / "input.txt", script.data(), script.size());
  ASSERT_EQ(testsupport::RunHeadless("--root \"" + root.string() + "\" --seed 4 --enter editor --ticks 60 --input \"" +
                                     (root / "input.txt").string() + "\" --state \"" +
                                     (root / "state.json").string() + "\""),
            0);
  const std::string state = testsupport::ReadText(root / "state.json");
  EXPECT_EQ(testsupport::JsonValue(state, "ScreenMode"), "5");
  const std::string editor = testsupport::JsonValue(state, "Editor");
  EXPECT_EQ(testsupport::JsonValue(editor, "TextEntry"), "false");
  const std::string level = testsupport::JsonValue(state, "CurrentLevel");
  // The colour page shows the ground colour the level holds.
  EXPECT_EQ(testsupport::JsonValue(editor, "Lines"),
            "[\"Red: " + testsupport::JsonValue(level, "GroundRed") + "\",\"Green: " +
                testsupport::JsonValue(level, "GroundGreen") + "\",\"Blue: " +
                testsupport::JsonValue(level, "GroundBlue") + "\",\"Groundcolor\"]");
  EXPECT_EQ(testsupport::JsonValue(level, "Title"), "\"hi\"");
  EXPECT_EQ(testsupport::JsonValue(level, "PointCount"), "80");
  const std::string points = testsupport::JsonValue(level, "Points");
  EXPECT_EQ(points.rfind("[[0,", 0), 0u);
  EXPECT_NE(points.find("[64,200],"), std::string::npos);  // column Round(80 / 32), halves to even
  EXPECT_NE(points.find("[10208,"), std::string::npos);       // all 320 points
  for (const char* field : {"Gravity", "GroundColor", "GroundRed", "GroundGreen", "GroundBlue",
                            "Background", "FogRed", "FogGreen", "FogBlue", "FogColor",
                            "BackgroundSpeed", "AltMode", "PlaceIndex", "PlaceKind", "StartFuel",
                            "Landscape", "StartX", "StartY", "StartSpeedX", "StartSpeedY", "SkyRed",
                            "SkyGreen", "SkyBlue", "SunX", "SunY", "SunScale", "Wind", "Temperature"})
    EXPECT_NE(testsupport::JsonValue(level, field), "") << field;
}
