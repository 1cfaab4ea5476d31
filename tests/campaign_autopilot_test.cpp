// The whole campaign played through the game's shop and flown by the autopilot, level by level.
#include <gtest/gtest.h>

#include <cstdio>

#include "autopilot_shop_support.h"
#include "campaign/campaign.h"
#include "campaign/conclude.h"
#include "campaign/shop.h"
#include "campaign_fixture.h"
#include "flight/autopilot.h"
#include "flight/autopilot_shop.h"
#include "flight/craft.h"
#include "flight/values.h"
#include "level/level.h"
#include "platform/input.h"
#include "shell/screens.h"

using namespace testsupport;

namespace {

constexpr int kKeyS = 31;  // START in the shop

using CampaignAutopilot = CampaignFixture;

// Runs screen ticks until the screen is Mode (at most Limit ticks).
bool TicksUntil(int32_t mode, int limit) {
  for (int i = 0; i < limit && ScreenMode != mode; ++i) DispatchProcess();
  return ScreenMode == mode;
}

// A new game through all fourteen levels, as a player following the policy would play it: in
// each shop the policy presses Buy and Sell, START leads through the closing transition into
// the level, the autopilot flies it, and the completed level opens the next shop. Prints per
// level the attempts, ticks, fuel left, the flight's earnings and the money after the shop.
TEST_F(CampaignAutopilot, EveryLevelIsWonWithinThreeAttempts) {
  NewGame(false);
  std::printf("level  title         attempts  ticks  fuel left  earned  money after shop  outfit\n");
  for (int n = 0; n < 14; ++n) {
    ASSERT_TRUE(TicksUntil(modeShop, 100));
    ASSERT_EQ(LevelNumber, n);
    TShopCounter counter = CounterOf(TradeMenu);
    AutopilotShop(counter, CampaignLevels[n], PressShop);
    InputKeyEvent(kKeyS, true);
    DispatchProcess();
    InputKeyEvent(kKeyS, false);
    ASSERT_TRUE(TicksUntil(modeFlight, 100));

    const TAutopilotFlight r = AutopilotFly(3, 60000);
    std::printf("%5d  %-12s  %8d  %5d  %9.0f  %6d  %16d  fuel %d, P%d, hull %d, %d coolers%s%s%s\n",
                n, CampaignLevels[n].Title.Str().c_str(), r.Attempts, r.Ticks, r.Fuel, r.Earnings,
                counter.Money, counter.Fuel, counter.Propulsion, counter.Hull,
                counter.CoolingAggregates, counter.Shockcooler ? ", shockcooler" : "",
                counter.Placedetector ? ", placedetector" : "",
                counter.HeatExchanger ? ", heat exchanger" : "");
    ASSERT_TRUE(r.Completed) << "level " << n << " not won in " << r.Attempts << " attempts";
    EXPECT_EQ(FlightState, flightComplete);
    EXPECT_LE(r.Attempts, 3);
    // The key that confirms MISSION COMPLETE: the next shop, with the earnings paid.
    const int32_t money = Craft.Money;
    ConcludeLevel();
    if (n < 13) {
      EXPECT_EQ(Craft.Money, money + r.Earnings);
    }
  }
  EXPECT_EQ(ScreenMode, modeMainMenu);  // the campaign is over
}

}  // namespace
