// Every tap counts once, at the tick it happened: press lengths against stalled frames on every list and in flight; typing at a person's speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "flight/keys.h"
#include "flight/replay_file.h"
#include "platform/input.h"
#include "test_support.h"

using namespace testsupport;

namespace {

// Press lengths in hundredths of a second; the first is pressed and let go within one tick.
constexpr double kLengths[] = {0.03, 3, 6, 9, 15, 40};
constexpr int kStallsMs[] = {0, 50, 120};
constexpr int kFirstPress = 300;  // tick
constexpr int kSpacing = 100;     // ticks from one press to the next

struct ScreenCase {
  const char* name;
  const char* enter;
  // Script lines before the presses (getting there, files to list).
  const char* setup;
  // The trace's list name; null for the flight, whose recording shows the ticks held.
  const char* list;
  int repeatTicks;
  // The key pressed, or 0 for the left button (at the pointer the setup placed).
  int key;
};

const ScreenCase kScreens[] = {
    {"pause menu", "quickgame", "60 key down 1\n62 key up 1\n", "pause", 10, 208},
    {"game selection", "gameselect", "", "gameselect", 10, 208},
    {"shop", "campaign", "", "shop", 8, 208},
    {"options", "options", "", "options", 16, 208},
    {"file selector", "load", "", "files", 14, 208},
    {"editor page arrows", "editor", "20 mouse at 143 23\n", "page", 10, 0},
    {"flight", "quickgame", "", nullptr, 0, 208},
};

// Ticks a press of Length hundredths holds: the ticks whose moment falls within it, and at
// least the one that takes a press let go before it.
int HeldTicks(double length) { return length < 1 ? 1 : static_cast<int>(std::lround(length)); }

// Steps a held key makes: one as it goes down, one 30 ticks later, then one every Repeat ticks.
int ExpectedSteps(int held, int repeat) { return held <= 30 ? 1 : 2 + (held - 31) / repeat; }

std::string Moment(double hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", hundredths);
  return text;
}

// The presses of lengths First..Last-1, the first at tick FirstTick, kSpacing ticks apart.
std::string PressScript(const ScreenCase& c, int stallMs, std::size_t first, std::size_t last, int firstTick) {
  std::string script = c.setup;
  for (std::size_t i = first; i < last; ++i) {
    const int tick = firstTick + static_cast<int>(i - first) * kSpacing;
    // Off the ticks' grid, so that a press's ends never coincide with a tick's moment.
    const double start = tick + 0.37;
    const std::string what = c.key ? "key %s " + std::to_string(c.key) : std::string("mouse %s 0");
    auto event = [&](double at, const char* dir) {
      char line[64];
      std::snprintf(line, sizeof line, what.c_str(), dir);
      script += Moment(at) + " " + line + "\n";
    };
    event(start, "down");
    event(start + kLengths[i], "up");
    // The frame after the press's first tick comes late: the press goes on during the stall.
    if (stallMs > 0) script += Moment(start + 0.5) + " stall " + std::to_string(stallMs) + "\n";
  }
  return script;
}

// Steps of the list, one count per press: a press's steps come within 45 ticks of each other,
// and presses lie further apart.
std::vector<int> StepsPerPress(const std::string& trace, const char* list) {
  std::vector<int> per;
  long last = -1000;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long tick = 0;
    std::string what, name;
    if (!(words >> tick >> what >> name) || what != "step" || name != list || tick < kFirstPress) continue;
    if (tick - last > 45) per.push_back(0);
    ++per.back();
    last = tick;
  }
  return per;
}

// Ticks the engine key was held, one count per press, as the flight's recording has them (the
// last attempt's: a falling craft crashes after a few seconds and starts again).
std::vector<int> ThrustTicks(const fs::path& replay) {
  const std::vector<unsigned char> bytes = ReadBytes(replay);
  TReplayView view{};
  std::string why;
  std::vector<int> held;
  if (!OpenReplayBytes(bytes.data(), bytes.size(), view, why)) {
    ADD_FAILURE() << why;
    return held;
  }
  ReplayStreamReader reader;
  reader.Start(view.Stream, view.Header.StreamBytes, view.Header.WorldBytes);
  long since = -1;
  for (TReplayRecord r; reader.Peek(r); reader.Take()) {
    if (r.Kind != recKeys) continue;
    const bool thrust = (r.Byte & keyBitThrust) != 0;
    if (thrust && since < 0) since = r.Tick;
    if (!thrust && since >= 0) {
      held.push_back(static_cast<int>(r.Tick - since));
      since = -1;
    }
  }
  return held;
}

}  // namespace

TEST(InputTiming, EveryPressActsByItsLengthHoweverTheFramesRan) {
  ASSERT_TRUE(DataBuilt());
  TempFolder root;
  LinkData(root.path());
  // Files for the selector to step through.
  for (int i = 0; i < 20; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "game%02d.ksg", i);
    WriteBytes(root.path() / "save" / name, "x", 1);
  }
  auto run = [&](const ScreenCase& c, const std::string& script, int ticks) {
    WriteBytes(root.path() / "in.txt", script.data(), script.size());
    EXPECT_EQ(RunHeadless("--root \"" + root.path().string() + "\" --seed 5 --enter " + c.enter +
                          " --ticks " + std::to_string(ticks) + " --input \"" +
                          (root.path() / "in.txt").string() + "\" --trace \"" +
                          (root.path() / "t.txt").string() + "\""),
              0);
  };
  for (const ScreenCase& c : kScreens) {
    for (const int stall : kStallsMs) {
      SCOPED_TRACE(std::string(c.name) + ", frames stalled " + std::to_string(stall) + " ms");
      std::vector<int> expected, observed;
      for (const double length : kLengths)
        expected.push_back(c.list ? ExpectedSteps(HeldTicks(length), c.repeatTicks) : HeldTicks(length));
      std::string scripts;
      if (c.list) {
        // One run with every press.
        scripts = PressScript(c, stall, 0, std::size(kLengths), kFirstPress);
        run(c, scripts, kFirstPress + static_cast<int>(std::size(kLengths)) * kSpacing);
        observed = StepsPerPress(ReadText(root.path() / "t.txt"), c.list);
      } else {
        // A run for each press, before the falling craft crashes.
        for (std::size_t i = 0; i < std::size(kLengths); ++i) {
          const std::string script = PressScript(c, stall, i, i + 1, 30);
          run(c, script, 30 + kSpacing);
          const std::vector<int> held = ThrustTicks(root.path() / "replays" / "last.krp");
          observed.insert(observed.end(), held.begin(), held.end());
          scripts += script;
        }
      }
      EXPECT_EQ(observed, expected) << scripts;
    }
  }
}

TEST(InputTiming, TypingAtTwentyKeysASecondKeepsEveryKey) {
  // The player's name on the options screen: row 4, Enter, the old name taken back, "Testmap Z"
  // typed with 50 ms taps (Shift around the capitals), then Enter. The runner types by the
  // fixed German table, on which Z is scan code 21.
  ASSERT_TRUE(DataBuilt());
  const std::vector<std::pair<int, bool>> keys = {
      {20, true}, {18, false}, {31, false}, {20, false}, {50, false},
      {30, false}, {25, false}, {57, false}, {21, true}};
  // Gaps of 20 ms between the keys, and keys rolled over (the next down 20 ms before the last
  // one is up), as fast typists do.
  for (const double gap : {2.0, -2.0}) {
    SCOPED_TRACE(gap);
    TempFolder root;
    LinkData(root.path());
    std::string script;
    double at = 50.5;
    auto tap = [&](int key, double length) {
      script += Moment(at) + " key down " + std::to_string(key) + "\n";
      script += Moment(at + length) + " key up " + std::to_string(key) + "\n";
      at += length + 4;
    };
    for (int i = 0; i < 4; ++i) tap(208, 5);  // down to the name
    tap(28, 5);
    for (int i = 0; i < 6; ++i) tap(14, 5);  // "player" taken back
    for (const auto& [key, shift] : keys) {
      if (shift) script += Moment(at - 1) + " key down 42\n";
      script += Moment(at) + " key down " + std::to_string(key) + "\n";
      script += Moment(at + 5) + " key up " + std::to_string(key) + "\n";
      if (shift) script += Moment(at + 2.5) + " key up 42\n";
      at += 5 + gap;
    }
    at += 10;
    tap(28, 5);
    WriteBytes(root.path() / "in.txt", script.data(), script.size());
    ASSERT_EQ(RunHeadless("--root \"" + root.path().string() + "\" --seed 5 --enter options --ticks " +
                          std::to_string(static_cast<int>(at) + 20) + " --input \"" +
                          (root.path() / "in.txt").string() + "\" --state \"" +
                          (root.path() / "s.json").string() + "\""),
              0);
    const std::string state = ReadText(root.path() / "s.json");
    EXPECT_EQ(JsonValue(state, "WorkName"), "\"Testmap Z\"") << script;
    EXPECT_EQ(JsonValue(state, "NameEditing"), "false");
  }
}

TEST(InputTiming, TheRunsFirstClickRepeatsOnlyAfterTheClickDelay) {
  // The options screen as the run's first screen, the cursor on Particles (10 from the file):
  // the left button held for 2 ticks, the first press of the run, steps it once (to 1).
  ASSERT_TRUE(DataBuilt());
  TempFolder root;
  LinkData(root.path());
  const std::string script = "5 mouse at 20 60\n40 mouse down 0\n42 mouse up 0\n";
  WriteBytes(root.path() / "in.txt", script.data(), script.size());
  ASSERT_EQ(RunHeadless("--root \"" + root.path().string() + "\" --seed 5 --enter options --ticks 80 --input \"" +
                        (root.path() / "in.txt").string() + "\" --state \"" + (root.path() / "s.json").string() +
                        "\""),
            0);
  const std::string state = ReadText(root.path() / "s.json");
  EXPECT_EQ(JsonValue(state, "WorkOptions").substr(0, 3), "[1,") << state;
}

TEST(InputTiming, TapsThatArriveTogetherStillCountOneByOne) {
  // Two taps of Down and a click, all stamped with one moment, as a program that was not
  // running gets them: each tick sees one change of each control.
  InputReset();
  for (int i = 0; i < 2; ++i) {
    QueueKeyEvent(1.0, keyDown, true);
    QueueKeyEvent(1.0, keyDown, false);
  }
  QueueMouseButton(1.0, 0, true);
  QueueMouseButton(1.0, 0, false);
  std::vector<int> keys, buttons;
  for (int tick = 0; tick < 5; ++tick) {
    InputTakeEvents(1.0 + 0.01 * tick);
    UpdateInput();
    keys.push_back(KeyDown(keyDown));
    buttons.push_back(MouseDown(0));
  }
  EXPECT_EQ(keys, (std::vector<int>{1, 0, 1, 0, 0}));
  EXPECT_EQ(buttons, (std::vector<int>{0, 0, 1, 0, 0}));
  InputReset();
}
