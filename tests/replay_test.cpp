// Replays: flights recorded through the real screens, kept, and played back with every hash checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "campaign/briefings.h"
#include "campaign/campaign.h"
#include "campaign/highscores.h"
#include "flight/autopilot.h"
#include "flight/replay.h"
#include "flight/replay_file.h"
#include "flight/roinks.h"
#include "flight/snapshot.h"
#include "flight/start.h"
#include "flight/values.h"
#include "level/level.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "screens/intro.h"
#include "screens/replay.h"
#include "menus/mainmenu.h"
#include "shell/helpers.h"
#include "shell/json.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "screen_driver.h"
#include "test_support.h"

using namespace testsupport;

namespace {

// A quick game whose landscape the autopilot lands on (its score enters the table).
constexpr uint64_t kQuickGameSeed = 2;

// The records of a replay file, in order.
std::vector<TReplayRecord> Records(const std::vector<unsigned char>& file) {
  TReplayView view;
  std::string why;
  std::vector<TReplayRecord> out;
  if (!OpenReplayBytes(file.data(), file.size(), view, why)) return out;
  ReplayStreamReader reader;
  reader.Start(view.Stream, view.Header.StreamBytes, view.Header.WorldBytes);
  for (TReplayRecord r; reader.Peek(r); reader.Take()) out.push_back(r);
  return out;
}

// The checks a faithful playback makes: every hash, every leave, a restart's end.
uint32_t ChecksIn(const std::vector<TReplayRecord>& records) {
  uint32_t n = 0;
  for (const TReplayRecord& r : records)
    n += r.Kind == recHash || r.Kind == recLeave || (r.Kind == recEnd && r.Byte == endRestarted);
  return n;
}

class ReplayFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DataBuilt()) GTEST_SKIP() << "data files not built";
    LinkData(folder_.path());
    StartProgram();
  }
  void TearDown() override {
    InputReset();
    FreeAllImages();
    ResetProgramState();
  }

  // The program as start-up leaves it, on the test's folder, keeping replay files.
  void StartProgram() {
    InputReset();
    FreeAllImages();
    ResetProgramState();
    SetProgramFolder(folder_.path());
    SetImageArchive((folder_.path() / "data.vtd").string());
    KeepReplayFiles(true);
    RandomSeed(7);
    Options.Particles = 10;
    Options.PlayerName.Set("pilot");
    for (int i = 0; i < 14; ++i) ReadCampaignLevel(i, CampaignLevels[i]);
    InitBriefings();
    PopulateRoinks();
  }

  // The autopilot flies the flight on the screen to MISSION COMPLETE; a key then concludes it.
  void FlyToCompletion() {
    ASSERT_EQ(ScreenMode, modeFlight);
    AutopilotReset();
    for (int t = 0; t < 40000 && FlightState != flightComplete; ++t) {
      if (Autopilot.Attempt != Attempts) AutopilotReset();
      AutopilotTick();
      Tick();
    }
    AutopilotReleaseKeys();
    ASSERT_EQ(FlightState, flightComplete);
    Ticks(80);
    Press(keySpace);
    ASSERT_NE(ScreenMode, modeFlight);
  }

  // Plays File alone in a program started afresh, to its end; the checks that matched.
  void PlayAlone(const fs::path& file, int64_t& mismatch, uint32_t& checks) {
    StartProgram();
    std::string why;
    ASSERT_TRUE(PlayReplayFile(file, why)) << why;
    ASSERT_EQ(ScreenMode, modeReplay);
    for (int t = 0; t < 400000 && !ApplicationTerminated(); ++t) Tick();
    EXPECT_TRUE(ApplicationTerminated());  // a replay shown alone ends the program
    EXPECT_TRUE(PlaybackFinished());
    mismatch = ReplayMismatchTick();
    checks = ReplayChecksPassed();
  }

  // File plays alone to its end with every check it holds matched.
  void ExpectFaithful(const fs::path& file, const std::vector<TReplayRecord>& records) {
    int64_t mismatch = 0;
    uint32_t checks = 0;
    PlayAlone(file, mismatch, checks);
    EXPECT_EQ(mismatch, -1);
    EXPECT_EQ(checks, ChecksIn(records));
  }

  fs::path LastFile() const { return folder_.path() / "replays" / "last.krp"; }

  static std::string DumpText() {
    JsonOut out;
    out.BeginObjectValue();
    DumpState(out);
    out.EndObject();
    return out.Text();
  }
  // The dump without the values of Keys.
  static std::string Without(std::string json, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      const std::string value = JsonValue(json, key);
      const auto at = json.find("\"" + std::string(key) + "\":");
      if (at != std::string::npos) json.erase(at, std::strlen(key) + 3 + value.size() + 1);
    }
    return json;
  }

  TempFolder folder_;
};

struct GameCase {
  const char* name;
  uint8_t kind;
  void (*start)(const fs::path& folder);
};

const GameCase kGames[] = {
    {"quick game", replayQuickGame,
     [](const fs::path&) {
       RandomSeed(kQuickGameSeed);
       RunEntry("quickgame");
     }},
    {"campaign level", replayCampaign, [](const fs::path&) { RunEntry("level:2"); }},
    {"custom level", replayCustom,
     [](const fs::path& folder) {
       NewGame(true);
       fs::copy_file(fs::path(KT_DATA_DIR) / "maps" / "tycho-basin.kmf",
                     folder / "maps" / "tycho.kmf");
       StartCustomLevel((folder / "maps" / "tycho.kmf").string(), 1000.0f);
     }},
};

}  // namespace

TEST_F(ReplayFlow, EachKindOfGameReplaysToTheSameEndInAProgramStartedAfresh) {
  for (const GameCase& game : kGames) {
    SCOPED_TRACE(game.name);
    StartProgram();
    game.start(folder_.path());
    FlyToCompletion();
    ASSERT_TRUE(fs::exists(LastFile()));
    const std::vector<unsigned char> file = ReadBytes(LastFile());
    const std::vector<TReplayRecord> records = Records(file);
    ASSERT_FALSE(records.empty());
    TReplayView view;
    std::string why;
    ASSERT_TRUE(OpenReplayBytes(file.data(), file.size(), view, why)) << why;
    EXPECT_EQ(view.Header.Kind, game.kind);
    EXPECT_EQ(view.Header.EndReason, endConcluded);
    EXPECT_EQ(view.Header.PlayerName.Str(), "pilot");
    // The flight ended on the conclusion's leave record, which holds the final world's hash.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2].Kind, recLeave);
    EXPECT_EQ(records[records.size() - 2].Byte, leaveConclude);
    EXPECT_GE(ChecksIn(records), view.Header.Ticks / 100);

    ExpectFaithful(LastFile(), records);
  }
}

TEST_F(ReplayFlow, AFlippedKeyIsCaughtAtTheFirstCheckAfterIt) {
  RunEntry("level:0");
  FlyToCompletion();
  std::vector<unsigned char> file = ReadBytes(LastFile());
  TReplayView view;
  std::string why;
  ASSERT_TRUE(OpenReplayBytes(file.data(), file.size(), view, why));

  // The first key change after tick 1000: its engine bit flipped, the checksum made right again.
  std::size_t offset = 0;
  uint32_t flipped = 0;
  for (const TReplayRecord& r : Records(file)) {
    if (r.Kind == recKeys && r.Tick > 1000) {
      offset = static_cast<std::size_t>(r.Payload - file.data());
      flipped = r.Tick;
      break;
    }
  }
  ASSERT_GT(flipped, 1000u);
  file[offset] ^= keyBitThrust;
  LabelReplayFile(file.data(), file.size(), view.Header.PlayerName.Str(), view.Header.Score);
  const fs::path changed = folder_.path() / "changed.krp";
  WriteBytes(changed, file.data(), file.size());

  int64_t mismatch = 0;
  uint32_t checks = 0;
  PlayAlone(changed, mismatch, checks);
  // The engine acts in the flipped tick itself: the next hash, after the next hundred, differs.
  EXPECT_EQ(mismatch, (flipped / 100 + 1) * 100);
  EXPECT_EQ(checks, flipped / 100);
}

TEST_F(ReplayFlow, APauseMidFlightIsReplayedExactlyAcrossIt) {
  RunEntry("level:0");
  AutopilotReset();
  for (int t = 0; t < 1500; ++t) {
    AutopilotTick();
    Tick();
  }
  AutopilotReleaseKeys();
  Press(keyEscape);
  ASSERT_EQ(ScreenMode, modePause);
  Ticks(120);  // the pause menu moves the stars and counts its own ticks
  Press(keyEscape);
  ASSERT_EQ(ScreenMode, modeFlight);
  FlyToCompletion();

  const std::vector<TReplayRecord> records = Records(ReadBytes(LastFile()));
  int leaves = 0, resyncs = 0;
  for (const TReplayRecord& r : records) {
    leaves += r.Kind == recLeave && r.Byte == leavePause;
    resyncs += r.Kind == recResync;
  }
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(resyncs, 1);
  ExpectFaithful(LastFile(), records);
}

TEST_F(ReplayFlow, ACrashEndsTheRecordingAndTheRestartBeginsANewOne) {
  RunEntry("level:0");
  // Turned over and left to fall: the craft is lost, and the flight starts again after the
  // explosion.
  InputKeyEvent(keyLeft, true);
  Ticks(60);
  InputKeyEvent(keyLeft, false);
  for (int t = 0; t < 5000 && Attempts < 2; ++t) Tick();
  ASSERT_EQ(Attempts, 2);
  Tick();
  EXPECT_TRUE(ReplayRecording());
  const std::vector<unsigned char> file = ReadBytes(LastFile());
  TReplayView view;
  std::string why;
  ASSERT_TRUE(OpenReplayBytes(file.data(), file.size(), view, why)) << why;
  EXPECT_EQ(view.Header.EndReason, endRestarted);
  ExpectFaithful(LastFile(), Records(file));
}

TEST_F(ReplayFlow, HighscoreRowsKeepTheirFlightsAndMoveWithTheTable) {
  RunEntry("level:0");
  FlyToCompletion();
  const fs::path replays = folder_.path() / "replays";
  // The same flight entered three times with different scores: each row keeps a copy labelled
  // with its own name and score, and the rows below a new entry move down with it.
  for (int32_t score : {5000, 3000, 8000}) {
    EnterHighscore(score);
    ASSERT_EQ(ScreenMode, modeHighscores);
  }
  const int32_t expected[3] = {8000, 5000, 3000};
  for (int row = 0; row < 3; ++row) {
    const fs::path file = replays / ("score" + std::to_string(row + 1) + ".krp");
    const std::vector<unsigned char> bytes = ReadBytes(file);
    TReplayView view;
    std::string why;
    ASSERT_TRUE(OpenReplayBytes(bytes.data(), bytes.size(), view, why)) << file << why;
    EXPECT_EQ(view.Header.Score, expected[row]) << row;
    EXPECT_EQ(view.Header.PlayerName.Str(), "pilot");
  }
  EXPECT_FALSE(fs::exists(replays / "score4.krp"));
  EXPECT_TRUE(LoadBestScoreReplay());

  // A table whose best row is not the one the replay was kept for (a crash between the two
  // writes, a table edited by hand) never shows another row's flight as its own.
  std::vector<unsigned char> table = ReadBytes(folder_.path() / "scores.dat");
  table[12] ^= 1;
  WriteBytes(folder_.path() / "scores.dat", table.data(), table.size());
  EXPECT_FALSE(LoadBestScoreReplay());
}

TEST_F(ReplayFlow, TheIdleMainMenuShowsAReplayAndComesBackExactlyAsItWas) {
  SetDataFolder(KT_DATA_DIR);  // the shipped replays
  ASSERT_TRUE(fs::exists(fs::path(KT_DATA_DIR) / "replays" / "demo-moon.krp"));
  LeaveIntro();
  ASSERT_EQ(ScreenMode, modeMainMenu);
  const auto files = [&] {
    std::string listing;
    for (const auto& e : fs::recursive_directory_iterator(folder_.path()))
      listing += e.path().string() + " " +
                 std::to_string(e.is_regular_file() ? fs::file_size(e.path()) : 0) + "\n";
    return listing;
  };
  const std::string filesBefore = files();
  Ticks(static_cast<int>(kAttractIdleTicks) - 1);
  ASSERT_EQ(ScreenMode, modeMainMenu);
  const std::string before = DumpText();

  Tick();  // thirty seconds without a key, a click or a move
  ASSERT_EQ(ScreenMode, modeReplay);
  EXPECT_TRUE(ReplayPlaying());
  Ticks(700);
  EXPECT_GT(PlaybackTick(), 600u);
  EXPECT_EQ(ReplayMismatchTick(), -1);

  InputMouseMove(3, 0);
  Tick();
  ASSERT_EQ(ScreenMode, modeMainMenu);
  EXPECT_FALSE(ReplayPlaying());
  // Everything as it was when the menu's last tick left it (one tick on from Before), but the
  // idle count, which starts again, and what the replay screen itself counts.
  const std::string after = DumpText();
  EXPECT_EQ(std::stoi(JsonValue(after, "MenuTick")), std::stoi(JsonValue(before, "MenuTick")) + 1);
  const auto menuOnly = [](const std::string& json) {
    return Without(json, {"MenuTick", "IdleTicks", "ReplayAttract", "ReplayNextDemo",
                          "PlaybackTick", "ReplayChecks"});
  };
  EXPECT_EQ(menuOnly(before), menuOnly(after));
  EXPECT_EQ(files(), filesBefore);  // nothing of the replay touched the player's files

  // A key ends it as well; nothing recorded while it played.
  Ticks(static_cast<int>(kAttractIdleTicks));
  ASSERT_EQ(ScreenMode, modeReplay);
  Ticks(50);
  InputKeyEvent(keyDown, true);
  Tick();
  InputKeyEvent(keyDown, false);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_FALSE(ReplayRecording());
  EXPECT_EQ(files(), filesBefore);
}
