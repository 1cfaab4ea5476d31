// Tests of the intro: its console script, timed effects, music, skipping and the sliding exhaust.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flight/assets.h"
#include "flight/particles.h"
#include "flight/start.h"
#include "flight/values.h"
#include "menus/mainmenu.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "screens/intro.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"

namespace {

// Events traced by the sound layer and the shell, each with the intro tick it happened in.
std::vector<std::pair<uint32_t, std::string>> g_introEvents;
void RecordIntroEvent(std::string_view e) { g_introEvents.emplace_back(Intro.Ticks, std::string(e)); }

std::vector<uint32_t> IntroEventTicks(std::string_view event) {
  std::vector<uint32_t> ticks;
  for (const auto& [t, e] : g_introEvents)
    if (e == event) ticks.push_back(t);
  return ticks;
}

std::string IntroDataPath(const char* name) { return std::string(KT_DATA_DIR) + "/" + name; }

class IntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    FreeAllImages();
    g_introEvents.clear();
    SetProgramFolder(KT_DATA_DIR);
    SetImageArchive(IntroDataPath("data.vtd"));
    SoundInit(true);
    MusicIntro = MusicLoad(IntroDataPath("audio/intro.mo3"), sndMusicRamp);
    SndProp = SampleLoad(IntroDataPath("audio/prop.mp3"), sndLoop);
    SndEg = SampleLoad(IntroDataPath("audio/eg.mp3"), sndRestart);
    ASSERT_NE(MusicIntro, 0u);
    ASSERT_EQ(LoadImage(LandscapeImage, "landscape0", fmtARGB8888), 0);
    RandomSeed(3);
    IntroSetUp();
    ASSERT_FALSE(ApplicationTerminated());
    SetScreenMode(modeIntro);
    SetTraceHook(RecordIntroEvent);
  }
  void TearDown() override {
    SetTraceHook(nullptr);
    SoundFree();
    MusicIntro = SndProp = SndEg = 0;
    InputReset();
  }
  // Ticks through the mode dispatch, so that leaving the intro hands the ticks to the menu.
  static void Ticks(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) DispatchProcess();
  }
  static void TicksUntil(uint32_t t) {
    while (ScreenMode == modeIntro && Intro.Ticks < t) DispatchProcess();
  }
};

TEST_F(IntroTest, SetUpState) {
  EXPECT_EQ(Intro.Ticks, 0u);
  for (int32_t g : Intro.Ground) {
    EXPECT_GE(g, 256);
    EXPECT_LE(g, 305);
  }
  EXPECT_EQ(Intro.OldX, 540.0f);
  EXPECT_EQ(Intro.NewX, 540.0f);
  EXPECT_EQ(Intro.OldAngle, 64);
  EXPECT_EQ(Intro.GroundColor, 0x00FFFFFFu);
  EXPECT_EQ(Intro.TextColor, 0x00C0C0C0u);
  for (const std::string& line : Intro.Lines) EXPECT_TRUE(line.empty());
  for (const TExhaustParticle& p : Exhaust) EXPECT_FALSE(p.Alive);
}

// The loading line counts 0% to 70% in steps of ten, then 74%, then jumps to 100% as the music
// starts at tick 255.
TEST_F(IntroTest, LoadingPercentagesAndMusicStart) {
  std::vector<std::pair<uint32_t, std::string>> shown;
  while (Intro.Ticks < 300) {
    Ticks(1);
    if (Intro.CurrentLine == 1 && (shown.empty() || shown.back().second != Intro.Lines[1]))
      shown.emplace_back(Intro.Ticks, Intro.Lines[1]);
  }
  const std::vector<std::pair<uint32_t, std::string>> expected = {
      {113, ""},
      {168, " loading kestor... 0%"},   {178, " loading kestor... 10%"},
      {188, " loading kestor... 20%"},  {198, " loading kestor... 30%"},
      {208, " loading kestor... 40%"},  {218, " loading kestor... 50%"},
      {228, " loading kestor... 60%"},  {238, " loading kestor... 70%"},
      {242, " loading kestor... 74%"},  {255, " loading kestor... 100%"},
  };
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(IntroEventTicks("music play intro.mo3"), std::vector<uint32_t>{255});
}

TEST_F(IntroTest, ConsoleTypesItsCommandsAndEndsWithSixLines) {
  TicksUntil(107);
  EXPECT_EQ(Intro.Lines[0], "C:\\>kestor.ex");
  TicksUntil(108);
  EXPECT_EQ(Intro.Lines[0], "C:\\>kestor.exe");
  TicksUntil(3000);
  const char* lines[6] = {"C:\\>kestor.exe",
                          " loading kestor... 100%",
                          " loading failed. kestor is too old.",
                          "C:\\>reload kestor",
                          " reloading... succesfull!",
                          "-> KESTOR TOMAVIND !"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Intro.Lines[i], lines[i]) << "line " << i;
  EXPECT_EQ(Intro.CurrentLine, 5);
  EXPECT_EQ(IntroEventTicks("music stop intro.mo3"), std::vector<uint32_t>{1580});
}

TEST_F(IntroTest, TimedEffectsAndTheEnd) {
  struct Check {
    uint32_t t;
    uint8_t logo;
    TColor32 ground;
  };
  // Logo brightness and the white landscape's colour after the given ticks.
  const Check checks[] = {
      {256, 0, 0x00FFFFFF},   {511, 0, 0xFFFFFFFF},  {1793, 0, 0xFFFFFFFF},
      {2048, 0, 0x00FFFFFF},  {3329, 0, 0x00FFFFFF}, {3584, 255, 0x00FFFFFF},
      {3585, 254, 0x00FFFFFF}, {3830, 9, 0x00FFFFFF}, {3840, 9, 0x00FFFFFF},
  };
  for (const Check& c : checks) {
    TicksUntil(c.t);
    EXPECT_EQ(Intro.LogoLevel, c.logo) << "tick " << c.t;
    EXPECT_EQ(Intro.GroundColor, c.ground) << "tick " << c.t;
  }
  EXPECT_EQ(Intro.TextColor, 0u);
  EXPECT_EQ(Intro.LandscapeLevel, 0);
  EXPECT_EQ(ScreenMode, modeIntro);
  Ticks(1);
  EXPECT_EQ(Intro.Ticks, 3841u);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(Intro.ImgLogo, 0u);
  EXPECT_NE(Menu.ImgBack1, 0u);
}

TEST_F(IntroTest, CraftsFollowTheirScript) {
  TicksUntil(2048);
  EXPECT_EQ(Intro.NewX, 540.0f);  // drawn from 1025, but waiting off screen
  EXPECT_EQ(Intro.OldAngle, 64);  // one full turn while falling
  int maxAngle = 0;
  while (Intro.Ticks < 2348) {
    Ticks(1);
    maxAngle = std::max<int>(maxAngle, Intro.NewAngle);
  }
  EXPECT_EQ(maxAngle, 71);
  int minAngle = 255;
  while (Intro.Ticks < 2448) {
    Ticks(1);
    minAngle = std::min<int>(minAngle, Intro.NewAngle);
  }
  EXPECT_EQ(minAngle, 55);
  EXPECT_LT(Intro.NewX, 540.0f);
  // The engine runs from 2050 and is stopped at 2828 after the fade.
  TicksUntil(2830);
  EXPECT_FALSE(IntroEventTicks("sample play prop.mp3").empty());
  EXPECT_EQ(IntroEventTicks("sample stop prop.mp3"), std::vector<uint32_t>{2828});
  EXPECT_EQ(IntroEventTicks("sample play eg.mp3"), std::vector<uint32_t>{2049});
}

// Any key or the left button skips at once; the right button does not. Skipping before tick 255
// leaves the music unstarted, and a skip during the fade leaves the volume at 100.
TEST_F(IntroTest, SkipBehaviour) {
  enum Kind { Key, Left, Right };
  struct Case {
    Kind kind;
    int key;
    uint32_t at;
    bool skips;
    int musicStarts;
  };
  const Case cases[] = {
      {Key, 42, 1, true, 0},      // left Shift, on the very first tick
      {Key, 29, 100, true, 0},    // Ctrl
      {Key, keyEnter, 254, true, 0},
      {Key, keySpace, 255, true, 1},  // the skip tick still runs the script
      {Left, 0, 1, true, 0},
      {Right, 0, 1, false, 1},
      {Key, keyEscape, 2750, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " key " << c.key << " at " << c.at);
    ResetProgramState();
    ChannelStop(MusicIntro);  // still playing on from an earlier case
    g_introEvents.clear();
    SetImageArchive(IntroDataPath("data.vtd"));
    IntroSetUp();
    SetScreenMode(modeIntro);
    TicksUntil(c.at - 1);
    if (c.kind == Key) InputKeyEvent(c.key, true);
    if (c.kind == Left) InputMouseButton(0, true);
    if (c.kind == Right) InputMouseButton(1, true);
    Ticks(1);
    EXPECT_EQ(ScreenMode == modeMainMenu, c.skips);
    EXPECT_EQ(Intro.Ticks, c.at);
    InputReset();
    if (!c.skips) TicksUntil(300);
    EXPECT_EQ(IntroEventTicks("music play intro.mo3").size(), static_cast<std::size_t>(c.musicStarts));
    if (c.skips) {
      EXPECT_EQ(Intro.ImgExhaust, 0u);
      std::string lastVolume;
      for (const auto& [t, e] : g_introEvents)
        if (e.rfind("volume ", 0) == 0) lastVolume = e;
      EXPECT_EQ(lastVolume, "volume 100");
    }
  }
}

// A particle that reaches the ground keeps its speed and slides along the segment's slope.
TEST_F(IntroTest, ExhaustSlidesAlongTheGround) {
  for (int i = 0; i <= 20; ++i) Intro.Ground[i] = 300 - 10 * i;  // rising to the right
  Intro.Ticks = 600;                                              // a quiet stretch of the script
  TExhaustParticle& p = Exhaust[0];
  p = TExhaustParticle{};
  p.Alive = true;
  p.X = 100;
  p.Y = 272;  // the ground line at x 100 lies at y 268.75, rounded 269
  p.SpeedX = 0;
  p.SpeedY = 3;
  TExhaustParticle& free = Exhaust[1];
  free = TExhaustParticle{};
  free.Alive = true;
  free.X = 700;  // right of the landscape: no ground
  free.Y = 370;
  free.SpeedY = 2;

  Ticks(1);
  ASSERT_TRUE(p.Grounded);
  ASSERT_TRUE(p.SlideDir == 1 || p.SlideDir == -1);
  const float u = std::sqrt(100.0f + 1024.0f);
  EXPECT_NEAR(p.SpeedX, 32.0f / u * 3.0f * p.SlideDir, 1e-5);
  EXPECT_NEAR(p.SpeedY, -10.0f / u * 3.0f * p.SlideDir, 1e-5);
  EXPECT_NEAR(p.X, 100.0f + p.SpeedX, 1e-4);
  EXPECT_NEAR(p.Y, 271.0f + p.SpeedY, 1e-4);  // lifted one pixel at its first touch
  const int8_t dir = p.SlideDir;
  Ticks(5);
  EXPECT_EQ(p.SlideDir, dir);
  EXPECT_NEAR(std::hypot(p.SpeedX, p.SpeedY), 3.0f, 1e-4);
  EXPECT_EQ(free.X, 700.0f);
  EXPECT_EQ(free.Y, 382.0f);
  EXPECT_FALSE(free.Grounded);
}

TEST_F(IntroTest, ExhaustAgesEveryThirdTick) {
  Intro.Ticks = 600;
  TExhaustParticle& p = Exhaust[0];
  p = TExhaustParticle{};
  p.Alive = true;
  p.X = 700;
  p.Scale = 256;
  Ticks(3);  // ticks 601..603: one ageing step at 603
  EXPECT_EQ(p.Age, 1u);
  EXPECT_EQ(p.Scale, 272);
  Ticks(44);  // 16th ageing step at tick 648
  EXPECT_TRUE(p.Alive);
  Ticks(1);
  EXPECT_FALSE(p.Alive);
  EXPECT_EQ(p.Age, 16u);
}

// The white landscape fades in over black, covers the textured band until tick 2048, then is gone.
TEST_F(IntroTest, WhiteLandscapeCoversTheTexturedBandUntilItFades) {
  auto below = [] {
    const uint32_t px = Screen.Pixels()[380 * Canvas::Width + 16];
    return px & 0x00FFFFFFu;
  };
  TicksUntil(300);
  IntroRender();
  const uint32_t grey = below() & 0xFF;
  EXPECT_NEAR(static_cast<int>(grey), 300 - 256, 2);  // alpha 44 of white over black
  TicksUntil(1100);
  IntroRender();
  EXPECT_EQ(below(), 0x00FFFFFFu);
  TicksUntil(2100);
  IntroRender();
  EXPECT_NE(below(), 0x00FFFFFFu);
  TicksUntil(3400);
  IntroRender();
  EXPECT_EQ(MenuFont.Scale, 384);  // the title's scale stays for the next screen to reset
  EXPECT_TRUE(Screen.Filtering());
}

TEST_F(IntroTest, HeadlessMenuEntryLeavesTheIntroCleanly) {
  ASSERT_TRUE(RunEntry("mainmenu"));
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(Intro.ImgOldCraft, 0u);
  EXPECT_NE(Menu.ImgNozzle, 0u);
}

}  // namespace
