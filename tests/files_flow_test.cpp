// End-to-end runs by keys and clicks alone: saving a campaign and loading it, and the options kept for the next flight.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Runs a script from the intro and returns the trace; the state goes to state.json.
std::string Play(const fs::path& root, const char* script, int ticks) {
  WriteBytes(root / "input.txt", script, std::strlen(script));
  EXPECT_EQ(RunHeadless("--root \"" + root.string() + "\" --seed 4 --ticks " + std::to_string(ticks) +
                        " --input \"" + (root / "input.txt").string() + "\" --trace \"" +
                        (root / "trace.txt").string() + "\" --state \"" +
                        (root / "state.json").string() + "\""),
            0);
  return ReadText(root / "trace.txt");
}

std::vector<int> Modes(const std::string& trace) {
  std::vector<int> modes;
  for (const auto& change : ModeChanges(trace)) modes.push_back(change.second);
  return modes;
}

}  // namespace

TEST(FilesFlow, CampaignSavedInTheShopLoadsIntoTheSameShop) {
  ASSERT_TRUE(DataBuilt());
  const char* script = R"(1 key down 57
2 key up 57
60 key down 28
61 key up 28
100 key down 208
101 key up 208
130 key down 28
131 key up 28
# shop from 195: buy 10 kg of fuel, F2, click the name box, type "Save" (Shift for the S), Enter
210 key down 28
211 key up 28
220 key down 60
221 key up 60
225 mouse at 100 360
230 mouse down 0
231 mouse up 0
240 key down 42
241 key down 31
242 key up 31
243 key up 42
250 key down 30
251 key up 30
260 key down 47
261 key up 47
270 key down 18
271 key up 18
290 key down 28
291 key up 28
# back to the shop, then to the main menu
300 key down 1
301 key up 1
340 key down 1
341 key up 1
# START GAME, LOAD GAME (three times Down on tenth ticks), Enter, and Enter again to load
380 key down 28
381 key up 28
420 key down 208
421 key up 208
430 key down 208
431 key up 208
440 key down 208
441 key up 208
460 key down 28
461 key up 28
480 key down 28
481 key up 28
)";
  // With a save folder, and in a portable folder as built, without one: saving makes it.
  for (const bool saveFolder : {true, false}) {
    SCOPED_TRACE(saveFolder ? "save folder there" : "no save folder");
    TempFolder folder;
    LinkData(folder.path());
    if (!saveFolder) fs::remove(folder.path() / "save");
    const std::string trace = Play(folder.path(), script, 600);
    // intro, menu, selection, shop opening, shop, selector, shop, menu, selection, selector,
    // shop opening, shop
    EXPECT_EQ(Modes(trace), (std::vector<int>{14, 0, 7, 4, 3, 15, 3, 0, 7, 15, 4, 3})) << trace;
    const fs::path saved = folder.path() / "save" / "Save.ksg";
    ASSERT_TRUE(fs::exists(saved)) << trace;
    EXPECT_EQ(fs::file_size(saved), 140u);
    // The campaign's totals beside it, and loaded with it.
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "save" / "Save.ksg.totals"));
    // The save said so at once, in the selector the player typed the name into.
    EXPECT_NE(trace.find("290 notice Game saved: Save.ksg"), std::string::npos) << trace;
    const std::string state = ReadText(folder.path() / "state.json");
    const std::string shop = JsonValue(state, "TradeMenu");
    EXPECT_EQ(JsonValue(shop, "Money"), "990");
    EXPECT_EQ(JsonValue(shop, "Fuel"), "1010");
    EXPECT_EQ(JsonValue(state, "LevelNumber"), "0");
    EXPECT_EQ(JsonValue(JsonValue(state, "CampaignTotals"), "Known"), "true");
    EXPECT_EQ(JsonValue(JsonValue(state, "FileSelector"), "FileName"), "\"Save.ksg\"");
  }
}

TEST(FilesFlow, OptionsChangedOnEveryRowAreKeptForTheNextFlight) {
  ASSERT_TRUE(DataBuilt());
  TempFolder folder;
  LinkData(folder.path());
  const char* script = R"(1 key down 57
2 key up 57
# OPTIONS
40 key down 208
41 key up 208
70 key down 28
71 key up 28
# particles 10 -> 1, fog and menu LOW, ground FILLED, each row by Enter then Down
110 key down 28
111 key up 28
120 key down 208
121 key up 208
130 key down 28
131 key up 28
140 key down 208
141 key up 208
150 key down 28
151 key up 28
160 key down 208
161 key up 208
170 key down 28
171 key up 28
180 key down 208
181 key up 208
# the name: Enter, six Backspaces, "Bob", Enter
190 key down 28
191 key up 28
200 key down 14
201 key up 14
202 key down 14
203 key up 14
204 key down 14
205 key up 14
206 key down 14
207 key up 14
208 key down 14
209 key up 14
210 key down 14
211 key up 14
220 key down 42
221 key down 48
222 key up 48
223 key up 42
230 key down 24
231 key up 24
240 key down 48
241 key up 48
250 key down 28
251 key up 28
# Accept
260 mouse at 20 248
265 mouse down 0
266 mouse up 0
# Up to START GAME (the menu is as it was left), QUICK GAME
300 key down 200
301 key up 200
360 key down 28
361 key up 28
400 key down 28
401 key up 28
)";
  const std::string trace = Play(folder.path(), script, 600);
  EXPECT_EQ(Modes(trace), (std::vector<int>{14, 0, 12, 0, 7, 1})) << trace;
  const std::vector<unsigned char> expected = {1,  0, 0, 0, 0, 3, 'B', 'o', 'b', 0, 0, 0,
                                               0,  0, 0, 0, 26, 0, 0, 0, 26, 0, 0, 0};
  std::vector<unsigned char> written = ReadBytes(folder.path() / "options.sav");
  // The bytes past the name's length keep what the default name left there.
  ASSERT_EQ(written.size(), 24u);
  for (int i = 9; i < 16; ++i) written[i] = 0;
  EXPECT_EQ(written, expected);
  const std::string options = JsonValue(ReadText(folder.path() / "state.json"), "Options");
  EXPECT_EQ(JsonValue(options, "Particles"), "1");
  EXPECT_EQ(JsonValue(options, "Ground"), "0");
  EXPECT_EQ(JsonValue(options, "PlayerName"), "\"Bob\"");
}
