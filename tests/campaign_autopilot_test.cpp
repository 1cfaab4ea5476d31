// The whole campaign played through the game's shop and flown by the autopilot, level by level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "autopilot_shop.h"
#include "autopilot_shop_support.h"
#include "campaign/campaign.h"
#include "campaign/conclude.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "campaign/totals.h"
#include "campaign_fixture.h"
#include "screen_driver.h"
#include "flight/autopilot.h"
#include "flight/craft.h"
#include "flight/values.h"
#include "level/level.h"
#include "platform/input.h"
#include "screens/ending.h"
#include "shell/screens.h"

using namespace testsupport;

namespace {

constexpr int kKeyS = 31;  // START in the shop

using CampaignAutopilot = CampaignFixture;

// One tick of the active screen, as the frame loop runs it.
// Runs screen ticks until the screen is Mode (at most Limit ticks).
bool TicksUntil(int32_t mode, int limit) {
  for (int i = 0; i < limit && ScreenMode != mode; ++i) Tick();
  return ScreenMode == mode;
}

// One press of Buy or Sell on a row, the way a player makes it: Up or Down to the row, then
// Enter to buy, or a click on "Sell".
void PressShopByKeys(TShopCounter& counter, int good, bool buy) {
  while (TradeMenu.Selected != good)
    Press((good - TradeMenu.Selected + kGoodsCount) % kGoodsCount <= kGoodsCount / 2 ? keyDown
                                                                                        : keyUp);
  if (buy) {
    Press(keyEnter);
  } else {
    InputPointerAt(410, 185);
    InputMouseButton(0, true);
    Tick();
    InputMouseButton(0, false);
    Tick();
  }
  counter = CounterOf(TradeMenu);
}

struct LevelRun {
  bool completed = false;
  int32_t attempts = 0, ticks = 0, earnings = 0;
  float fuel = 0.0f;
  int32_t landings = 0;  // touchdowns that held, seen tick by tick
};

// Flies the level on the screen as it stands, the autopilot's keys going through the input
// layer, until MISSION COMPLETE or a fourth start.
LevelRun FlyLevel() {
  AutopilotReset();
  LevelRun r;
  const int32_t first = Attempts;
  while (r.ticks < 60000 && Attempts - first < 3 && ScreenMode == modeFlight) {
    AutopilotTick();
    const int32_t state = FlightState;
    Tick();
    ++r.ticks;
    if (state != flightLanded && state != flightComplete &&
        (FlightState == flightLanded || FlightState == flightComplete))
      ++r.landings;
    if (FlightState == flightComplete) {
      r.completed = true;
      break;
    }
  }
  AutopilotReleaseKeys();
  r.attempts = Attempts - first + 1;
  r.fuel = Craft.Fuel;
  r.earnings = FlightEarnings;
  return r;
}

// Whether the game F2 would save in the shop now is one loading accepts.
bool SavedNowWouldLoad() {
  ApplyPurchases();
  TSaveRecord record{};
  std::memcpy(&record.Craft, &Craft, sizeof Craft);
  record.LevelNumber = LevelNumber;
  return SaveRecordIsPlausible(record);
}

// A new game through all fourteen levels by keys and clicks alone, as a player following the
// policy would play it: in each shop the policy's presses, START, the closing transition, the
// level flown by the autopilot, and a key on MISSION COMPLETE for the next shop. Prints per
// level the attempts, ticks, fuel left, the flight's earnings and the money after the shop.
TEST_F(CampaignAutopilot, EveryLevelIsWonWithinThreeAttempts) {
  NewGame(false);
  int64_t earned = 0, ticks = 0;
  int32_t landings = 0, crashes = 0;
  std::printf("level  title         attempts  ticks  fuel left  earned  money after shop  outfit\n");
  for (int n = 0; n < 14; ++n) {
    ASSERT_TRUE(TicksUntil(modeShop, 100));
    ASSERT_EQ(LevelNumber, n);
    EXPECT_TRUE(SavedNowWouldLoad()) << "shop of level " << n << " as opened";
    TShopCounter counter = CounterOf(TradeMenu);
    AutopilotShop(counter, CampaignLevels[n], PressShopByKeys);
    EXPECT_TRUE(SavedNowWouldLoad()) << "shop of level " << n << " after shopping";
    Press(kKeyS);
    ASSERT_TRUE(TicksUntil(modeFlight, 100));

    const LevelRun r = FlyLevel();
    std::printf("%5d  %-12s  %8d  %5d  %9.0f  %6d  %16d  fuel %d, P%d, hull %d, %d coolers%s%s%s\n",
                n, CampaignLevels[n].Title.Str().c_str(), r.attempts, r.ticks, r.fuel, r.earnings,
                counter.Money, counter.Fuel, counter.Propulsion, counter.Hull,
                counter.CoolingAggregates, counter.Shockcooler ? ", shockcooler" : "",
                counter.Placedetector ? ", placedetector" : "",
                counter.HeatExchanger ? ", heat exchanger" : "");
    ASSERT_TRUE(r.completed) << "level " << n << " not won in " << r.attempts << " attempts";
    earned += r.earnings;
    ticks += r.ticks;
    landings += r.landings;
    crashes += r.attempts - 1;  // every start after the first followed a crash
    EXPECT_LE(r.attempts, 3);
    // MISSION COMPLETE takes a key once its input is armed: the next shop, earnings paid.
    const int32_t money = Craft.Money;
    for (int i = 0; i < 60; ++i) Tick();
    ASSERT_EQ(ScreenMode, modeFlight);
    Press(keySpace);
    if (n < 13) {
      EXPECT_EQ(ScreenMode, modeShopOpening);
      EXPECT_EQ(Craft.Money, money + r.earnings);
    }
  }
  // The campaign is over: its ending, with the totals of what happened.
  ASSERT_EQ(ScreenMode, modeEnding);
  const TCampaignTotals& t = CampaignTotals;
  std::printf("totals: earned %lld, landings %d, crashes %d, fuel burned %.0f, ticks %lld of %lld\n",
              static_cast<long long>(t.MoneyEarned), t.Landings, t.Crashes, t.FuelBurned,
              static_cast<long long>(t.TicksFlown), static_cast<long long>(ticks));
  EXPECT_TRUE(t.Known);
  EXPECT_EQ(t.MoneyEarned, earned);
  EXPECT_EQ(t.Landings, landings);
  EXPECT_GE(t.Landings, 14);
  EXPECT_EQ(t.Crashes, crashes);
  EXPECT_GT(t.FuelBurned, 0.0);
  // In play on every flown tick but those of the explosions.
  EXPECT_LE(t.TicksFlown, ticks);
  EXPECT_GT(t.TicksFlown, ticks - 1000 * (crashes + 1));
  // A key skips it once it is armed: the credits, and Escape there to the main menu.
  Press(keySpace);
  EXPECT_EQ(ScreenMode, modeEnding);
  Ticks(kEndingArmTicks);
  Press(keySpace);
  ASSERT_EQ(ScreenMode, modeCredits);
  Press(keyEscape);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(LevelNumber, 0);
}

}  // namespace
