// The campaign's totals kept beside a save game: read back only for the record they were written with.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "campaign/campaign.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "campaign/totals.h"
#include "campaign_fixture.h"
#include "flight/start.h"
#include "flight/values.h"
#include "screen_driver.h"
#include "shell/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

TSaveRecord RecordAtLevel(uint8_t level) {
  TSaveRecord r{};
  r.LevelNumber = level;
  r.Craft.Money = 4321;
  return r;
}

void SetTotals() {
  StartCampaignTotals();
  CampaignTotals.MoneyEarned = 12500;
  CampaignTotals.Landings = 31;
  CampaignTotals.Crashes = 4;
  CampaignTotals.FuelBurned = 8123.5;
  CampaignTotals.TicksFlown = 98765;
}

using CampaignTotalsCounting = CampaignFixture;

}  // namespace

TEST(CampaignTotalsFile, ReadBackForItsRecordOnly) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& totals)> spoil;  // done to the file after writing
    uint8_t readLevel;                                   // the record it is read for
    bool known;
  };
  const Case cases[] = {
      {"as written", [](const fs::path&) {}, 5, true},
      {"missing", [](const fs::path& p) { fs::remove(p); }, 5, false},
      {"empty", [](const fs::path& p) { WriteBytes(p, "", 0); }, 5, false},
      {"short", [](const fs::path& p) { fs::resize_file(p, 20); }, 5, false},
      {"a byte changed",
       [](const fs::path& p) {
         auto bytes = ReadBytes(p);
         bytes[20] ^= 1;
         WriteBytes(p, bytes.data(), bytes.size());
       },
       5, false},
      {"a folder in its place",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       5, false},
      {"written for another save game", [](const fs::path&) {}, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path save = folder.path() / "Game.ksg";
    SetTotals();
    WriteTotalsBeside(save, RecordAtLevel(5));
    EXPECT_EQ(TotalsPathOf(save).filename(), "Game.ksg.totals");
    c.spoil(TotalsPathOf(save));
    ResetCampaignTotals();
    ReadTotalsBeside(save, RecordAtLevel(c.readLevel));
    EXPECT_EQ(CampaignTotals.Known, c.known);
    if (c.known) {
      EXPECT_EQ(CampaignTotals.MoneyEarned, 12500);
      EXPECT_EQ(CampaignTotals.Landings, 31);
      EXPECT_EQ(CampaignTotals.Crashes, 4);
      EXPECT_DOUBLE_EQ(CampaignTotals.FuelBurned, 8123.5);
      EXPECT_EQ(CampaignTotals.TicksFlown, 98765);
    } else {
      EXPECT_EQ(CampaignTotals.Landings, 0);
      EXPECT_EQ(CampaignTotals.MoneyEarned, 0);
    }
  }
}

// A game loaded without its totals saves a file that says so: it never passes on older totals
// left under the same name.
TEST(CampaignTotalsFile, UnknownTotalsAreSavedAsUnknown) {
  TempFolder folder;
  const fs::path save = folder.path() / "Game.ksg";
  SetTotals();
  WriteTotalsBeside(save, RecordAtLevel(2));
  ResetCampaignTotals();
  WriteTotalsBeside(save, RecordAtLevel(2));
  SetTotals();
  ReadTotalsBeside(save, RecordAtLevel(2));
  EXPECT_FALSE(CampaignTotals.Known);
}

// Counting in the flight: a campaign flight left to fall crashes once, burns nothing and lands
// nowhere; the same fall in a quick game counts nothing.
TEST_F(CampaignTotalsCounting, AFallWithoutThrustIsOneCrash) {
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick game" : "campaign");
    NewGame(false);
    ApplyPurchases();
    if (quick)
      StartQuickGame();
    else
      StartCampaignLevel(0);
    ASSERT_EQ(ScreenMode, modeFlight);
    const int32_t first = Attempts;
    int ticks = 0;
    while (Attempts == first && ticks < 20000) {
      Tick();
      ++ticks;
    }
    ASSERT_EQ(Attempts, first + 1) << "no crash and restart in " << ticks << " ticks";
    EXPECT_TRUE(CampaignTotals.Known);
    EXPECT_EQ(CampaignTotals.Crashes, quick ? 0 : 1);
    EXPECT_EQ(CampaignTotals.Landings, 0);
    EXPECT_EQ(CampaignTotals.FuelBurned, 0.0);
    if (quick)
      EXPECT_EQ(CampaignTotals.TicksFlown, 0);
    else
      EXPECT_GT(CampaignTotals.TicksFlown, 0);
  }
}
