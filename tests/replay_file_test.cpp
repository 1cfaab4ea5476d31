// Replay files as outside input: damaged ones refused with a reason, full recordings closed properly, shipped ones verified by the runner.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "flight/replay.h"
#include "flight/replay_file.h"
#include "flight/snapshot.h"
#include "platform/rng.h"
#include "test_support.h"

using namespace testsupport;

namespace {

// A small recording made by hand: the world now, a few key changes and hashes, an end.
std::vector<uint8_t> SmallReplay(uint8_t endReason = endLeft) {
  ResetProgramState();
  RandomSeed(11);
  std::vector<uint8_t> world(FlightWorldBytes());
  TFlightWorld w;
  TakeFlightWorld(w);
  WriteFlightWorld(w, world.data());
  std::vector<uint8_t> stream(256);
  ReplayStreamWriter writer(stream.data(), stream.size());
  EXPECT_TRUE(writer.Keys(0, keyBitThrust));
  EXPECT_TRUE(writer.Keys(40, keyBitThrust | keyBitLeft));
  EXPECT_TRUE(writer.Hash(100, 0x1234));
  writer.End(150, endReason, 0);
  TReplayHeader h{};
  h.Version = kReplayVersion;
  std::memcpy(h.ProgramVersion, "test", 4);
  h.Kind = replayQuickGame;
  h.EndReason = endReason;
  h.PlayerName.Set("tester");
  h.Ticks = 150;
  h.WorldBytes = static_cast<uint32_t>(world.size());
  h.StreamBytes = static_cast<uint32_t>(writer.Used());
  std::vector<uint8_t> file(kReplayHeaderBytes + world.size() + writer.Used() + 8);
  EXPECT_EQ(MakeReplayFile(h, world.data(), stream.data(), file.data(), file.size()), file.size());
  return file;
}

// Rewrites the checksum after a change, so that the checks behind it are reached.
void Reseal(std::vector<uint8_t>& file) {
  LabelReplayFile(file.data(), file.size(), "tester", 0);
}

std::size_t StreamAt(const std::vector<uint8_t>&) { return kReplayHeaderBytes + FlightWorldBytes(); }

}  // namespace

TEST(ReplayFile, AWellMadeFileOpensWithItsHeader) {
  const std::vector<uint8_t> file = SmallReplay();
  TReplayView view;
  std::string why;
  ASSERT_TRUE(OpenReplayBytes(file.data(), file.size(), view, why)) << why;
  EXPECT_EQ(view.Header.Ticks, 150u);
  EXPECT_EQ(view.Header.PlayerName.Str(), "tester");
  EXPECT_EQ(std::string(view.Header.ProgramVersion), "test");
}

TEST(ReplayFile, DamagedFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
    const char* reason;
  };
  const Case cases[] = {
      // No bytes at all, as an empty buffer holds them: not even a pointer.
      {"empty", [](std::vector<uint8_t>& f) { std::vector<uint8_t>().swap(f); }, "is not a replay file"},
      {"another kind of file", [](std::vector<uint8_t>& f) { f[0] = 'P'; }, "is not a replay file"},
      {"a later format", [](std::vector<uint8_t>& f) { f[4] = 2; }, "format version 2"},
      {"cut short", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }, "length does not match"},
      {"a byte too many", [](std::vector<uint8_t>& f) { f.push_back(0); }, "length does not match"},
      {"header only", [](std::vector<uint8_t>& f) { f.resize(40); }, "too short"},
      {"a flipped bit", [](std::vector<uint8_t>& f) { f[kReplayHeaderBytes + 9] ^= 4; }, "checksum"},
      {"another flight layout",
       [](std::vector<uint8_t>& f) {
         f[48] += 1;
         Reseal(f);
       },
       "flight differs"},
      {"an unknown kind of game",
       [](std::vector<uint8_t>& f) {
         f[24] = 9;
         Reseal(f);
       },
       "values no recording has"},
      {"keys that are no keys",
       [](std::vector<uint8_t>& f) {
         f[StreamAt(f) + 2] = 0x40;
         Reseal(f);
       },
       "values no flight has"},
      {"an unknown record",
       [](std::vector<uint8_t>& f) {
         f[StreamAt(f)] = 9;
         Reseal(f);
       },
       "cannot be read"},
      {"no end",
       [](std::vector<uint8_t>& f) {
         // The end record (kind, step, reason) is taken away and the header told so.
         f.erase(f.end() - 8 - 3, f.end() - 8);
         f[52] -= 3;
         Reseal(f);
       },
       "end is missing"},
      {"a truth value that is not one",
       [](std::vector<uint8_t>& f) {
         // QuickGame: after the generator (32 bytes), two options, the level and the craft.
         f[kReplayHeaderBytes + 32 + 2 + 2680 + 136] = 7;
         Reseal(f);
       },
       "values no flight has"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = SmallReplay();
    c.damage(file);
    TReplayView view;
    std::string why;
    EXPECT_FALSE(OpenReplayBytes(file.data(), file.size(), view, why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    // Loading them for playback refuses them for the same reason.
    why.clear();
    EXPECT_FALSE(LoadReplayBytes(file.data(), file.size(), why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(ReplayFile, AFullStreamStillClosesWithItsEnd) {
  std::vector<uint8_t> stream(64);
  ReplayStreamWriter writer(stream.data(), stream.size());
  uint32_t tick = 0;
  while (writer.Keys(tick, static_cast<uint8_t>(tick & kKeyBitsAll))) ++tick;
  EXPECT_GT(tick, 10u);
  EXPECT_FALSE(writer.Hash(tick, 1));  // nothing more fits, but the end
  writer.End(tick, endFull, 0);
  EXPECT_LE(writer.Used(), stream.size());
  ReplayStreamReader reader;
  reader.Start(stream.data(), writer.Used(), 0);
  TReplayRecord r{};
  uint32_t records = 0;
  for (; reader.Peek(r); reader.Take()) ++records;
  EXPECT_EQ(records, tick + 1);
}

TEST(ReplayFile, TheRunnerRefusesADamagedReplayAndVerifiesTheShippedOnes) {
  if (!DataBuilt()) GTEST_SKIP() << "data files not built";
  TempFolder folder;
  LinkData(folder.path());
  const fs::path bad = folder.path() / "bad.krp";
  WriteBytes(bad, "KTRP garbage", 12);
  const fs::path log = folder.path() / "log.txt";
  EXPECT_EQ(RunHeadless("--root \"" + folder.path().string() + "\" --replay \"" + bad.string() +
                            "\"",
                        log),
            1);
  EXPECT_NE(ReadText(log).find("The replay \"bad.krp\" is damaged"), std::string::npos)
      << ReadText(log);

  // Each shipped replay plays to its end with every check matched, in a program of its own.
  int shipped = 0;
  for (const auto& e : fs::directory_iterator(fs::path(KT_DATA_DIR) / "replays")) {
    if (e.path().filename().string().rfind("demo-", 0) != 0) continue;
    ++shipped;
    SCOPED_TRACE(e.path().string());
    EXPECT_EQ(RunHeadless("--root \"" + folder.path().string() + "\" --fps 12.5 --replay \"" +
                              e.path().string() + "\"",
                          log),
              0)
        << ReadText(log);
    EXPECT_NE(ReadText(log).find("checks matched over"), std::string::npos) << ReadText(log);
  }
  EXPECT_GE(shipped, 3);
}

TEST(ReplayFile, AReplayRecordedByOneRunPlaysInTheNextAndADifferenceIsReported) {
  if (!DataBuilt()) GTEST_SKIP() << "data files not built";
  TempFolder folder;
  LinkData(folder.path());
  const std::string root = "--root \"" + folder.path().string() + "\" ";
  const fs::path log = folder.path() / "log.txt";
  ASSERT_EQ(RunHeadless(root + "--seed 5 --enter level:0 --autopilot --fps 12.5 --ticks 7000", log),
            0)
      << ReadText(log);
  const fs::path last = folder.path() / "replays" / "last.krp";
  ASSERT_TRUE(fs::exists(last));
  ASSERT_EQ(RunHeadless(root + "--fps 12.5 --replay \"" + last.string() + "\"", log), 0)
      << ReadText(log);
  EXPECT_NE(ReadText(log).find("all "), std::string::npos) << ReadText(log);

  // The same file with the world at its start nudged (the craft one pixel higher), sealed again:
  // it plays, and the runner names the first check that differs.
  std::vector<uint8_t> bytes = ReadBytes(last);
  float y;
  const std::size_t at = kReplayHeaderBytes + 32 + 2 + 2680 + 4;  // the craft's Y
  std::memcpy(&y, bytes.data() + at, 4);
  y -= 1.0f;
  std::memcpy(bytes.data() + at, &y, 4);
  LabelReplayFile(bytes.data(), bytes.size(), "Autopilot", 0);
  const fs::path nudged = folder.path() / "nudged.krp";
  WriteBytes(nudged, bytes.data(), bytes.size());
  EXPECT_EQ(RunHeadless(root + "--fps 12.5 --replay \"" + nudged.string() + "\"", log), 1);
  EXPECT_NE(ReadText(log).find("differs from its recording at tick 100 "), std::string::npos)
      << ReadText(log);
}

TEST(ReplayFile, TheAutopilotsScoreAndItsReplayCarryItsName) {
  if (!DataBuilt()) GTEST_SKIP() << "data files not built";
  TempFolder folder;
  LinkData(folder.path());
  const fs::path log = folder.path() / "log.txt", state = folder.path() / "state.json";
  // A quick game the autopilot wins: the score enters the table, its flight beside it.
  ASSERT_EQ(RunHeadless("--root \"" + folder.path().string() +
                            "\" --seed 2 --enter quickgame --autopilot --fps 12.5 --ticks 8000 --state \"" +
                            state.string() + "\"",
                        log),
            0)
      << ReadText(log);
  EXPECT_EQ(JsonValue(ReadText(state), "HighscoreNames").rfind("[\"Autopilot\",", 0), 0u)
      << ReadText(state);
  const std::vector<uint8_t> replay = ReadBytes(folder.path() / "replays" / "score1.krp");
  TReplayView view;
  std::string why;
  ASSERT_TRUE(OpenReplayBytes(replay.data(), replay.size(), view, why)) << why;
  EXPECT_EQ(view.Header.PlayerName.Str(), "Autopilot");
}
