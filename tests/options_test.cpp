// Tests of the options screen: its rows, click and key repeats, the name entry, Accept and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "menus/mainmenu.h"
#include "menus/options.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "test_support.h"

using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

// Each test gets a fresh program state, a fixed seed and an empty program folder. The setup writes
// an options file there, and SwitchScreen reads it into the screen's working copy.
class OptionsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::DataBuilt());
    ResetProgramState();
    RandomSeed(5);
    SetProgramFolder(folder.path());
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    ASSERT_TRUE(LoadFont(StandardFont, std::string(KT_DATA_DIR) + "/standard.Fnt", fmtARGB1555));
    // The options file of a player who once turned the zoom on.
    const unsigned char stored[24] = {10, 1, 1, 4, 1, 6, 'p', 'l', 'a', 'y', 'e', 'r', 0, 0, 0, 0,
                                      21, 0, 0, 0, 21, 0, 0, 0};
    // Bytes 0 and 4 become WorkOptions[0] and [4], and the name starts at offset 6, padded with
    // zeros. Offsets 16 and 20 each hold the little-endian value 21.
    WriteBytes(File(), stored, sizeof stored);
    SwitchScreen(modeOptions);
    // Options is reset after entry, so what Accept or Escape leave in it can be checked against
    // the defaults.
    Options = TOptions{};
  }
  void TearDown() override {
    FreeFont(StandardFont);
    InputReset();
  }
  std::filesystem::path File() const { return folder.path() / "options.sav"; }
  // Calls OptionsTick directly, without the mode dispatch.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) OptionsTick();
  }
  static void PointAt(int x, int y) { InputPointerAt(x, y); }
  // Press and release fall on separate ticks, so the next press counts as a new click and not a
  // held button.
  static void Click() {
    InputMouseButton(0, true);
    OptionsTick();
    InputMouseButton(0, false);
    OptionsTick();
  }
  TempFolder folder;
};

}  // namespace

TEST_F(OptionsScreen, EntryReadsTheFileIntoTheWorkingCopy) {
  EXPECT_EQ(ScreenMode, modeOptions);
  EXPECT_EQ(OptionMenu.WorkOptions[0], 10);
  EXPECT_EQ(OptionMenu.WorkOptions[4], 1);
  EXPECT_EQ(OptionMenu.WorkName, "player");
  EXPECT_NE(OptionMenu.ImgBackground, 0u);
  EXPECT_EQ(OptionMenu.Labels[3], "Ground: ");
}

TEST_F(OptionsScreen, RowsStepThroughTheirValues) {
  // The value steps up from 10 and wraps: the first click gives 1 and the tenth gives 10 again.
  PointAt(20, 60);  // row 0
  Ticks(1);
  std::vector<int> particles;
  for (int i = 0; i < 10; ++i) {
    Click();
    particles.push_back(OptionMenu.WorkOptions[0]);
  }
  EXPECT_EQ(particles, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Holding the button: the first tick, 21 ticks later, then every 6.
  std::vector<int> steps;
  // A held button steps on its first tick, then after a 21-tick delay, then every 6 ticks: ticks
  // 0, 21, 27, 33 and 39.
  InputMouseButton(0, true);
  for (int tick = 0; tick < 40; ++tick) {
    const uint8_t before = OptionMenu.WorkOptions[0];
    OptionsTick();
    if (OptionMenu.WorkOptions[0] != before) steps.push_back(tick);
  }
  InputMouseButton(0, false);
  OptionsTick();
  EXPECT_EQ(steps, (std::vector<int>{0, 21, 27, 33, 39}));
  // The shared edge of rows 0 and 1 acts on both in one tick.
  const uint8_t particlesBefore = OptionMenu.WorkOptions[0], fogBefore = OptionMenu.WorkOptions[1];
  // y = 70 lies on the edge shared by rows 0 and 1. One click changes both values and leaves Row
  // at 1.
  PointAt(20, 70);
  Ticks(1);
  Click();
  EXPECT_NE(OptionMenu.WorkOptions[0], particlesBefore);
  EXPECT_NE(OptionMenu.WorkOptions[1], fogBefore);
  EXPECT_EQ(OptionMenu.Row, 1);
}

// Accept writes the working copy to the file and to Options, then returns to the main menu and
// frees the background image.
TEST_F(OptionsScreen, AcceptKeepsTheCopyAndItsImageFormats) {
  OptionMenu.WorkOptions[1] = 0;  // fog LOW
  OptionMenu.WorkOptions[3] = 1;  // LINE
  OptionMenu.WorkName = "Ann";
  AcceptOptions();
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(OptionMenu.ImgBackground, 0u);
  const std::vector<unsigned char> expected = {10,  0, 1, 1, 1, 3, 'A', 'n', 'n', 0, 0, 0,
                                               0,   0, 0, 0, 26, 0, 0, 0, 21, 0, 0, 0};
  // The name is zero-padded to offset 16, and the 21 at offset 20 carries over from the old file.
  EXPECT_EQ(ReadBytes(File()), expected);  // LOW fog gives 26 at offset 16; the zoom survives
  EXPECT_EQ(Options.FogFormat, 26);
  EXPECT_EQ(Options.PlayerName.Str(), "Ann");
}

TEST_F(OptionsScreen, NameEntryTypesTenLettersAndEscapeDropsEverything) {
  const std::vector<unsigned char> before = ReadBytes(File());
  // 31 ticks pass the arming delay, so Enter can start the name entry.
  Ticks(31);  // armed
  OptionMenu.Row = rowPlayerName;
  InputKeyEvent(keyEnter, true);
  Ticks(1);
  EXPECT_TRUE(OptionMenu.NameEditing);
  Ticks(5);  // the Enter that started the entry does not end it
  InputKeyEvent(keyEnter, false);
  Ticks(1);
  EXPECT_TRUE(OptionMenu.NameEditing);
  for (int i = 0; i < 8; ++i) {
    // Key code 30 types 'a'. Eight presses add only four letters, because "player" plus four makes
    // ten characters.
    InputKeyEvent(30, true);  // a
    Ticks(1);
    InputKeyEvent(30, false);
    Ticks(1);
  }
  EXPECT_EQ(OptionMenu.WorkName, "playeraaaa");  // cut to ten characters
  InputKeyEvent(keyEscape, true);
  Ticks(1);
  InputKeyEvent(keyEscape, false);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(ReadBytes(File()), before);
  // Escape leaves without writing. The file is unchanged, and Options keeps the empty name from
  // the reset in SetUp.
  EXPECT_EQ(Options.PlayerName.Str(), "");  // nothing was kept
}

TEST_F(OptionsScreen, AFailedWriteKeepsTheScreenAndTheOldOptions) {
  std::filesystem::remove(File());
  // With a folder standing where the file should be, the write fails. Options and the screen mode
  // stay as they were.
  std::filesystem::create_directories(File());  // "options.sav" is a folder now
  Options.Particles = 3;
  OptionMenu.WorkOptions[0] = 7;
  EXPECT_THROW(AcceptOptions(), IOError);
  EXPECT_EQ(Options.Particles, 3);
  EXPECT_EQ(ScreenMode, modeOptions);
}
