// Tests of the level record: the default level, map files and the campaign file.
#include <gtest/gtest.h>

#include <cstring>

#include "level/level.h"
#include "platform/files.h"
#include "platform/rng.h"
#include "app/program.h"
#include "shell/screens.h"
#include "test_support.h"

using testsupport::TempFolder;

namespace {
// Fills every byte of the record, padding included, with (i * 131 + seed) & 0xFF, so a byte that
// the file code drops, moves or zeroes shows up in a memcmp. With seed 7 the first bytes are 7,
// 138 and 13, since 2 * 131 + 7 = 269 and 269 & 0xFF = 13.
TLevel PatternedLevel(unsigned seed) {
  TLevel l;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(&l);
  for (std::size_t i = 0; i < sizeof l; ++i) bytes[i] = static_cast<unsigned char>((i * 131 + seed) & 0xFF);
  return l;
}
}  // namespace

class LevelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    SetProgramFolder(folder.path());
  }
  TempFolder folder;
};

// A map file is exactly 2680 bytes on disk, and loading it back gives the same bytes as the record
// that was written.
TEST_F(LevelFiles, MapFileRoundTripIsByteForByte) {
  const TLevel written = PatternedLevel(7);  // padding and derived colours included
  WriteMapFile("a.kmf", written);
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "a.kmf"), 2680u);
  TLevel read;
  // Zeroing the target first means a load that fills only part of the record cannot pass the
  // memcmp by chance.
  std::memset(&read, 0, sizeof read);
  LoadMapFile("a.kmf", read);
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

TEST_F(LevelFiles, ShortMapFileIsAnIOErrorThatKeepsTheLevel) {
  const TLevel full = PatternedLevel(1);
  // Writes one byte fewer than a full map file, so the loader has to notice the short length
  // rather than read past the end.
  testsupport::WriteBytes(folder.path() / "short.kmf", &full, 2679);
  TLevel target = PatternedLevel(9);
  const TLevel before = target;
  EXPECT_THROW(LoadMapFile("short.kmf", target), IOError);
  EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0);
}

// A missing map file is not an error: LoadMapFile copies CurrentLevel into the target instead.
TEST_F(LevelFiles, MissingMapFileGivesTheCurrentLevel) {
  CurrentLevel = PatternedLevel(3);
  TLevel target = PatternedLevel(4);
  LoadMapFile("nothing-here.kmf", target);
  EXPECT_EQ(std::memcmp(&target, &CurrentLevel, sizeof target), 0);
}

// The campaign file is 14 records back to back, with seeds 1, 18, 35 and so on. Index 13 reads the
// last one, and 256 + 2 reads record 2, so only the index modulo 256 picks the record.
TEST_F(LevelFiles, CampaignIndexThirteenIsTheLastRecordAndIndicesWrapAt256) {
  std::vector<TLevel> records;
  for (unsigned i = 0; i < 14; ++i) records.push_back(PatternedLevel(i * 17 + 1));
  testsupport::WriteBytes(folder.path() / "campaign.cpm", records.data(), records.size() * sizeof(TLevel));
  TLevel got;
  ReadCampaignLevel(13, got);
  EXPECT_EQ(std::memcmp(&got, &records[13], sizeof got), 0);
  ReadCampaignLevel(256 + 2, got);
  EXPECT_EQ(std::memcmp(&got, &records[2], sizeof got), 0);
}

TEST_F(LevelFiles, MissingOrShortCampaignThrowsAndLeavesTheRecord) {
  TLevel target = PatternedLevel(5);
  const TLevel before = target;
  // Missing, it is an error like a damaged one: 14 empty levels are no campaign.
  EXPECT_THROW(ReadCampaignLevel(0, target), IOError);
  EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0);
  const TLevel one = PatternedLevel(6);
  // A file holding only record 0 makes any read of record 1 short.
  testsupport::WriteBytes(folder.path() / "campaign.cpm", &one, sizeof one);
  EXPECT_THROW(ReadCampaignLevel(1, target), IOError);
  EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0);
}

// Each save takes the lowest number with no entry in the maps folder. Removing random1.kmf frees 1
// again, even though 2 is already taken.
TEST_F(LevelFiles, RandomLevelsSaveUnderTheNextFreeNumber) {
  std::filesystem::create_directories(folder.path() / "maps");
  EXPECT_EQ(SaveRandomLevel(), "random1.kmf");
  EXPECT_EQ(SaveRandomLevel(), "random2.kmf");
  std::filesystem::remove(folder.path() / "maps" / "random1.kmf");
  EXPECT_EQ(SaveRandomLevel(), "random1.kmf");
}

// A directory and a dangling symlink both count as taken, and saving replaces neither of them.
TEST_F(LevelFiles, RandomLevelNumbersSkipEntriesOfAnyKind) {
  const auto maps = folder.path() / "maps";
  std::filesystem::create_directories(maps / "random1.kmf");
  std::filesystem::create_symlink("nowhere", maps / "random2.kmf");
  EXPECT_EQ(SaveRandomLevel(), "random3.kmf");
  EXPECT_EQ(SaveRandomLevel(), "random4.kmf");
  EXPECT_TRUE(std::filesystem::is_directory(maps / "random1.kmf"));
  EXPECT_TRUE(std::filesystem::is_symlink(maps / "random2.kmf"));
}

TEST_F(LevelFiles, SavingWithoutAMapsFolderMakesItAndAFileInItsPlaceIsAnIOError) {
  EXPECT_EQ(SaveRandomLevel(), "random1.kmf");
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "maps" / "random1.kmf"), 2680u);
  std::filesystem::remove_all(folder.path() / "maps");
  // A regular file named "maps" blocks the folder from being made, so the save throws IOError.
  testsupport::WriteBytes(folder.path() / "maps", "file", 4);
  EXPECT_THROW(SaveRandomLevel(), IOError);
}

TEST(DefaultLevelRecord, FlatsWallsAndFields) {
  ResetProgramState();
  // A fixed seed makes the random terrain of the default level the same on every run.
  RandomSeed(11);
  InitDefaultLevel();
  const TLevel& d = DefaultLevel;
  EXPECT_EQ(d.Title.Str(), "NoName");
  EXPECT_EQ(d.PointCount, 80);
  EXPECT_EQ(d.GroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(d.FogColor, 0xFF880000u);
  EXPECT_FLOAT_EQ(d.StartFuel, 5000.0f);
  // Each of the five landing places has its index c in 16i+5 to 16i+16, for example 5 to 16 for i
  // = 0. Points c-2, c-1 and c share one Y, so each place is a flat three points long.
  for (int i = 0; i < 5; ++i) {
    const int c = d.PlaceIndex[i];
    EXPECT_GE(c, 16 * i + 5);
    EXPECT_LE(c, 16 * i + 16);
    EXPECT_EQ(d.PlaceKind[i], 255);
    EXPECT_EQ(d.Points[c - 1].Y, d.Points[c - 2].Y);
    EXPECT_EQ(d.Points[c].Y, d.Points[c - 2].Y);
  }
  // Points from 1 on are 32 apart in X, so point 78 sits at 78 * 32 = 2496.
  for (int i = 1; i < kMaxPoints; ++i) EXPECT_EQ(d.Points[i].X, 32 * i);
  EXPECT_GE(d.Points[0].Y, 150);
  EXPECT_LT(d.Points[0].Y, 170);
  EXPECT_GE(d.Points[78].Y, 230);
  EXPECT_EQ(d.Points[78].X, 2496);
  EXPECT_EQ(d.Points[79].X, 2528);
  // Inner points stay between 383 - 129 and 383 - 10, that is 254 to 373.
  for (int i = 2; i <= 77; ++i) {
    EXPECT_GE(d.Points[i].Y, 383 - 129);
    EXPECT_LE(d.Points[i].Y, 383 - 10);
  }
}

// Any stored count, whether negative, zero or far too large, gives a usable count of 2 to 320.
// Point indices clamp to 0 to 319.
TEST(LevelClamps, PointCountAndIndices) {
  TLevel l{};
  for (int stored : {-5, 0, 1, 2, 80, 320, 321, 5000}) {
    l.PointCount = stored;
    const int n = UsablePointCount(l);
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 320);
  }
  EXPECT_EQ(ClampPointIndex(-3), 0);
  EXPECT_EQ(ClampPointIndex(400), 319);
  EXPECT_EQ(ClampPointIndex(17), 17);
}
