// The whole campaign flown by the autopilot, with the money and the shop modelled between levels.
#include <gtest/gtest.h>

#include <cstdio>

#include "campaign/campaign.h"
#include "campaign_fixture.h"
#include "flight/autopilot.h"
#include "flight/autopilot_shop.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "level/level.h"
#include "level/setup.h"
#include "shell/shell.h"
#include "shop_model.h"

using namespace testsupport;

namespace {

using CampaignAutopilot = CampaignFixture;

// A new game through all fourteen levels: before each, the shop policy spends the money the
// last flights earned; then the level starts as the shop's closing starts it and the autopilot
// flies it. Prints per level the attempts, ticks, fuel left and the money after the shop.
TEST_F(CampaignAutopilot, EveryLevelIsWonWithinThreeAttempts) {
  NewGameCraft();
  QuickGame = false;
  std::printf("level  title         attempts  ticks  fuel left  earned  money after shop  outfit\n");
  for (int n = 0; n < 14; ++n) {
    LevelNumber = static_cast<uint8_t>(n);
    TShopCounter counter = OpenCounter(n);
    AutopilotShop(counter, CampaignLevels[n], ModelPress);
    ApplyPurchases(counter);
    StartCampaignLevel(n);
    ASSERT_EQ(ScreenMode, modeFlight);
    const TAutopilotFlight r = AutopilotFly(3, 60000);
    std::printf("%5d  %-12s  %8d  %5d  %9.0f  %6d  %16d  fuel %d, P%d, hull %d, %d coolers%s%s%s\n",
                n, CampaignLevels[n].Title.Str().c_str(), r.Attempts, r.Ticks, r.Fuel, r.Earnings,
                counter.Money, counter.Fuel, counter.Propulsion, counter.Hull,
                counter.CoolingAggregates, counter.Shockcooler ? ", shockcooler" : "",
                counter.Placedetector ? ", placedetector" : "",
                counter.HeatExchanger ? ", heat exchanger" : "");
    ASSERT_TRUE(r.Completed) << "level " << n << " not won in " << r.Attempts << " attempts";
    EXPECT_EQ(FlightState, 20);
    EXPECT_LE(r.Attempts, 3);
    // What ConcludeLevel does before the next shop.
    Craft.Money += FlightEarnings;
  }
}

}  // namespace
