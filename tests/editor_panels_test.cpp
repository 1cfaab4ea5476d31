// Tests of the editor's panel: page turning, every value button's step, rate and bounds, and the texts of each page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "flight/assets.h"

namespace {

using testsupport::EditorFixture;

// Adds Taps to the editor fixture. The tests below start on page 0, the ground colour page, which
// is why one previous-page tap lands on pageTerrain2.
class EditorPanels : public EditorFixture {
 protected:
  // COUNT clicks on BUTTON, each held for a few ticks: one press, one step.
  static void Taps(int button, int count) {
    // Three ticks is well under the thirty a held button waits before it repeats, so each tap
    // gives exactly one step.
    for (int i = 0; i < count; ++i) HoldButton(button, 3);
  }
};

// The image pixels of an archive entry as the editor loads ground textures.
std::vector<uint32_t> TexturePixels(const char* key) {
  // Loads the entry as ARGB8888, the same format the landscape image is compared in. It copies the
  // pixels and frees the handle, so each call leaves no image loaded behind it.
  ImageHandle h = 0;
  EXPECT_EQ(LoadImage(h, key, fmtARGB8888), 0) << key;
  const ImageData* d = GetImage(h);
  // The pixel count is width times height times the pattern count, so every pattern of the image
  // is compared, not just the first.
  std::vector<uint32_t> px(d->Pixels, d->Pixels + d->PatternWidth * d->PatternHeight * d->PatternCount);
  FreeImage(h);
  return px;
}

// Reads the landscape the editor has loaded. With no image it returns an empty vector, which
// cannot match a texture that has pixels.
std::vector<uint32_t> LandscapePixels() {
  const ImageData* d = GetImage(LandscapeImage);
  if (!d) return {};
  return std::vector<uint32_t>(d->Pixels, d->Pixels + d->PatternWidth * d->PatternHeight * d->PatternCount);
}

TEST_F(EditorPanels, TheNextPageButtonTurnsAPageAsPressedThenEveryTenTicksAfterThirty) {
  PointAt(CentreX(buttonNextPage), CentreY(buttonNextPage));
  MouseButton(true);
  for (int tick = 1; tick <= 100; ++tick) {
    Ticks(1);
    // One turn comes on the press, and the next turns come from tick 31 on, one every ten ticks.
    // By tick 100 that is 2 + 69 / 10 = 8 turns, which is pageTerrain2, the page checked after
    // release.
    const int turns = tick < 31 ? 1 : 2 + (tick - 31) / 10;
    ASSERT_EQ(Editor.Page, turns % kEditorPages) << "tick " << tick;
    // PlaceMode follows the page on every turn, including the turns made by repeats, not only on
    // the press.
    ASSERT_EQ(Editor.PlaceMode, Editor.Page == pageLandplaces) << "tick " << tick;
  }
  MouseButton(false);
  // The release tick turns no page, so the page reached at tick 100 stays.
  Ticks(1);
  EXPECT_EQ(Editor.Page, pageTerrain2);
  EXPECT_EQ(Editor.Lines[3], "Terrain 2");
  // Two taps from the last page wrap round to page 1, showing that next-page wraps as well.
  Taps(buttonNextPage, 2);
  EXPECT_EQ(Editor.Page, pageFogColor);
  EXPECT_EQ(Editor.Lines[3], "Fogcolor");
}

TEST_F(EditorPanels, AHeldValueButtonStepsAsPressedThenAtItsRateAfterThirtyTicks) {
  struct Case {
    int32_t page;
    int button;
    // A member pointer lets one loop drive different int32 fields of the level.
    int32_t TLevel::*field;
    int rate;
  };
  // Temperature repeats every tick after thirty, while PointCount repeats every second tick.
  const Case cases[] = {
      {pageTerrain2, buttonLine1Up, &TLevel::Temperature, 1},
      {pageOptions2, buttonLine1Up, &TLevel::PointCount, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    GoToPage(c.page);
    // Starting at 100 keeps both fields clear of their bounds for 50 ticks: at tick 50 PointCount
    // reaches 100 + 2 + 19 / 2 = 111 and Temperature reaches 121.
    CurrentLevel.*(c.field) = 100;
    PointAt(CentreX(c.button), CentreY(c.button));
    MouseButton(true);
    for (int tick = 1; tick <= 50; ++tick) {
      Ticks(1);
      const int steps = tick < 31 ? 1 : 2 + (tick - 31) / c.rate;
      ASSERT_EQ(CurrentLevel.*(c.field), 100 + steps) << "tick " << tick;
    }
    // The button is released before the next case, so that case starts with a fresh press and not
    // with a repeat.
    MouseButton(false);
    Ticks(1);
  }
}

TEST_F(EditorPanels, ThePreviousPageButtonTurnsBackAndWraps) {
  Taps(buttonPreviousPage, 1);
  EXPECT_EQ(Editor.Page, pageTerrain2);
  Taps(buttonPreviousPage, 1);
  EXPECT_EQ(Editor.Page, pageTerrain);
}

TEST_F(EditorPanels, ColourComponentsWrap) {
  struct Case {
    int32_t page;
    int line;
    uint8_t TLevel::*part;
    // Marks the pages that also store a packed colour: ground and fog. The sky components have
    // none.
    bool packed;
  };
  const Case cases[] = {
      {pageGroundColor, 0, &TLevel::GroundRed, true}, {pageGroundColor, 1, &TLevel::GroundGreen, true},
      {pageGroundColor, 2, &TLevel::GroundBlue, true}, {pageFogColor, 0, &TLevel::FogRed, true},
      {pageFogColor, 1, &TLevel::FogGreen, true},     {pageFogColor, 2, &TLevel::FogBlue, true},
      {pageSkyColor, 0, &TLevel::SkyRed, false},      {pageSkyColor, 1, &TLevel::SkyGreen, false},
      {pageSkyColor, 2, &TLevel::SkyBlue, false},
  };
  const char* const names[3] = {"Red: ", "Green: ", "Blue: "};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " line " << c.line);
    // Each case resets the level, so that any packed colour this case does not touch can be
    // checked against DefaultLevel.
    CurrentLevel = DefaultLevel;
    GoToPage(c.page);
    CurrentLevel.*(c.part) = 254;
    // Each line has its up button at twice the line number and its down button right after it, as
    // the taps here show.
    const int up = 2 * c.line;
    Taps(up, 1);
    // The byte steps 254 to 255 and then wraps to 0; it does not stop at 255.
    ASSERT_EQ(CurrentLevel.*(c.part), 255);
    Taps(up, 1);
    ASSERT_EQ(CurrentLevel.*(c.part), 0);
    EXPECT_EQ(Editor.Lines[c.line], std::string(names[c.line]) + "0");
    if (c.packed) {
      // Both packed colours are recomputed from their current components, so the check catches a
      // packed value that was left stale.
      const TColor32 ground = PackColor(CurrentLevel.GroundRed, CurrentLevel.GroundGreen, CurrentLevel.GroundBlue);
      const TColor32 fog = PackColor(CurrentLevel.FogRed, CurrentLevel.FogGreen, CurrentLevel.FogBlue);
      EXPECT_EQ(c.page == pageGroundColor ? CurrentLevel.GroundColor : CurrentLevel.FogColor,
                c.page == pageGroundColor ? ground : fog);
    } else {
      // A sky edit leaves both packed colours at their defaults.
      EXPECT_EQ(CurrentLevel.GroundColor, DefaultLevel.GroundColor);
      EXPECT_EQ(CurrentLevel.FogColor, DefaultLevel.FogColor);
    }
    // Down wraps the other way.
    Taps(up + 1, 1);
    EXPECT_EQ(CurrentLevel.*(c.part), 255);
  }
}

TEST_F(EditorPanels, WholeNumbersStopAtTheirBounds) {
  struct Case {
    int32_t page;
    int button;
    int32_t TLevel::*field;
    int32_t start;
    int taps;
    int32_t expected;
    const char* text;
  };
  // PointCount stays within 32..320 and Temperature within 0..100000. A start that is already out
  // of range, such as 100000 or -7, snaps to the nearest bound in a single tap.
  const Case cases[] = {
      {pageOptions2, buttonLine1Up, &TLevel::PointCount, 318, 5, 320, "LV-Size:320"},
      {pageOptions2, buttonLine1Down, &TLevel::PointCount, 34, 5, 32, "LV-Size:32"},
      {pageOptions2, buttonLine1Up, &TLevel::PointCount, 100000, 1, 320, "LV-Size:320"},
      {pageOptions2, buttonLine1Up, &TLevel::PointCount, -7, 1, 32, "LV-Size:32"},
      {pageTerrain2, buttonLine1Up, &TLevel::Temperature, 99997, 10, 100000, "temp: 100000K"},
      {pageTerrain2, buttonLine1Down, &TLevel::Temperature, 3, 10, 0, "temp: 0K"},
      {pageTerrain2, buttonLine1Down, &TLevel::Temperature, 300, 4, 296, "temp: 296K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GoToPage(c.page);
    CurrentLevel.*(c.field) = c.start;
    Taps(c.button, c.taps);
    EXPECT_EQ(CurrentLevel.*(c.field), c.expected);
    EXPECT_EQ(Editor.Lines[0], c.text);
  }
}

TEST_F(EditorPanels, BackgroundSpeedAcceptsOneStepPastNinetyEightAndAHalf) {
  GoToPage(pageOptions2);
  CurrentLevel.BackgroundSpeed = 0.985f;
  Taps(buttonLine2Up, 1);
  // The expected value is worked out the way the editor steps it: the float is widened to double,
  // 0.01 is added, and the sum is narrowed back, so an exact comparison holds. From 0.985 one step
  // is taken.
  const float once = static_cast<float>(static_cast<double>(0.985f) + 0.01);
  EXPECT_EQ(CurrentLevel.BackgroundSpeed, once);
  EXPECT_EQ(Editor.Lines[1], "BGSPEED:100%");
  // Ten more taps leave the value unchanged, but the line is still rewritten.
  Taps(buttonLine2Up, 10);
  EXPECT_EQ(CurrentLevel.BackgroundSpeed, once);
  EXPECT_EQ(Editor.Lines[1], "BGSPEED:100%");  // written also when nothing changed

  CurrentLevel.BackgroundSpeed = 0.015f;
  // Ten down taps from 0.015 take only one step, to about 0.005, which shows as 0%.
  Taps(buttonLine2Down, 10);
  EXPECT_EQ(CurrentLevel.BackgroundSpeed, static_cast<float>(static_cast<double>(0.015f) - 0.01));
  EXPECT_EQ(Editor.Lines[1], "BGSPEED:0%");
}

// Settings of one byte that run round a few values: a place's kind, compared signed, and the
// background, compared unsigned and toggled.
TEST_F(EditorPanels, KindsAndBackgroundStepWithinTheirFewValues) {
  struct Case {
    int32_t page;
    uint8_t start;
    int button;
    uint8_t expected;
    const char* text;
  };
  // Kinds run 0..4 and wrap both ways. Read signed, 255 is -1 and 200 is negative, so down wraps
  // them to 4. 100 only steps down to 99, which has no name. Background toggles between 0 and 1,
  // and from 2 up gives 0 while down gives 1.
  const Case cases[] = {
      {pageLandplaces, 4, buttonLine2Up, 0, "+500 Fuel"},
      {pageLandplaces, 0, buttonLine2Down, 4, "level complete"},
      {pageLandplaces, 255, buttonLine2Up, 0, "+500 Fuel"},  // 255 counts as -1
      {pageLandplaces, 255, buttonLine2Down, 4, "level complete"},
      {pageLandplaces, 1, buttonLine2Up, 2, "+2500 Fuel"},
      {pageLandplaces, 3, buttonLine2Down, 2, "+2500 Fuel"},
      {pageLandplaces, 100, buttonLine2Down, 99, ""},  // down tests only its own end
      {pageLandplaces, 200, buttonLine2Down, 4, "level complete"},
      {pageOptions, 0, buttonLine2Up, 1, "BG: on"},
      {pageOptions, 1, buttonLine2Up, 0, "BG: off"},
      {pageOptions, 0, buttonLine2Down, 1, "BG: on"},
      {pageOptions, 1, buttonLine2Down, 0, "BG: off"},
      {pageOptions, 2, buttonLine2Up, 0, "BG: off"},
      {pageOptions, 2, buttonLine2Down, 1, "BG: on"},
  };
  // With place 2 chosen, every landplaces case edits PlaceKind[2].
  Editor.PlaceNumber = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " value " << int{c.start} << " button "
                                    << c.button);
    GoToPage(c.page);
    // A reference to the field the page edits, so one check covers both pages.
    uint8_t& field = c.page == pageLandplaces ? CurrentLevel.PlaceKind[2] : CurrentLevel.Background;
    field = c.start;
    Taps(c.button, 1);
    EXPECT_EQ(field, c.expected);
    EXPECT_EQ(Editor.Lines[1], c.text);
  }
  EXPECT_EQ(CurrentLevel.PlaceKind[0], DefaultLevel.PlaceKind[0]);  // the other places keep theirs
}

TEST_F(EditorPanels, ThePlaceNumberWrapsAndShowsItsPlacesKind) {
  GoToPage(pageLandplaces);
  // Distinct kinds on places 0 and 4 make the kind text show which place is current: kind 3 reads
  // "+5000 Fuel" and kind 1 reads "+1000 Fuel".
  CurrentLevel.PlaceKind[0] = 3;
  CurrentLevel.PlaceKind[4] = 1;
  Editor.PlaceNumber = 4;
  // Place 4 stepped up wraps to 0, and stepping down brings it back to 4.
  Taps(buttonLine1Up, 1);
  EXPECT_EQ(Editor.PlaceNumber, 0);
  EXPECT_EQ(Editor.Lines[0], "Number: 0");
  EXPECT_EQ(Editor.Lines[1], "+5000 Fuel");
  Taps(buttonLine1Down, 1);
  EXPECT_EQ(Editor.PlaceNumber, 4);
  EXPECT_EQ(Editor.Lines[1], "+1000 Fuel");
  EXPECT_EQ(Editor.Lines[2], "---------------");
  Taps(buttonLine3Up, 2);  // line 3 of this page has no buttons
  EXPECT_EQ(Editor.PlaceNumber, 4);
}

TEST_F(EditorPanels, TheGroundTextureWrapsAndIsLoadedAnew) {
  struct Case {
    uint8_t start;
    int button;
    uint8_t expected;
    const char* texture;
  };
  // Ground numbers run 0..12. Any start past 12 steps up to 0, or down to 12.
  const Case cases[] = {
      {12, buttonLine1Up, 0, "landscape0"},   {0, buttonLine1Down, 12, "landscape12"},
      {4, buttonLine1Up, 5, "landscape5"},    {200, buttonLine1Up, 0, "landscape0"},
      {200, buttonLine1Down, 12, "landscape12"}, {13, buttonLine1Down, 12, "landscape12"},
      {255, buttonLine1Up, 0, "landscape0"},
  };
  GoToPage(pageTerrain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    CurrentLevel.Landscape = c.start;
    Taps(c.button, 1);
    EXPECT_EQ(CurrentLevel.Landscape, c.expected);
    EXPECT_EQ(Editor.Lines[0], "Ground: " + std::to_string(c.expected));
    // Each step loads the texture named by the new number again, so the pixels shown match that
    // archive entry.
    EXPECT_EQ(LandscapePixels(), TexturePixels(c.texture));
  }
  // None of the texture loads ended the application.
  EXPECT_FALSE(ApplicationTerminated());
}

TEST_F(EditorPanels, RealsStepWithoutBounds) {
  struct Case {
    int32_t page;
    int button;
    float TLevel::*field;
    float start;
    int steps;  // taps
    double step;
    int line;
    const char* text;
  };
  // These fields have no bounds: fuel falls below zero and the sun position goes negative. Gravity
  // shows in thousandths (0.008 as 8), and Wind and SunScale show in hundredths.
  const Case cases[] = {
      {pageOptions, buttonLine1Down, &TLevel::Gravity, 0.01f, 2, -0.001, 0, "G-Force:8"},
      {pageOptions, buttonLine3Down, &TLevel::StartFuel, 0, 1, -1000, 2, "Fuel:-1K"},
      {pageOptions, buttonLine3Down, &TLevel::StartFuel, 5000, 2, -1000, 2, "Fuel:3K"},
      {pageOptions, buttonLine3Up, &TLevel::StartFuel, 5000, 5, 1000, 2, "Fuel:10K"},
      {pageOptions2, buttonLine3Down, &TLevel::Wind, 0, 3, -0.01, 2, "Wind: -3"},
      {pageStart, buttonLine2Up, &TLevel::StartSpeedX, 0, 5, 0.1, 1, "Speed_X: 0"},
      {pageStart, buttonLine3Up, &TLevel::StartSpeedY, 0, 10, 0.1, 2, "Speed_Y: 1"},
      {pageTerrain, buttonLine2Down, &TLevel::SunX, 3, 5, -1, 1, "Sun X:-2"},
      {pageTerrain, buttonLine3Up, &TLevel::SunY, 0, 7, 1, 2, "Sun Y:7"},
      {pageTerrain2, buttonLine3Down, &TLevel::SunScale, 0, 3, -0.01, 2, "-3%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GoToPage(c.page);
    CurrentLevel.*(c.field) = c.start;
    Taps(c.button, c.steps);
    // Each step added in double and stored as float, so the roundings add up.
    float expected = c.start;
    for (int i = 0; i < c.steps; ++i) expected = static_cast<float>(static_cast<double>(expected) + c.step);
    EXPECT_EQ(CurrentLevel.*(c.field), expected);
    EXPECT_EQ(Editor.Lines[c.line], c.text);
  }
}

// What each page shows when turned to with the next-page and with the previous-page button.
TEST_F(EditorPanels, EveryPageShowsItsTextsAndAFewDifferByTheWayItWasReached) {
  // Each field gets a distinct value, so every line of every page can only come from its own
  // field.
  TLevel& L = CurrentLevel;
  L.GroundRed = 1, L.GroundGreen = 2, L.GroundBlue = 3;
  L.FogRed = 4, L.FogGreen = 5, L.FogBlue = 6;
  L.SkyRed = 7, L.SkyGreen = 8, L.SkyBlue = 9;
  L.Gravity = 0.012f;
  L.Background = 1;
  L.StartFuel = 2500;
  L.PointCount = 120;
  L.BackgroundSpeed = 0.5f;
  L.Wind = -0.26f;
  L.StartX = 250.5f, L.StartY = 51.5f;
  L.StartSpeedX = 1.5f, L.StartSpeedY = -2.5f;
  L.Landscape = 9;
  L.SunX = 40, L.SunY = -20;
  L.Temperature = 300;
  L.SunScale = 1.25f;
  L.PlaceKind[1] = 3;
  Editor.PlaceNumber = 1;
  struct Case {
    int32_t page;
    int direction;
    const char* lines[4];
  };
  // Halves round to even: 250.5 shows as 250, 51.5 as 52, 1.5 as 2 and -2.5 as -2. Page 3 differs
  // by direction in its spacing and background name, and page 5 differs in its title.
  const Case cases[] = {
      {0, stepNext, {"Red: 1", "Green: 2", "Blue: 3", "Groundcolor"}},
      {1, stepPrevious, {"Red: 4", "Green: 5", "Blue: 6", "Fogcolor"}},
      {2, stepNext, {"Number: 1", "+5000 Fuel", "---------------", "Landplaces"}},
      {3, stepNext, {"G-Force:12", "BG: on", "Fuel:2K", "Options"}},
      {3, stepPrevious, {"G-Force: 12", "BG: Fog", "Fuel:2K", "Options"}},
      {4, stepNext, {"LV-Size:120", "BGspeed: 50%", "Wind: -26", "Options 2"}},
      {5, stepNext, {"XY:250 52", "Speed_X: 2", "Speed_Y: -2", "Startsettings"}},
      {5, stepPrevious, {"XY:250 52", "Speed_X: 2", "Speed_Y: -2", "Startvalues"}},
      {6, stepNext, {"Red: 7", "Green: 8", "Blue: 9", "Skycolor"}},
      {7, stepPrevious, {"Ground: 9", "Sun X:40", "Sun Y:-20", "Terrain"}},
      {8, stepNext, {"Temp: 300", "Sunscale:", "125%", "Terrain 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " direction " << c.direction);
    // Setting the page directly and calling ShowPage tests the texts alone, with no button or page
    // turn involved.
    Editor.Page = c.page;
    ShowPage(c.direction);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Editor.Lines[i], c.lines[i]) << "line " << i;
    EXPECT_EQ(Editor.PlaceMode, c.page == pageLandplaces);
  }
}

TEST_F(EditorPanels, PageThreeShowsTheBackgroundByItsValue) {
  struct Case {
    uint8_t background;
    int direction;
    const char* text;
  };
  const Case cases[] = {
      {0, stepNext, "BG: off"},        {1, stepNext, "BG: on"},  {1, stepPrevious, "BG: Fog"},
      {2, stepPrevious, "BG: Mountains"}, {7, stepNext, "kept"},  // any other value keeps the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CurrentLevel.Background = c.background;
    Editor.Lines[1] = "kept";
    Editor.Page = pageOptions;
    ShowPage(c.direction);
    EXPECT_EQ(Editor.Lines[1], c.text);
  }
}

TEST_F(EditorPanels, TemperatureReadsTempWhenPagedAndTempKWhenChanged) {
  CurrentLevel.Temperature = 300;
  // Paging onto the page writes "Temp: 300", while a button step rewrites the line in a second
  // form, "temp: 301K".
  Taps(buttonPreviousPage, 1);  // page 0 to page 8
  ASSERT_EQ(Editor.Page, pageTerrain2);
  EXPECT_EQ(Editor.Lines[0], "Temp: 300");
  Taps(buttonLine1Up, 1);
  EXPECT_EQ(Editor.Lines[0], "temp: 301K");
}

}  // namespace
