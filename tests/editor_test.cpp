// Tests of the map editor's state and editing: entering and leaving, scrolling, the mouse edits, buttons, typing, file requests, damaged maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "editor/view.h"
#include "editor_fixture.h"
#include "flight/assets.h"
#include "menus/fileselect.h"
#include "test_support.h"

namespace {

using testsupport::EditorFixture;

class EditorTest : public EditorFixture {
 protected:
  // Flat ground at y 300 with the five places at the given columns.
  static void FlatWithPlaces(const std::array<int32_t, 5>& places) {
    TLevel& L = CurrentLevel;
    for (int i = 0; i < kMaxPoints; ++i) L.Points[i].Y = 300;
    for (int k = 0; k < 5; ++k) L.PlaceIndex[k] = places[k];
  }
  // Types one key: held down over a few ticks, as a finger does.
  static void Type(int key, bool shift = false) {
    if (shift) Key(keyLeftShift, true);
    Key(key, true);
    do Ticks(1);
    while (TickCount % 10 != 0);
    Key(key, false);
    if (shift) Key(keyLeftShift, false);
  }
};

std::array<uint8_t, 6> NewColours(const TLevel& l) {
  return {l.FogRed, l.FogGreen, l.FogBlue, l.GroundRed, l.GroundGreen, l.GroundBlue};
}

// The record with the six component bytes the editor draws anew, and their packed colours, cleared.
TLevel WithoutNewColours(TLevel l) {
  l.FogRed = l.FogGreen = l.FogBlue = l.GroundRed = l.GroundGreen = l.GroundBlue = 0;
  l.GroundColor = l.FogColor = 0;
  return l;
}

bool SameRecord(const TLevel& a, const TLevel& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

ImageHandle EditorImage(int i) {
  const ImageHandle images[8] = {Editor.ImgScreenLeft, Editor.ImgScreenRight, Editor.ImgValueDown,
                                 Editor.ImgValueUp,    Editor.ImgPageDown,    Editor.ImgPageUp,
                                 Editor.ImgLoadSave,   Editor.ImgNameInput};
  return images[i];
}

TEST_F(EditorTest, EachEntryStartsFromTheDefaultLevelWithNewColours) {
  const auto firstColours = NewColours(CurrentLevel);
  EXPECT_TRUE(SameRecord(WithoutNewColours(CurrentLevel), WithoutNewColours(DefaultLevel)));
  // What the page shows, what the editor draws and what a map saved at once flies with are the
  // new components, from the first frame.
  const TLevel& L = CurrentLevel;
  EXPECT_EQ(L.GroundColor, PackColor(L.GroundRed, L.GroundGreen, L.GroundBlue));
  EXPECT_EQ(L.FogColor, PackColor(L.FogRed, L.FogGreen, L.FogBlue));
  EXPECT_EQ(Editor.Page, pageGroundColor);
  EXPECT_FALSE(Editor.PlaceMode);
  EXPECT_FALSE(Editor.TextEntry);
  const std::string lines[4] = {"Red: " + std::to_string(L.GroundRed), "Green: " + std::to_string(L.GroundGreen),
                                "Blue: " + std::to_string(L.GroundBlue), "Groundcolor"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Editor.Lines[i], lines[i]);
  EXPECT_EQ(CursorPos.X, 255);
  EXPECT_EQ(CursorPos.Y, 128);
  for (int i = 0; i < 8; ++i) EXPECT_NE(EditorImage(i), 0u) << i;
  EXPECT_NE(NebulaImage, 0u);
  EXPECT_NE(SunImage, 0u);
  EXPECT_EQ(Menu.ImgFlame, 0u);  // the menu's images went as it was left

  // Edited, then left with Escape: the level stays as edited, the images go but the sun's.
  CurrentLevel.Points[5].Y = 1;
  Editor.Page = pageOptions2;
  Editor.PlaceNumber = 3;
  CameraX = 300;
  Key(keyEscape, true);
  Ticks(1);
  Key(keyEscape, false);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(CurrentLevel.Points[5].Y, 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(EditorImage(i), 0u) << i;
  EXPECT_EQ(NebulaImage, 0u);
  EXPECT_NE(SunImage, 0u);
  EXPECT_NE(Menu.ImgFlame, 0u);

  // MAP EDITOR again, with Enter: the default level once more, other colours, the first page.
  Menu.Selected = menuMapEditor;
  MenuArmed = true;
  Key(keyEnter, true);
  Ticks(1);
  Key(keyEnter, false);
  ASSERT_EQ(ScreenMode, modeEditor);
  EXPECT_TRUE(SameRecord(WithoutNewColours(CurrentLevel), WithoutNewColours(DefaultLevel)));
  EXPECT_NE(NewColours(CurrentLevel), firstColours);
  EXPECT_EQ(Editor.Page, pageGroundColor);
  EXPECT_EQ(Editor.PlaceNumber, 3);  // the landing place shown is kept
  EXPECT_EQ(CameraX, 0.0f);
}

TEST_F(EditorTest, TheViewScrollsAtTheEdgesWithinItsLimits) {
  struct Case {
    int x, y;
    float cameraX, cameraY;
    int ticks;
    float wantX, wantY;
  };
  // The default level has 80 points: CameraX stays within 0 .. 32 x 80 - 609 = 1951.
  const Case cases[] = {
      {502, 200, 0, 0, 5, 0, 0},  // the right band begins past 501, at X - 502 a tick
      {511, 200, 0, 0, 1, 9, 0},
      {511, 200, 1940, 0, 5, 1951, 0},
      {10, 200, 100, 0, 3, 100, 0},
      {9, 200, 100, 0, 1, 99, 0},
      {0, 200, 100, 0, 1, 90, 0},  // ten pixels a tick at the very edge
      {0, 200, 5, 0, 1, 0, 0},
      {200, 11, 0, 0, 1, 0, 0},
      {200, 10, 0, 0, 1, 0, 0},  // in the band, at a speed of 10 - Y
      {200, 0, 0, 0, 2, 0, -20},
      {200, 0, 0, -9995, 1, 0, -10000},
      {200, 0, 0, -10000, 3, 0, -10000},
      {200, 374, 0, -50, 3, 0, -50},
      {200, 383, 0, -50, 1, 0, -41},
      {200, 383, 0, -5, 1, 0, 0},  // never below the start view
      {0, 0, 50, -20, 1, 40, -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << c.x << "," << c.y << " camera " << c.cameraX
                                    << "," << c.cameraY);
    CameraX = c.cameraX;
    CameraY = c.cameraY;
    CursorPos = {c.x, c.y};
    Ticks(c.ticks);
    EXPECT_EQ(CameraX, c.wantX);
    EXPECT_EQ(CameraY, c.wantY);
  }
}

TEST_F(EditorTest, TheRightLimitFollowsTheLevelSizeTheRecordCanHold) {
  struct Case {
    int32_t pointCount;
    float limit;
  };
  const Case cases[] = {{80, 1951}, {320, 9631}, {100000, 9631}, {19, 0}, {2, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointCount);
    CurrentLevel.PointCount = c.pointCount;
    CameraX = 0;
    CursorPos = {511, 200};
    Ticks(1100);
    EXPECT_EQ(CameraX, c.limit);
    CursorPos = {0, 200};
    Ticks(1100);
    EXPECT_EQ(CameraX, 0.0f);
  }
}

TEST_F(EditorTest, TheBackgroundLayerMovesWithTheViewAndWrapsSideways) {
  CurrentLevel.BackgroundSpeed = 0.5f;
  struct Case {
    int x, y;
    float cameraX, cameraY, backgroundX, backgroundY;
    float wantX, wantY;
  };
  const Case cases[] = {
      {511, 200, 0, 0, 190, 0, 2.5f, 0},       // 190 + 4.5 passes 192
      {0, 200, 100, 0, -190, 0, -3, 0},        // -190 - 5 passes -192
      {200, 0, 0, 0, 0, -190, 0, -195},        // upward it does not wrap
      {200, 383, 0, -100, 0, 10, 0, 14.5f},
  };
  for (const Case& c : cases) {
    CameraX = c.cameraX;
    CameraY = c.cameraY;
    BackgroundX = c.backgroundX;
    BackgroundY = c.backgroundY;
    CursorPos = {c.x, c.y};
    Ticks(1);
    EXPECT_EQ(BackgroundX, c.wantX);
    EXPECT_EQ(BackgroundY, c.wantY);
  }
}

TEST_F(EditorTest, TheViewScrollsWhileATitleIsTyped) {
  Editor.TextEntry = true;
  CameraX = 100;
  CursorPos = {0, 200};
  Ticks(3);
  EXPECT_EQ(CameraX, 70.0f);
}

TEST_F(EditorTest, AClickSetsTheHeightUnderTheCursorButSparesTheLandingFlats) {
  struct Case {
    int x;
    int column;
    bool changes;
  };
  // Place 0 ends at point 10: its flat is points 8, 9 and 10.
  const Case cases[] = {
      {7 * 32, 7, true},   {8 * 32, 8, false}, {9 * 32, 9, false}, {10 * 32, 10, false},
      {11 * 32, 11, true}, {16, 0, true},  // 0.5 rounds to the even 0
      {48, 2, true},                         // 1.5 rounds to 2
      {80, 2, true},                         // and 2.5 to 2
  };
  CameraY = -100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    FlatWithPlaces({10, 30, 50, 70, 90});
    ClickAt(c.x, 250);
    for (int i = 0; i < kMaxPoints; ++i)
      ASSERT_EQ(CurrentLevel.Points[i].Y, i == c.column && c.changes ? 150 : 300) << "point " << i;
  }
}

TEST_F(EditorTest, DraggingDrawsTheTerrainAlongTheCursorsPath) {
  FlatWithPlaces({30, 50, 70, 90, 110});
  PointAt(100, 200);
  MouseButton(true);
  Ticks(1);
  PointAt(132, 210);
  Ticks(1);
  PointAt(164, 220);
  Ticks(1);
  MouseButton(false);
  Ticks(1);
  EXPECT_EQ(CurrentLevel.Points[3].Y, 200);
  EXPECT_EQ(CurrentLevel.Points[4].Y, 210);
  EXPECT_EQ(CurrentLevel.Points[5].Y, 220);
  EXPECT_EQ(CurrentLevel.Points[6].Y, 300);
}

TEST_F(EditorTest, ALandingPlaceMovesOnlyWhereNoOtherFlatIsInTheWay) {
  GoToPage(pageLandplaces);
  ASSERT_TRUE(Editor.PlaceMode);
  Editor.PlaceNumber = 0;
  struct Case {
    int column;
    bool moves;
  };
  // Place 1 ends at point 20 (flat 18..20); place 0 ends at 40.
  const Case cases[] = {
      {20, false}, {19, false}, {18, false},  // onto place 1, or one or two points left of it
      {21, true},  {22, true},                // right of it: the flats overlap
      {0, false},  {1, false},                // the flat would begin before the first point
      {2, true},   {40, true},  {38, true},   // its own flat is no obstacle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    FlatWithPlaces({40, 20, 60, 70, 90});
    CameraX = static_cast<float>(std::max(0, c.column * 32 - 256));
    ClickAt(c.column * 32 - static_cast<int>(CameraX), 250);
    EXPECT_EQ(CurrentLevel.PlaceIndex[0], c.moves ? c.column : 40);
    EXPECT_EQ(CurrentLevel.PlaceIndex[1], 20);
    for (int i = 0; i < kMaxPoints; ++i) {
      const bool flat = c.moves && i >= c.column - 2 && i <= c.column;
      ASSERT_EQ(CurrentLevel.Points[i].Y, flat ? 250 : 300) << "point " << i;
    }
  }
}

TEST_F(EditorTest, OnTheStartPageAClickInTheViewSetsTheStart) {
  GoToPage(pageStart);
  CameraX = 64;
  CameraY = -100;
  const TLevel before = CurrentLevel;
  ClickAt(300, 200);
  EXPECT_EQ(CurrentLevel.StartX, 364.0f);
  EXPECT_EQ(CurrentLevel.StartY, 100.0f);
  EXPECT_EQ(Editor.Lines[0], "XY:364 100");
  EXPECT_EQ(std::memcmp(CurrentLevel.Points, before.Points, sizeof before.Points), 0);  // no height

  // Over a button the start stays (line 1 of this page has no buttons to act).
  ClickAt(CentreX(buttonLine1Up), CentreY(buttonLine1Up));
  EXPECT_EQ(CurrentLevel.StartX, 364.0f);
  // A press that began on a button and slid into the view sets it there.
  PointAt(CentreX(buttonLine1Up), CentreY(buttonLine1Up));
  MouseButton(true);
  Ticks(1);
  PointAt(200, 250);
  Ticks(1);
  MouseButton(false);
  Ticks(1);
  EXPECT_EQ(CurrentLevel.StartX, 264.0f);
  EXPECT_EQ(CurrentLevel.StartY, 150.0f);
}

TEST_F(EditorTest, APressBesideAButtonNeverTriggersItUntilReleased) {
  CurrentLevel.GroundRed = 10;
  SlideOnto(buttonLine1Up, 100, 23, 20);  // from the panel left of the button
  EXPECT_EQ(Editor.PressedButton, buttonLine1Up);
  EXPECT_TRUE(Editor.HoldLock);
  EXPECT_EQ(CurrentLevel.GroundRed, 10);
  MouseButton(false);
  Ticks(1);
  EXPECT_FALSE(Editor.HoldLock);
  EXPECT_EQ(Editor.PressedButton, -1);
  // Pressed afresh on the button, it acts as it goes down.
  MouseButton(true);
  Ticks(4);
  EXPECT_EQ(CurrentLevel.GroundRed, 11);
}

TEST_F(EditorTest, SlidingFromUpOntoDownSwitchesFromIncreasingToDecreasing) {
  CurrentLevel.GroundRed = 100;
  PointAt(CentreX(buttonLine1Up), CentreY(buttonLine1Up));
  MouseButton(true);
  Ticks(40);
  EXPECT_EQ(CurrentLevel.GroundRed, 106);  // ticks 1, 31, 33, 35, 37, 39
  PointAt(CentreX(buttonLine1Down), CentreY(buttonLine1Down));
  Ticks(40);
  EXPECT_EQ(CurrentLevel.GroundRed, 100);  // a new press on another button
  EXPECT_FALSE(Editor.HoldLock);
}

TEST_F(EditorTest, AClickOnThePanelOutsideTheButtonsEditsTheTerrainBelowIt) {
  FlatWithPlaces({30, 50, 70, 90, 110});
  ClickAt(60, 60);  // on the value panel, between its lines
  EXPECT_EQ(CurrentLevel.Points[2].Y, 60);
}

TEST_F(EditorTest, TheTitleTakesEveryTypedKey) {
  ClickAt(CentreX(buttonTitle), CentreY(buttonTitle));
  ASSERT_TRUE(Editor.TextEntry);
  EXPECT_EQ(CurrentLevel.Title.Str(), "");
  Type(keyBackspace);  // on an empty title it stays empty
  EXPECT_EQ(CurrentLevel.Title.Str(), "");
  Type(30, true);
  Type(21);  // a German keyboard: z and y exchanged
  Type(44);
  Type(keySpace);
  Type(5);  // digits type nothing
  EXPECT_EQ(CurrentLevel.Title.Str(), "Azy ");
  Type(keyBackspace);
  EXPECT_EQ(CurrentLevel.Title.Str(), "Azy");

  // Escape, the A key and the buttons do nothing while typing.
  Key(keyEscape, true);
  PointAt(CentreX(buttonNextPage), CentreY(buttonNextPage));
  MouseButton(true);
  Ticks(25);
  Key(keyEscape, false);
  MouseButton(false);
  EXPECT_EQ(ScreenMode, modeEditor);
  EXPECT_EQ(Editor.Page, pageGroundColor);
  EXPECT_EQ(CurrentLevel.Title.Str(), "Azy");
  EXPECT_EQ(CursorPos.X, CentreX(buttonTitle));  // the cursor does not move either

  // A held key types once, then after 30 ticks every ten.
  Key(50, true);
  Ticks(45);
  Key(50, false);
  EXPECT_EQ(CurrentLevel.Title.Str(), "Azymmm");
  Type(keyEnter);
  EXPECT_FALSE(Editor.TextEntry);
  EXPECT_EQ(CurrentLevel.Title.Str(), "Azymmm");
}

TEST_F(EditorTest, TypingEndsByItselfAtTwelveCharacters) {
  ClickAt(CentreX(buttonTitle), CentreY(buttonTitle));
  for (int i = 0; i < 11; ++i) Type(50);
  EXPECT_TRUE(Editor.TextEntry);
  Type(50);
  EXPECT_FALSE(Editor.TextEntry);
  EXPECT_EQ(CurrentLevel.Title.Str(), std::string(12, 'm'));
  // Now the keys are the editor's again: A sets the flag.
  Key(30, true);
  Ticks(1);
  Key(30, false);
  EXPECT_EQ(CurrentLevel.Title.Str(), std::string(12, 'm'));
  EXPECT_EQ(CurrentLevel.AltMode, 1);
}

TEST_F(EditorTest, KeysAAndSSetAndClearAltMode) {
  for (const auto& [key, flag] : {std::pair{30, 1}, std::pair{31, 0}, std::pair{30, 1}}) {
    Key(key, true);
    Ticks(1);
    Key(key, false);
    Ticks(1);
    EXPECT_EQ(CurrentLevel.AltMode, flag);
  }
}

int g_loadRequests, g_saveRequests;

TEST_F(EditorTest, LoadMapSaveMapAndF2MakeTheirRequests) {
  // None installed: the buttons and F2 do nothing.
  SetEditorFileRequests(nullptr, nullptr);
  HoldButton(buttonLoadMap, 3);
  HoldButton(buttonSaveMap, 3);
  Key(keyF2, true);
  Ticks(1);
  Key(keyF2, false);
  Ticks(1);
  EXPECT_EQ(ScreenMode, modeEditor);

  g_loadRequests = g_saveRequests = 0;
  SetEditorFileRequests([] { ++g_loadRequests; }, [] { ++g_saveRequests; });
  HoldButton(buttonLoadMap, 1);
  HoldButton(buttonSaveMap, 1);
  EXPECT_EQ(g_loadRequests, 1);
  EXPECT_EQ(g_saveRequests, 1);
  Key(keyF2, true);
  Ticks(1);
  Key(keyF2, false);
  EXPECT_EQ(g_saveRequests, 2);
  EXPECT_TRUE(Editor.ClickLock);
  Ticks(1);  // the left button is up: the lock ends
  EXPECT_FALSE(Editor.ClickLock);

  // F2 with the left button held on Save Map: the click lock keeps the button from asking again
  // until the hold has counted past ten ticks.
  TickCount = 0;
  PointAt(CentreX(buttonSaveMap), CentreY(buttonSaveMap));
  MouseButton(true);
  Key(keyF2, true);
  Ticks(1);
  Key(keyF2, false);
  EXPECT_EQ(g_saveRequests, 3);
  Ticks(9);
  EXPECT_EQ(g_saveRequests, 3);
  Ticks(1);
  EXPECT_EQ(g_saveRequests, 4);
  MouseButton(false);
  Ticks(1);
  EXPECT_EQ(g_loadRequests, 1);
}

TEST_F(EditorTest, TheFileSelectorLoadsAndSavesMapsAndReturnsToTheEditorAsItWas) {
  testsupport::TempFolder folder;
  testsupport::LinkData(folder.path());
  SetProgramFolder(folder.path());
  TLevel other = DefaultLevel;
  other.Title.Set("other");
  other.PointCount = 50;
  other.Landscape = 3;
  WriteMapFile((folder.path() / "maps" / "other.kmf").string(), other);
  GoToPage(pageOptions2);
  CameraX = 64;
  const TLevel edited = CurrentLevel;
  const std::string lines[4] = {Editor.Lines[0], Editor.Lines[1], Editor.Lines[2], Editor.Lines[3]};
  auto keptAsItWas = [&] {
    EXPECT_EQ(ScreenMode, modeEditor);
    EXPECT_EQ(Editor.Page, pageOptions2);
    EXPECT_EQ(CameraX, 64.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Editor.Lines[i], lines[i]);
    for (int i = 0; i < 8; ++i) EXPECT_NE(EditorImage(i), 0u);
  };
  auto tap = [](int key) {
    Key(key, true);
    Ticks(1);
    Key(key, false);
    Ticks(1);
  };

  // Save Map asks for a name to save under, among the maps; Escape comes back.
  ClickAt(CentreX(buttonSaveMap), CentreY(buttonSaveMap));
  ASSERT_EQ(ScreenMode, modeFileSelect);
  EXPECT_EQ(FileSelector.Role, "save");
  EXPECT_EQ(FileSelector.Folder, "map");
  EXPECT_EQ(FileSelector.Action, actEditorMap);
  EXPECT_EQ(FileSelector.ReturnTo, retEditor);
  tap(keyEscape);
  keptAsItWas();
  EXPECT_TRUE(SameRecord(CurrentLevel, edited));

  // F2 asks the same; the name gets ".kmf" and the file is the level's record.
  tap(keyF2);
  ASSERT_EQ(ScreenMode, modeFileSelect);
  EXPECT_EQ(FileSelector.Role, "save");
  FileSelector.FileName = "mine";
  tap(keyEnter);
  keptAsItWas();
  const auto bytes = testsupport::ReadBytes(folder.path() / "maps" / "mine.kmf");
  ASSERT_EQ(bytes.size(), sizeof(TLevel));
  EXPECT_EQ(std::memcmp(bytes.data(), &edited, sizeof edited), 0);

  // Load Map: the chosen map becomes the level, with its texture; the panel keeps its texts.
  ClickAt(CentreX(buttonLoadMap), CentreY(buttonLoadMap));
  ASSERT_EQ(ScreenMode, modeFileSelect);
  EXPECT_EQ(FileSelector.Role, "open");
  ASSERT_EQ(FileList.size(), 2u);
  ASSERT_EQ(FileList[1], "other.kmf");
  tap(keyDown);
  tap(keyEnter);
  keptAsItWas();
  EXPECT_TRUE(SameRecord(CurrentLevel, other));
  ImageHandle texture = 0;
  ASSERT_EQ(LoadImage(texture, "landscape3", fmtARGB8888), 0);
  const ImageData* want = GetImage(texture);
  const ImageData* shown = GetImage(LandscapeImage);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::memcmp(shown->Pixels, want->Pixels,
                        sizeof(uint32_t) * want->PatternWidth * want->PatternHeight * want->PatternCount),
            0);
  FreeImage(texture);
}

// Writes V into the real at OFFSET of the packed record.
void SetReal(TLevel& l, std::size_t offset, float v) {
  std::memcpy(reinterpret_cast<char*>(&l) + offset, &v, sizeof v);
}

// Damages a map file may bring; the editor keeps them but never reads or writes past the record.
struct Damage {
  const char* what;
  void (*apply)(TLevel&);
};
const Damage kDamages[] = {
    {"points beyond 320", [](TLevel& l) { l.PointCount = 100000; }},
    {"negative points", [](TLevel& l) { l.PointCount = -5; }},
    {"one point", [](TLevel& l) { l.PointCount = 1; }},
    {"places before and past the points",
     [](TLevel& l) {
       const int32_t places[5] = {0, 1, -7, 400, std::numeric_limits<int32_t>::max()};
       std::memcpy(l.PlaceIndex, places, sizeof places);
     }},
    {"places at the last points",
     [](TLevel& l) {
       const int32_t places[5] = {316, 317, 318, 319, 320};
       std::memcpy(l.PlaceIndex, places, sizeof places);
       l.PointCount = 320;
     }},
    {"not-a-number reals",
     [](TLevel& l) {
       for (std::size_t at : {offsetof(TLevel, Gravity), offsetof(TLevel, BackgroundSpeed),
                              offsetof(TLevel, StartFuel), offsetof(TLevel, StartX),
                              offsetof(TLevel, StartY), offsetof(TLevel, StartSpeedX),
                              offsetof(TLevel, StartSpeedY), offsetof(TLevel, SunX),
                              offsetof(TLevel, SunY), offsetof(TLevel, SunScale),
                              offsetof(TLevel, Wind)})
         SetReal(l, at, std::numeric_limits<float>::quiet_NaN());
     }},
    {"huge reals and points",
     [](TLevel& l) {
       for (std::size_t at : {offsetof(TLevel, BackgroundSpeed), offsetof(TLevel, StartX),
                              offsetof(TLevel, StartY), offsetof(TLevel, SunX), offsetof(TLevel, SunY)})
         SetReal(l, at, 3e38f);
       for (int i = 0; i < kMaxPoints; i += 2) l.Points[i].Y = i % 4 ? INT32_MAX : INT32_MIN;
     }},
    {"texture, title and background out of range",
     [](TLevel& l) {
       l.Landscape = 200;
       l.Title.Length = 200;
       l.Background = 7;
     }},
};

TEST_F(EditorTest, DamagedMapsAreEditedAndDrawnWithinTheRecord) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    CurrentLevel = DefaultLevel;
    d.apply(CurrentLevel);
    const TLevel before = CurrentLevel;
    // Landing places at the first columns are refused.
    GoToPage(pageLandplaces);
    CameraX = CameraY = 0;
    for (int x : {0, 16, 40}) ClickAt(x, 200);
    EXPECT_EQ(std::memcmp(CurrentLevel.PlaceIndex, before.PlaceIndex, sizeof before.PlaceIndex), 0);
    // Every page drawn, with the view at each corner of its range and a click in the view.
    for (int32_t page = 0; page < kEditorPages; ++page) {
      GoToPage(page);
      for (TPoint corner : {TPoint{511, 383}, TPoint{511, 0}, TPoint{0, 0}}) {
        CursorPos = corner;
        Ticks(page == 0 ? 1100 : 3);
        DrawEditor();
      }
      ClickAt(300, 300);
      DrawEditor();
    }
    EXPECT_EQ(CurrentLevel.PointCount, before.PointCount);
    EXPECT_EQ(CurrentLevel.Landscape, before.Landscape);
    EXPECT_EQ(std::memcmp(&CurrentLevel.BackgroundSpeed, &before.BackgroundSpeed, 4), 0);
    EXPECT_GE(CameraX, 0.0f);
    EXPECT_LE(CameraX, 9631.0f);
  }
}

}  // namespace
