// End-to-end run of the headless program: a quick game played and quit, the highscores, the credits, the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Lines "T key down|up CODE": each press is released a few ticks later, as a player would.
constexpr const char* kScript = R"(# skip the intro
1 key down 57
3 key up 57
# main menu: START GAME once the menu is armed
60 key down 28
62 key up 28
# game selection: QUICK GAME
110 key down 28
112 key up 28
# flight: Escape opens the pause menu
200 key down 1
202 key up 1
# pause menu: Up once moves RESUME GAME to QUIT GAME, then Enter
240 key down 200
250 key up 200
260 key down 28
262 key up 28
# highscores: any key after the first 30 ticks
320 key down 57
322 key up 57
# main menu: Down held for three slides of 20 ticks, START GAME to CREDITS
340 key down 208
400 key up 208
440 key down 28
442 key up 28
# credits: Escape works at once
480 key down 1
482 key up 1
# main menu: Up on START GAME slides down to END GAME in 80 ticks
500 key down 200
501 key up 200
620 key down 28
622 key up 28
)";

// Mode changes of a trace as (tick, mode), and the files it wrote.
std::vector<std::pair<long, int>> ModeChanges(const std::string& trace,
                                              std::vector<std::string>& writes) {
  std::vector<std::pair<long, int>> modes;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long tick = 0;
    std::string what;
    words >> tick >> what;
    if (what == "mode") {
      int mode = -1;
      words >> mode;
      modes.emplace_back(tick, mode);
    } else if (what == "write") {
      std::string file;
      words >> file;
      writes.push_back(file);
    }
  }
  return modes;
}

TEST(QuickGameFlowTest, ScriptedKeysCarryAQuickGameThroughEveryScreen) {
  ASSERT_TRUE(testsupport::DataBuilt()) << "the data files are built into " << KT_DATA_DIR;
  testsupport::TempFolder folder;
  const fs::path& root = folder.path();
  testsupport::LinkData(root);
  testsupport::WriteBytes(root / "input.txt", kScript, std::strlen(kScript));
  const std::string args = "--root \"" + root.string() + "\" --seed 1 --ticks 3000 --input \"" +
                           (root / "input.txt").string() + "\" --trace \"" +
                           (root / "trace.txt").string() + "\" --state \"" +
                           (root / "state.json").string() + "\"";
  ASSERT_EQ(testsupport::RunHeadless(args, root / "log.txt"), 0)
      << testsupport::ReadText(root / "log.txt");

  const std::string trace = testsupport::ReadText(root / "trace.txt");
  std::vector<std::string> writes;
  const std::vector<std::pair<long, int>> modes = ModeChanges(trace, writes);

  // intro, main menu, game selection, flight, pause, highscores, main menu, credits, main menu
  const std::vector<int> expected = {14, 0, 7, 1, 13, 16, 0, 6, 0};
  std::vector<int> got;
  for (const auto& m : modes) got.push_back(m.second);
  ASSERT_EQ(got, expected) << trace;

  // Each change happens on the tick of the key that causes it.
  const std::vector<long> ticks = {0, 1, 60, 110, 200, 260, 320, 440, 480};
  for (std::size_t i = 0; i < ticks.size(); ++i)
    EXPECT_EQ(modes[i].first, ticks[i]) << "change to mode " << modes[i].second;

  // QUIT GAME entered a score of 0 into a fresh table, which keeps only "noname" 0 entries.
  EXPECT_NE(std::find(writes.begin(), writes.end(), "scores.dat"), writes.end()) << trace;
  const std::string scores = testsupport::ReadText(root / "scores.dat");
  ASSERT_EQ(scores.size(), 80u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(scores.substr(16 * i, 7), std::string("\x06noname"));

  // END GAME ended the program by itself, long before the tick limit.
  const std::string state = testsupport::ReadText(root / "state.json");
  EXPECT_EQ(testsupport::JsonValue(state, "Terminated"), "true") << state;
  EXPECT_EQ(testsupport::JsonValue(state, "HighscoreScores"), "[0,0,0,0,0]") << state;
  EXPECT_EQ(testsupport::JsonValue(state, "PauseChoice"), "2") << state;
}

}  // namespace
