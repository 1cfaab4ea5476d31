// The autopilot's shop policy: what it sells and buys, in which order, and what it leaves on board.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "flight/autopilot_shop.h"
#include "flight/craft.h"
#include "level/level.h"
#include "shell/registry.h"
#include "shop_model.h"

using namespace testsupport;

namespace {

class AutopilotShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    NewGameCraft();
  }
  void TearDown() override { ResetProgramState(); }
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
    int32_t money, fuel;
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
    SetUp();
    Craft.Money = c.money;
    Craft.Fuel = static_cast<float>(c.fuel);
    TShopCounter s = OpenCounter(c.level);
    const TLevel next = World(0.004f, c.temperature, 100);
    AutopilotShop(s, next, ModelPress);
    EXPECT_EQ(s.Propulsion, c.propulsion);
    EXPECT_EQ(s.Hull, c.hull);
    EXPECT_EQ(s.Shockcooler, c.shockcooler);
    EXPECT_EQ(s.Placedetector, c.placedetector);
    EXPECT_EQ(s.HeatExchanger, c.exchanger);
    EXPECT_EQ(s.CoolingAggregates, c.coolers);
    EXPECT_GE(s.Money, 0);
    EXPECT_EQ(s.ShockAbsorbers, 1);  // kept
  }
}

TEST_F(AutopilotShopTest, FuelMeetsTheTargetThatStillLetsTheCraftClimb) {
  struct Case {
    float gravity;
    int32_t points;
    uint8_t propulsion;
  };
  for (const Case& c : {Case{0.004f, 110, 0}, Case{0.004f, 318, 0}, Case{0.0115f, 80, 0},
                        Case{0.022f, 120, 1}, Case{0.0135f, 220, 2}, Case{-0.0045f, 318, 2}}) {
    SCOPED_TRACE(c.gravity);
    SetUp();
    Craft.Money = 100000;
    Craft.Propulsion = c.propulsion;
    TShopCounter s = OpenCounter(10);
    s.MaxPropulsion = c.propulsion;  // keep the engine as it is
    const TLevel next = World(c.gravity, 100, c.points);
    AutopilotShop(s, next, ModelPress);
    const int32_t target = FuelTarget(s, next);
    EXPECT_EQ(s.Fuel, target);
    EXPECT_LE(target, 600 + 5 * c.points);
    // Full, the craft still climbs on 85 percent of its thrust.
    const float thrust = 0.007f * static_cast<float>(2 * s.Propulsion + 2);
    EXPECT_LE(c.gravity / 4.0f * OutfitMass(s, s.Fuel), 0.85f * thrust + 1e-6f);
  }
}

TEST_F(AutopilotShopTest, SellsFuelAboveTheTargetAndStopsWhenTheShopRefuses) {
  Craft.Fuel = 5000.0f;
  TShopCounter s = OpenCounter(0);
  const TLevel next = World(0.004f, 240, 100);
  AutopilotShop(s, next, ModelPress);
  EXPECT_EQ(s.Fuel, FuelTarget(s, next));
  EXPECT_EQ(s.Money, 1000 + (5000 - s.Fuel));

  // A shop that takes no press: the policy gives up instead of pressing forever.
  TShopCounter frozen = OpenCounter(10);
  frozen.Money = 100000;
  const int32_t fuel = frozen.Fuel;
  AutopilotShop(frozen, next, [](TShopCounter&, int, bool) {});
  EXPECT_EQ(frozen.Money, 100000);
  EXPECT_EQ(frozen.Fuel, fuel);
}

}  // namespace
