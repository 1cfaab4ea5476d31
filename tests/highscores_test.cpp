// Tests of the quick-game score, the "scores.dat" table, the highscore screen and the end of a level.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/conclude.h"
#include "campaign/highscores.h"
#include "flight/craft.h"
#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "menus/mainmenu.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/trace.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Collects every trace line the program emits during a test; SetUp clears it and installs Record
// as the trace hook, so each test sees only its own events.
std::vector<std::string> g_events;
void Record(std::string_view e) { g_events.emplace_back(e); }

// Counts recorded events that start with prefix (rfind from position 0 matches only at the start),
// e.g. "error " counts the error boxes a call produced.
int CountPrefix(const std::string& prefix) {
  int n = 0;
  for (const std::string& e : g_events)
    if (e.rfind(prefix, 0) == 0) ++n;
  return n;
}

// One row of the score table as the tests compare it, with the name already cut to at most 10
// characters.
struct Entry {
  std::string name;
  int32_t score;
};

// Builds one 16-byte record of the table file: byte 0 holds lengthByte, bytes 1 to 10 the name
// (zero-filled when shorter), byte 11 stays zero and bytes 12 to 15 hold the score little-endian,
// so 5000 is stored as 88 13 00 00.
std::array<uint8_t, 16> RecordBytes(const std::string& name, int32_t score, uint8_t lengthByte) {
  std::array<uint8_t, 16> r{};
  r[0] = lengthByte;
  // Copies at most 10 name bytes, so a longer name never writes into the padding or the score.
  std::memcpy(r.data() + 1, name.data(), name.size() > 10 ? 10 : name.size());
  const uint32_t v = static_cast<uint32_t>(score);
  for (int i = 0; i < 4; ++i) r[12 + i] = static_cast<uint8_t>(v >> (8 * i));
  return r;
}

// Concatenates one record per entry, each with its true name length; five entries give the 80
// bytes the game expects.
std::vector<uint8_t> TableBytes(const std::vector<Entry>& entries) {
  std::vector<uint8_t> bytes;
  for (const Entry& e : entries) {
    const auto r = RecordBytes(e.name, e.score, static_cast<uint8_t>(e.name.size()));
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return bytes;
}

// Reads the file back record by record; a tail shorter than 16 bytes is skipped, so a 97-byte file
// yields 6 entries.
std::vector<Entry> ParseTable(const std::vector<uint8_t>& bytes) {
  std::vector<Entry> out;
  for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
    // Clamps the length byte to 10, as the game does with the damaged record in
    // NamesAreCutToTenCharacters.
    const uint8_t len = bytes[at] > 10 ? 10 : bytes[at];
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + 12 + i]) << (8 * i);
    out.push_back({std::string(reinterpret_cast<const char*>(&bytes[at + 1]), len),
                   static_cast<int32_t>(v)});
  }
  return out;
}

// Gives each test a fresh program state, a fixed random seed and its own temporary program folder,
// so "scores.dat" starts absent and no test sees another's table.
class HighscoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    RandomSeed(7);
    // The program folder is where EnterHighscore reads and writes "scores.dat", which ScoresPath
    // points at.
    SetProgramFolder(folder_.path());
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    Options.PlayerName.Set("player");
    g_events.clear();
    SetTraceHook(Record);
  }
  void TearDown() override {
    // Unhooks the trace before g_events can go out of use and clears input left pressed by a test.
    SetTraceHook(nullptr);
    InputReset();
  }

  fs::path ScoresPath() const { return folder_.path() / "scores.dat"; }
  void WriteScores(const std::vector<uint8_t>& bytes) const {
    testsupport::WriteBytes(ScoresPath(), bytes.data(), bytes.size());
  }
  std::vector<uint8_t> ReadScores() const { return testsupport::ReadBytes(ScoresPath()); }

  testsupport::TempFolder folder_;
};

// ---- The score formula ----

struct ScoreCase {
  const char* what;
  float gravity;
  float wind;
  int32_t attempts;
  // Values given to Craft.HeatExchanger and Craft.Placedetector in each case.
  uint8_t heatExchanger, placedetector;
  int32_t expected;
};

class QuickGameScoreTest : public HighscoreFixture,
                           public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(QuickGameScoreTest, FollowsTheFormula) {
  const ScoreCase& c = GetParam();
  // The quick-game outfit of the worked example: 100 points, two places used, 4 cooling
  // aggregates, 4 shock absorbers, Steel hull, propulsion 1 and a shockcooler (which costs nothing).
  CurrentLevel.PointCount = 100;
  CurrentLevel.Gravity = c.gravity;
  CurrentLevel.Wind = c.wind;
  Craft.PlaceUsed[1] = 1;
  Craft.PlaceUsed[3] = 1;
  Craft.CoolingAggregates = 4;
  Craft.ShockAbsorbers = 4;
  Craft.Hull = 0;
  Craft.Propulsion = 1;
  Craft.Shockcooler = 1;
  Craft.Placedetector = c.placedetector;
  Craft.HeatExchanger = c.heatExchanger;
  Attempts = c.attempts;
  EXPECT_EQ(QuickGameScore(), c.expected) << c.what;
}

// The worked example comes to 71000 + 2000 + 2000 - 400 - 1000 - 1000 = 72600; the other cases are
// given against that outfit, so 70600 is the same outfit at gravity 0 and the gravity term is
// 20000 times the gravity, and wind 0.5 adds 7500 while the two extras and three attempts together
// remove 3300.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickGameScoreTest,
    ::testing::Values(
        ScoreCase{"worked example", 0.1f, 0.0f, 1, 0, 0,
                  710 * 100 + 2000 + 1000 * 2 - 100 * 4 - 250 * 4 - 1000 * 1 - 400 * 0},
        ScoreCase{"extras and retries", 0.1f, 0.5f, 3, 1, 1, 72600 + 7500 - 2000 - 500 - 800},
        // 20000 x 1/64 = 312.5 and 937.5: halves go to the even neighbour.
        ScoreCase{"half rounds down to even", 1.0f / 64, 0.0f, 1, 0, 0, 70912},
        ScoreCase{"half rounds up to even", 3.0f / 64, 0.0f, 1, 0, 0, 71538},
        ScoreCase{"negative wind can make it negative", 0.0f, -8.0f, 1, 0, 0, 70600 - 120000}));

// A point count of INT32_MAX or INT32_MAX attempts must clamp the score at the int32 limits
// instead of wrapping round.
TEST_F(HighscoreFixture, ScoreSaturatesInsteadOfOverflowing) {
  CurrentLevel.PointCount = INT32_MAX;
  Attempts = 1;
  EXPECT_EQ(QuickGameScore(), INT32_MAX);
  CurrentLevel.PointCount = 0;
  Attempts = INT32_MAX;
  EXPECT_EQ(QuickGameScore(), INT32_MIN);
}

// ---- Entering a score ----

TEST_F(HighscoreFixture, MissingFileIsCreatedWithTheEntryOnTop) {
  // With no file the table starts from five "noname" records of score 0, so the new entry goes on
  // top.
  ASSERT_FALSE(fs::exists(ScoresPath()));
  EnterHighscore(5000);

  const std::vector<uint8_t> bytes = ReadScores();
  // Five records of 16 bytes each.
  ASSERT_EQ(bytes.size(), 80u);
  const auto top = RecordBytes("player", 5000, 6);
  EXPECT_TRUE(std::equal(top.begin(), top.end(), bytes.begin()));
  const auto noname = RecordBytes("noname", 0, 6);  // zeros beyond the name and in the padding
  for (int i = 1; i < 5; ++i)
    EXPECT_TRUE(std::equal(noname.begin(), noname.end(), bytes.begin() + 16 * i)) << "record " << i;

  EXPECT_EQ(HighscoreNames[0], "player");
  EXPECT_EQ(HighscoreScores[0], 5000);
  EXPECT_EQ(HighscoreNames[4], "noname");
  EXPECT_EQ(LastScore, 5000);
  EXPECT_EQ(ScreenMode, modeHighscores);
  // Entering a score switches to the highscore screen with its tick counter at 0 and the menu not
  // armed.
  EXPECT_EQ(MenuTick, 0);
  EXPECT_FALSE(MenuArmed);
}

struct InsertCase {
  const char* what;
  std::vector<Entry> stored;
  int32_t score;
  std::vector<Entry> expected;
};

class HighscoreInsertTest : public HighscoreFixture,
                            public ::testing::WithParamInterface<InsertCase> {};

// Each case writes a full five-row table, enters one score and checks both the rewritten file and
// the table in memory row by row.
TEST_P(HighscoreInsertTest, PlacesTheEntryBelowEqualOrBetterScores) {
  const InsertCase& c = GetParam();
  WriteScores(TableBytes(c.stored));
  EnterHighscore(c.score);
  const std::vector<Entry> got = ParseTable(ReadScores());
  ASSERT_EQ(got.size(), 5u) << c.what;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(got[i].name, c.expected[i].name) << c.what << ", row " << i;
    EXPECT_EQ(got[i].score, c.expected[i].score) << c.what << ", row " << i;
    EXPECT_EQ(HighscoreNames[i], c.expected[i].name) << c.what << ", row " << i;
    EXPECT_EQ(HighscoreScores[i], c.expected[i].score) << c.what << ", row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighscoreInsertTest,
    ::testing::Values(
        InsertCase{"equal score goes below",
                   {{"ann", 9000}, {"bob", 5000}, {"cid", 5000}, {"dee", 100}, {"eve", -5}},
                   5000,
                   {{"ann", 9000}, {"bob", 5000}, {"cid", 5000}, {"player", 5000}, {"dee", 100}}},
        InsertCase{"lower than all five is not kept",
                   {{"ann", 9000}, {"bob", 5000}, {"cid", 400}, {"dee", 100}, {"eve", -5}},
                   -6,
                   {{"ann", 9000}, {"bob", 5000}, {"cid", 400}, {"dee", 100}, {"eve", -5}}},
        InsertCase{"quitting enters 0 only above a negative score",
                   {{"ann", 9000}, {"bob", 0}, {"cid", 0}, {"dee", 0}, {"eve", -1}},
                   0,
                   {{"ann", 9000}, {"bob", 0}, {"cid", 0}, {"dee", 0}, {"player", 0}}},
        InsertCase{"new best",
                   {{"ann", 9000}, {"bob", 5000}, {"cid", 400}, {"dee", 100}, {"eve", -5}},
                   9001,
                   {{"player", 9001}, {"ann", 9000}, {"bob", 5000}, {"cid", 400}, {"dee", 100}}}));

// Entries are not merged by name: the second 300 goes below the first, pushing one "noname" row
// out.
TEST_F(HighscoreFixture, TwoGamesOfOnePlayerKeepTwoEntries) {
  EnterHighscore(300);
  EnterHighscore(300);
  const std::vector<Entry> got = ParseTable(ReadScores());
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].name, "player");
  EXPECT_EQ(got[1].name, "player");
  EXPECT_EQ(got[2].name, "noname");
}

TEST_F(HighscoreFixture, NamesAreCutToTenCharacters) {
  std::vector<uint8_t> bytes = TableBytes({{"ann", 900}, {"bob", 800}, {"cid", 700}, {"dee", 600},
                                           {"eve", 500}});
  // A length byte of 200 must be read as 10, giving the name "ABCDEFGHIJ".
  const auto garbage = RecordBytes("ABCDEFGHIJ", 1000, 200);  // length byte far beyond 10
  std::copy(garbage.begin(), garbage.end(), bytes.begin());
  // Byte 11 is the padding byte, which the rewrite must store as 0 again.
  bytes[11] = 0x5A;  // padding with a meaning-free value
  WriteScores(bytes);
  // Even with a length of 77 only the first 10 characters of the player's name are entered.
  Options.PlayerName.Length = 77;  // a damaged options record: the name is still at most 10
  std::memcpy(Options.PlayerName.Chars, "LONGPLAYER", 10);

  EnterHighscore(950);
  EXPECT_EQ(HighscoreNames[0], "ABCDEFGHIJ");
  EXPECT_EQ(HighscoreNames[1], "LONGPLAYER");
  const std::vector<uint8_t> after = ReadScores();
  ASSERT_EQ(after.size(), 80u);
  // Rewritten records carry the clamped length 10, not the 200 or 77 they were given.
  EXPECT_EQ(after[0], 10);
  EXPECT_EQ(after[16], 10);
  EXPECT_EQ(after[11], 0);
}

// A sixth record and a stray byte are ignored: 650 lands below 700 in row 3, "dee" moves to row 4
// and the file is written back at 80 bytes.
TEST_F(HighscoreFixture, LongerFileKeepsItsFirstFiveRecords) {
  std::vector<uint8_t> bytes = TableBytes({{"ann", 900}, {"bob", 800}, {"cid", 700}, {"dee", 600},
                                           {"eve", 500}, {"fay", 400}});
  bytes.push_back(0xEE);
  WriteScores(bytes);
  EnterHighscore(650);
  const std::vector<Entry> got = ParseTable(ReadScores());
  ASSERT_EQ(ReadScores().size(), 80u);
  EXPECT_EQ(got[3].name, "player");
  EXPECT_EQ(got[4].name, "dee");
}

TEST_F(HighscoreFixture, ShortFileIsAnErrorThatLosesNothing) {
  // 0, 15 and 79 bytes are each shorter than five records; every size must leave file and memory
  // as they were.
  for (std::size_t size : {0u, 15u, 79u}) {
    SCOPED_TRACE(size);
    // The state is reset inside the loop because each pass enters a score and changes the screen
    // mode.
    ResetProgramState();
    Options.PlayerName.Set("player");
    g_events.clear();
    std::vector<uint8_t> bytes = TableBytes({{"ann", 900}, {"bob", 800}, {"cid", 700},
                                             {"dee", 600}, {"eve", 500}});
    bytes.resize(size);
    WriteScores(bytes);
    // Marks the table in memory so the test can see that a failed read does not overwrite it.
    HighscoreScores[0] = 4321;
    HighscoreNames[0] = "before";

    EnterHighscore(99999);

    EXPECT_EQ(CountPrefix("error "), 1);
    EXPECT_EQ(ReadScores(), bytes);
    EXPECT_EQ(HighscoreScores[0], 4321);  // the table in memory is not touched either
    EXPECT_EQ(HighscoreNames[0], "before");
    EXPECT_EQ(ScreenMode, modeMainMenu);
    EXPECT_FALSE(MenuArmed);
  }
}

// Only the write fails here: the read of the 80-byte table succeeds, so this checks that a failed
// save reports one error and keeps the old file.
TEST_F(HighscoreFixture, FailedWriteKeepsTheOldTable) {
  const std::vector<uint8_t> bytes =
      TableBytes({{"ann", 900}, {"bob", 800}, {"cid", 700}, {"dee", 600}, {"eve", 500}});
  WriteScores(bytes);
  // A file size limit below the table's 80 bytes makes the write itself fail, as a full disk
  // would (whoever runs the tests).
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Without ignoring SIGXFSZ the process would be killed when it writes past the limit; ignored,
  // the write returns an error instead.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 40;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  EnterHighscore(99999);

  ::setrlimit(RLIMIT_FSIZE, &old);
  // Restores the size limit and the signal handler before any check, so a failing expectation
  // cannot leave them set for later tests.
  std::signal(SIGXFSZ, oldSignal);

  EXPECT_EQ(CountPrefix("error "), 1);
  EXPECT_EQ(ReadScores(), bytes);
  EXPECT_EQ(HighscoreScores[0], 0);  // nothing of the abandoned entry is shown
  EXPECT_EQ(ScreenMode, modeMainMenu);
}

// Entering a score clears every used place, sets FlightState to 1 and goes to the main menu, which
// clears QuickGame.
TEST_F(HighscoreFixture, EnteringEndsTheQuickGame) {
  Craft.PlaceUsed[0] = Craft.PlaceUsed[4] = 1;
  FlightState = 20;
  QuickGame = true;
  EnterHighscore(10);
  for (uint8_t used : Craft.PlaceUsed) EXPECT_EQ(used, 0);
  EXPECT_EQ(FlightState, 1);
  EXPECT_FALSE(QuickGame);  // the main menu has been entered
  // Fresh flames start with Y from 399 to 462, speed 3 or 4 and scale from 224 to 287.
  for (const TFlame& f : HighscoreFlames) {
    ASSERT_GE(f.Y, 399.0f);
    ASSERT_LE(f.Y, 462.0f);
    ASSERT_TRUE(f.VY == 3.0f || f.VY == 4.0f);
    ASSERT_LE(f.Pattern, 15u);
    ASSERT_GE(f.Scale, 224);
    ASSERT_LE(f.Scale, 287);
  }
}

// ---- The highscore screen ----

TEST_F(HighscoreFixture, ScreenLeavesOnAKeyOnlyAfterThirtyTicksAndIgnoresTheMouse) {
  // A mouse button held down for 40 ticks never leaves the screen.
  EnterHighscore(10);
  InputMouseButton(0, true);
  for (int tick = 1; tick <= 40; ++tick) {
    HighscoreTick();
    ASSERT_EQ(ScreenMode, modeHighscores) << "tick " << tick;
  }
  InputMouseButton(0, false);

  EnterHighscore(10);
  // With a key held from the start the screen stays for 31 ticks and leaves on the 32nd.
  InputKeyEvent(keySpace, true);
  for (int tick = 1; tick <= 31; ++tick) {
    HighscoreTick();
    ASSERT_EQ(ScreenMode, modeHighscores) << "tick " << tick;
  }
  HighscoreTick();
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_FALSE(MenuArmed);
}

TEST_F(HighscoreFixture, FlamesRiseAndRestartBelowTheScreen) {
  EnterHighscore(10);
  // After the flames restart, their speed is 1 or 2 and their scale an even number from 448 to
  // 574, unlike the spawn values checked in EnteringEndsTheQuickGame.
  for (int tick = 1; tick <= 400; ++tick) HighscoreTick();
  // After 400 ticks every flame has lived through its 16 patterns at least once and restarted.
  for (const TFlame& f : HighscoreFlames) {
    ASSERT_LE(f.Pattern, 15u);
    ASSERT_TRUE(f.VY == 1.0f || f.VY == 2.0f);
    ASSERT_GE(f.Scale, 448);
    ASSERT_LE(f.Scale, 574);
    ASSERT_EQ(f.Scale % 2, 0);
  }
}

// ---- The end of a completed level ----

TEST_F(HighscoreFixture, ConcludedQuickGameEntersItsScore) {
  // The outfit is set so that QuickGameScore gives a known value, which ConcludeLevel must enter
  // unchanged as LastScore and as the top row.
  QuickGame = true;
  CurrentLevel.PointCount = 100;
  CurrentLevel.Gravity = 0.1f;
  Craft.PlaceUsed[0] = Craft.PlaceUsed[2] = 1;
  Craft.CoolingAggregates = Craft.ShockAbsorbers = 4;
  Craft.Propulsion = 1;
  Attempts = 1;
  const int32_t expected = QuickGameScore();
  ConcludeLevel();
  EXPECT_EQ(LastScore, expected);
  EXPECT_EQ(ParseTable(ReadScores())[0].score, expected);
  EXPECT_EQ(ScreenMode, modeHighscores);
}

TEST_F(HighscoreFixture, CampaignConclusionNeverTouchesTheTable) {
  SetScreenMode(modeFlight);  // a level is concluded in its flight
  QuickGame = false;
  // Level 13 leads to the ending screen; level 0 only pays out, and neither touches "scores.dat".
  LevelNumber = 13;
  FlightState = 20;
  MenuArmed = true;
  ConcludeLevel();
  // The campaign's ending, where the menus start counting anew.
  EXPECT_EQ(ScreenMode, modeEnding);
  EXPECT_EQ(FlightState, 1);
  EXPECT_FALSE(MenuArmed);
  EXPECT_FALSE(fs::exists(ScoresPath()));

  LevelNumber = 0;
  Craft.Money = 1000;
  FlightEarnings = 1500;
  ConcludeLevel();
  // The flight's earnings are added to the money: 1000 + 1500 = 2500.
  EXPECT_EQ(Craft.Money, 2500);
  EXPECT_FALSE(fs::exists(ScoresPath()));
}

}  // namespace
