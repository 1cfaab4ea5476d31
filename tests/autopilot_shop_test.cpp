// The autopilot's shop policy at the game's shop: what it sells and buys, in which order, and what it leaves on board.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/program.h"
#include "autopilot_shop.h"
#include "autopilot_shop_support.h"
#include "campaign/campaign.h"
#include "campaign/shop.h"
#include "flight/craft.h"
#include "level/level.h"
#include "platform/files.h"
#include "platform/images.h"
#include "test_support.h"

using namespace testsupport;

namespace {

class AutopilotShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DataBuilt()) GTEST_SKIP() << "data files not built";
    ResetProgramState();
    SetProgramFolder(KT_DATA_DIR);
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
  }
  void TearDown() override {
    FreeAllImages();
    ResetProgramState();
  }
  // The shop of campaign level N opened on the new game's craft with this money and fuel.
  static TShopCounter OpenAt(int n, int32_t money, float fuel) {
    Craft.Fuel = fuel;
    Craft.CoolingAggregates = 2;
    Craft.Money = money;
    Craft.ShockAbsorbers = 1;
    Craft.Hull = Craft.Propulsion = 0;
    Craft.Shockcooler = Craft.Placedetector = Craft.HeatExchanger = 0;
    LevelNumber = static_cast<uint8_t>(n);
    OpenShop(false, false, true);
    return CounterOf(TradeMenu);
  }
  // A level of the given gravity, temperature and length.
  static TLevel World(float gravity, int32_t temperature, int32_t points) {
    TLevel L;
    std::memset(&L, 0, sizeof L);
    L.Gravity = gravity;
    L.Temperature = temperature;
    L.PointCount = points;
    return L;
  }
};

TEST_F(AutopilotShopTest, BuysWhatIsOfferedInItsOrderWhileMoneyAndAFuelReserveLast) {
  struct Case {
    const char* what;
    int level;
    int32_t money;
    float fuel;
    int32_t temperature;
    // Expected outfit.
    uint8_t propulsion, hull;
    bool shockcooler, placedetector, exchanger;
    int32_t coolers;
  };
  const Case cases[] = {
      // Nothing but fuel, cooling and shock absorbers is for sale on the first level.
      {"moon", 0, 1000, 1000, 240, 0, 0, false, false, false, 2},
      // Hot world: the shockcooler first, then as many coolers as the money allows.
      {"hot, rich", 1, 3500, 1000, 620, 0, 0, true, false, false, 7},
      {"hot, poor", 1, 1600, 1000, 620, 0, 0, true, false, false, 5},
      // Cold world: coolers sold down to one, which pays for the shockcooler.
      {"cold", 4, 1000, 1000, 130, 0, 0, true, false, false, 1},
      // The propulsion upgrade comes before everything else, but not at the cost of the reserve.
      {"propulsion", 6, 2600, 1000, 120, 1, 0, false, false, false, 1},
      {"no reserve left", 6, 2500, 300, 120, 0, 0, true, true, false, 1},
      // Rich enough for everything on offer.
      {"everything", 10, 30000, 1000, 60, 2, 2, true, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TShopCounter s = OpenAt(c.level, c.money, c.fuel);
    AutopilotShop(s, World(0.004f, c.temperature, 100), PressShop);
    const TTradeMenu& t = TradeMenu;
    EXPECT_EQ(t.Propulsion, c.propulsion);
    EXPECT_EQ(t.Hull, c.hull);
    EXPECT_EQ(t.Shockcooler, c.shockcooler);
    EXPECT_EQ(t.Placedetector, c.placedetector);
    EXPECT_EQ(t.HeatExchanger, c.exchanger);
    EXPECT_EQ(t.CoolingAggregates, c.coolers);
    EXPECT_EQ(t.ShockAbsorbers, 1);  // kept
    EXPECT_GE(t.Money, 0);
  }
}

TEST_F(AutopilotShopTest, FuelMeetsTheTargetThatStillLetsTheCraftClimb) {
  struct Case {
    float gravity;
    int32_t points;
    int level;  // whose offers decide the engine
  };
  for (const Case& c : {Case{0.004f, 110, 0}, Case{0.004f, 318, 0}, Case{0.0115f, 80, 3},
                        Case{0.022f, 120, 7}, Case{0.0135f, 220, 11}, Case{-0.0045f, 318, 13}}) {
    SCOPED_TRACE(c.gravity);
    TShopCounter s = OpenAt(c.level, 100000, 1000);
    const TLevel next = World(c.gravity, 100, c.points);
    AutopilotShop(s, next, PressShop);
    const int32_t target = FuelTarget(s, next);
    EXPECT_EQ(TradeMenu.Fuel, target);
    EXPECT_LE(target, 600 + 5 * c.points);
    // Full, the craft still climbs on 85 percent of its thrust: what the shop weighs.
    const float thrust = 0.007f * static_cast<float>(2 * TradeMenu.Propulsion + 2);
    EXPECT_NEAR(OutfitMass(s, s.Fuel), ShopWeight(), 1e-4f);
    EXPECT_LE(c.gravity / 4.0f * ShopWeight(), 0.85f * thrust + 1e-6f);
  }
}

TEST_F(AutopilotShopTest, SellsFuelAboveTheTargetAndStopsWhenTheShopRefuses) {
  TShopCounter s = OpenAt(0, 1000, 5000.0f);
  const TLevel next = World(0.004f, 240, 100);
  AutopilotShop(s, next, PressShop);
  EXPECT_EQ(TradeMenu.Fuel, FuelTarget(s, next));
  EXPECT_EQ(TradeMenu.Money, 1000 + (5000 - TradeMenu.Fuel));

  // A shop that takes no press: the policy gives up instead of pressing forever.
  TShopCounter frozen = OpenAt(10, 100000, 1000.0f);
  AutopilotShop(frozen, next, [](TShopCounter&, int, bool) {});
  EXPECT_EQ(frozen.Money, 100000);
  EXPECT_EQ(frozen.Fuel, 1000);
}

}  // namespace
