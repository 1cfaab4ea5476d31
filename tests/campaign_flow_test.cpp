// End-to-end run of a campaign's first level through the real screens, driven only by keys and clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Each line gives a tick, then a key or mouse event. Lines starting with # only annotate. Every
// key down is followed by its key up one tick later, so each press lasts one tick. The ticks are
// picked to fall after the screen changes listed in the expected trace below.
constexpr const char* kScript = R"(# skip the intro; START GAME once the menu is armed
1 key down 57
2 key up 57
60 key down 28
61 key up 28
# game selection: Down to PLAY CAMPAIGN (on a tenth tick), Enter
100 key down 208
101 key up 208
130 key down 28
131 key up 28
# shop, from tick 195: buy 10 kg of fuel with Enter
220 key down 28
221 key up 28
# Down to the cooling aggregates, and Sell one with the mouse
230 key down 208
231 key up 208
235 mouse at 410 185
240 mouse down 0
241 mouse up 0
# INFO tab (I), back to the SHOP tab (O), START (S)
260 key down 23
261 key up 23
280 key down 24
281 key up 24
300 key down 31
301 key up 31
# flight from tick 366: Escape; Down to RESTART on a tenth tick of the pause; Enter
450 key down 1
451 key up 1
460 key down 208
461 key up 208
490 key down 28
491 key up 28
# the shop of the same level again, from tick 555: START
600 key down 31
601 key up 31
)";

}  // namespace

TEST(CampaignFlow, ShopFlightPauseRestartAndBackByKeysAlone) {
  ASSERT_TRUE(testsupport::DataBuilt());
  testsupport::TempFolder folder;
  const fs::path& root = folder.path();
  testsupport::LinkData(root);
  // The script is written into the temporary folder so that the headless run can read it through
  // --input.
  testsupport::WriteBytes(root / "input.txt", kScript, std::strlen(kScript));
  // Runs the game headless for 700 ticks with seed 2, writing a trace of screen modes and the
  // final state as JSON. A zero exit code is required before either file is read.
  ASSERT_EQ(testsupport::RunHeadless("--root \"" + root.string() + "\" --seed 2 --ticks 700 --input \"" +
                                     (root / "input.txt").string() + "\" --trace \"" +
                                     (root / "trace.txt").string() + "\" --state \"" +
                                     (root / "state.json").string() + "\""),
            0);
  const std::string trace = testsupport::ReadText(root / "trace.txt");
  // intro, main menu, game selection, shop opening, shop, closing, flight, pause, shop opening,
  // shop, closing, flight
  const std::vector<std::pair<long, int>> expected = {
      {0, 14},  {1, 0},   {60, 7},  {130, 4},  {195, 3},  {300, 11},
      {365, 1}, {450, 13}, {490, 4}, {555, 3}, {600, 11}, {665, 1}};
  // Each pair is the tick at which the screen mode changed and the mode it entered. The whole
  // trace is printed on a mismatch.
  EXPECT_EQ(testsupport::ModeChanges(trace), expected) << trace;

  const std::string state = testsupport::ReadText(root / "state.json");
  using testsupport::JsonValue;
  // The shop kept the values of its visit: 10 kg bought, one aggregate sold.
  EXPECT_EQ(JsonValue(state, "LevelNumber"), "0");
  const std::string shop = JsonValue(state, "TradeMenu");
  // The new game's craft starts with 1000 kg of fuel, and 10 kg were bought, giving 1010.
  EXPECT_EQ(JsonValue(shop, "Fuel"), "1010") << shop;
  // The new craft's two aggregates, less the one sold with the mouse, leave 1.
  EXPECT_EQ(JsonValue(shop, "CoolingAggregates"), "1") << shop;
  EXPECT_EQ(JsonValue(shop, "Money"), "1190") << shop;
  // This matches the last expected entry, mode 1 at tick 665, so the run ended in flight.
  EXPECT_EQ(JsonValue(state, "ScreenMode"), "1");
}
