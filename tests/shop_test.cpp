// Tests of the shop: goods, offers by level, key and mouse repeats, tabs, transitions and the campaign loop around it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/program.h"
#include "campaign/briefings.h"
#include "campaign/campaign.h"
#include "campaign/conclude.h"
#include "campaign/pause.h"
#include "campaign/shop.h"
#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/start.h"
#include "flight/values.h"
#include "level/level.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "test_support.h"

namespace {

// These counters are raised by the save and map callbacks that SetUp installs, and they are reset
// before each test.
int g_saveRequests, g_mapRequests;

class Shop : public ::testing::Test {
 protected:
  // A fixed seed, the built data folder and its image archive make briefings, pictures and random
  // choices the same on every run. SetShopRequests replaces the save and map actions with counters
  // the tests can read.
  void SetUp() override {
    ASSERT_TRUE(testsupport::DataBuilt());
    ResetProgramState();
    RandomSeed(9);
    SetProgramFolder(KT_DATA_DIR);
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    InitBriefings();
    g_saveRequests = g_mapRequests = 0;
    SetShopRequests([] { ++g_saveRequests; }, [] { ++g_mapRequests; });
  }
  // Releasing every key here keeps a key a test left down from leaking into the next test.
  void TearDown() override { InputReset(); }

  // A new campaign, its opening run through to the interactive shop.
  static void OpenCampaignShop() {
    NewGame(false);
    // The opening transition hands over to the interactive shop on its 65th tick, as
    // OpeningSlidesEveryPartIntoPlace shows.
    Ticks(65);
    ASSERT_EQ(ScreenMode, modeShop);
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) DispatchProcess();
  }
  // Ticks at which holding a key (or the button on Buy) acts, over N ticks.
  static std::vector<int> ActingTicks(int n, int32_t& counter) {
    // The caller presses and holds the key or button before calling. A tick is recorded whenever
    // the referenced TradeMenu counter changes during that ShopTick.
    std::vector<int> at;
    for (int tick = 0; tick < n; ++tick) {
      const int32_t before = counter;
      ShopTick();
      if (counter != before) at.push_back(tick);
    }
    return at;
  }
};

}  // namespace

TEST_F(Shop, NewCampaignOpensOnLevelZeroWithTheNewCraft) {
  OpenCampaignShop();
  const TTradeMenu& t = TradeMenu;
  EXPECT_EQ(LevelNumber, 0);
  EXPECT_EQ(t.Fuel, 1000);
  EXPECT_EQ(t.CoolingAggregates, 2);
  EXPECT_EQ(t.ShockAbsorbers, 1);
  EXPECT_EQ(t.Propulsion, 0);
  EXPECT_EQ(t.Hull, 0);
  EXPECT_EQ(t.Money, 1000);
  EXPECT_EQ(RoundEven(t.Weight * 1000.0), 3540);
  EXPECT_FALSE(t.InfoTab);
  EXPECT_FALSE(t.CustomGame);
  EXPECT_NE(t.LevelPicture, 0u);
  // The first briefing line and the first tip are compared exactly as stored in the data files.
  EXPECT_EQ(Briefings.Lines[0][0], "The moon is the Earth's only");
  EXPECT_EQ(Tips[0][0], "dont't save your");
}

TEST_F(Shop, OpeningSlidesEveryPartIntoPlace) {
  NewGame(false);
  // The opening reaches frame 8 after 56 ticks and frame 9 on tick 57. It stays in modeShopOpening
  // through tick 64 and switches to modeShop on the 65th.
  Ticks(56);
  EXPECT_EQ(TradeMenu.ScreenFrame, 8);
  Ticks(1);
  EXPECT_EQ(TradeMenu.ScreenFrame, 9);  // at tick 57
  Ticks(7);
  EXPECT_EQ(ScreenMode, modeShopOpening);
  Ticks(1);  // the 65th
  EXPECT_EQ(ScreenMode, modeShop);
  const TTradeMenu& t = TradeMenu;
  const TPoint drop[4] = {{15, 0}, {135, 0}, {330, 352}, {0, 232}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(t.DropPos[k].X, drop[k].X) << k;
    EXPECT_EQ(t.DropPos[k].Y, drop[k].Y) << k;
  }
  EXPECT_EQ(t.SlidePos[0].X, -15);
  EXPECT_EQ(t.SlidePos[3].X, 256);
  EXPECT_EQ(t.SlidePos[4].X, 256);
  EXPECT_EQ(t.ScreenX, 255.0f);
  EXPECT_EQ(t.ScreenY, -4.0f);
}

TEST_F(Shop, BuyingNeedsTheWholePriceAndSellingRefundsIt) {
  OpenCampaignShop();
  TTradeMenu& t = TradeMenu;
  // Shock absorbers cost 450: 450 $ buys one and leaves exactly 0, while 449 $ is refused. The
  // sale refunds the full 450, giving 899.
  t.Money = 450;
  BuyGoods(goodsShockAbsorbers);
  EXPECT_EQ(t.Money, 0);
  EXPECT_EQ(t.ShockAbsorbers, 2);
  t.Money = 449;
  BuyGoods(goodsShockAbsorbers);
  EXPECT_EQ(t.Money, 449);
  EXPECT_EQ(t.ShockAbsorbers, 2);
  SellGoods(goodsShockAbsorbers);
  EXPECT_EQ(t.Money, 899);
  // Fuel: 10 kg for 10 $, and the last 10 kg stay.
  t.Fuel = 15;
  SellGoods(goodsFuel);
  EXPECT_EQ(t.Fuel, 5);
  EXPECT_EQ(t.Money, 909);
  t.Fuel = 10;
  SellGoods(goodsFuel);
  EXPECT_EQ(t.Fuel, 10);
  EXPECT_EQ(t.Money, 909);
}

TEST_F(Shop, OffersGrowWithTheLevel) {
  struct Case {
    uint8_t level;
    uint8_t maxPropulsion, maxHull;
    bool shockcooler, placedetector, heatExchanger;
  };
  // The thresholds are: Shockcooler from level 1, Placedetector from 3, hull limit 1 from 5 and 2
  // from 8, propulsion limit 1 from 6, Heat Exchanger from 9, and propulsion limit 2 from 10.
  const Case cases[] = {
      {0, 0, 0, false, false, false}, {1, 0, 0, true, false, false}, {3, 0, 0, true, true, false},
      {5, 0, 1, true, true, false},   {6, 1, 1, true, true, false},  {8, 1, 2, true, true, false},
      {9, 1, 2, true, true, true},    {10, 2, 2, true, true, true},  {13, 2, 2, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.level));
    LevelNumber = c.level;
    OpenShop(false, c.level == 0, true);
    const TTradeMenu& t = TradeMenu;
    EXPECT_EQ(t.MaxPropulsion, c.maxPropulsion);
    EXPECT_EQ(t.MaxHull, c.maxHull);
    EXPECT_EQ(t.ShockcoolerOffered, c.shockcooler);
    EXPECT_EQ(t.PlacedetectorOffered, c.placedetector);
    EXPECT_EQ(t.HeatExchangerOffered, c.heatExchanger);
  }
  // A custom game offers everything.
  LevelNumber = 0;
  OpenShop(true, false, true);
  EXPECT_EQ(TradeMenu.MaxPropulsion, 2);
  EXPECT_EQ(TradeMenu.MaxHull, 2);
  EXPECT_TRUE(TradeMenu.ShockcoolerOffered && TradeMenu.PlacedetectorOffered &&
              TradeMenu.HeatExchangerOffered);
}

// The shop takes the craft's outfit on opening and gives it back on leaving, field by field, and
// weighs it (in doubles) as the flight does (in floats), a damaged save game's hull included.
TEST_F(Shop, TheOutfitGoesFromTheCraftToTheShopAndBackWhole) {
  // Hull 7 stands for a damaged save game. It must pass through both ways unchanged and
  // contributes no hull weight to the expected mass.
  for (uint8_t hull : {0, 1, 2, 7}) {
    Craft = TCraftState{};
    Craft.Money = 4321;
    Craft.Fuel = 1234.5f;  // the shop counts whole kg, halves to even
    Craft.CoolingAggregates = 3;
    Craft.ShockAbsorbers = 5;
    Craft.Hull = hull;
    Craft.Propulsion = 2;
    Craft.Shockcooler = 1;
    Craft.Placedetector = 0;
    Craft.HeatExchanger = 1;
    LevelNumber = 4;
    OpenShop(false, false, true);
    const TTradeMenu& t = TradeMenu;
    EXPECT_EQ(t.Money, 4321);
    EXPECT_EQ(t.Fuel, 1234);
    EXPECT_EQ(t.CoolingAggregates, 3);
    EXPECT_EQ(t.ShockAbsorbers, 5);
    EXPECT_EQ(t.Hull, hull);
    EXPECT_EQ(t.Propulsion, 2);
    EXPECT_TRUE(t.Shockcooler && !t.Placedetector && t.HeatExchanger);

    Craft = TCraftState{};
    // The craft is cleared first, so every value checked below must have come from the shop.
    ApplyPurchases();
    EXPECT_EQ(Craft.Money, 4321);
    EXPECT_EQ(Craft.Fuel, 1234.0f);
    EXPECT_EQ(Craft.CoolingAggregates, 3);
    EXPECT_EQ(Craft.ShockAbsorbers, 5);
    EXPECT_EQ(Craft.Hull, hull);
    EXPECT_EQ(Craft.Propulsion, 2);
    EXPECT_EQ(Craft.Shockcooler, 1);
    EXPECT_EQ(Craft.Placedetector, 0);
    EXPECT_EQ(Craft.HeatExchanger, 1);
    EXPECT_EQ(Craft.Mass, ShopWeight());
    const float hullWeight = hull == 0 ? 2.4f : hull == 1 ? 1.8f : hull == 2 ? 1.0f : 0.0f;
    // The 1234 kg of fuel counts as 1.234, so this mass is measured in units of 1000 kg.
    EXPECT_NEAR(CraftMass(Craft), 0.12f + hullWeight + 0.3f + 1.234f + 0.4f + 0.2f + 0.3f, 1e-5f)
        << "hull " << int{hull};
    EXPECT_NEAR(CraftMass(Craft), ShopWeight(), 1e-5f) << "hull " << int{hull};
  }
}

TEST_F(Shop, WhatIsNotOfferedCannotBeBoughtButOwnedThingsCanBeSold) {
  OpenCampaignShop();  // level 0: no upgrade, no extra
  TTradeMenu& t = TradeMenu;
  t.Money = 100000;
  // At level 0 nothing in this list is offered, so every purchase is refused even with 100000 $ to
  // spend.
  for (int goods : {goodsPropulsion, goodsHull, goodsShockcooler, goodsPlacedetector,
                    goodsHeatExchanger})
    BuyGoods(goods);
  EXPECT_EQ(t.Money, 100000);
  t.Placedetector = true;
  // Owned things can be sold without an offer: the Placedetector refunds 750.
  SellGoods(goodsPlacedetector);
  EXPECT_FALSE(t.Placedetector);
  EXPECT_EQ(t.Money, 100750);
  // An extra already owned is not sold twice to the player.
  t.ShockcoolerOffered = true;
  // The first Shockcooler costs 1000. The second purchase is refused because one is already owned.
  BuyGoods(goodsShockcooler);
  EXPECT_EQ(t.Money, 99750);
  BuyGoods(goodsShockcooler);
  EXPECT_EQ(t.Money, 99750);
  // The propulsion upgrade weighs 200 kg at once, and its sale refunds it.
  t.MaxPropulsion = 1;
  const int before = RoundEven(ShopWeight() * 1000.0);
  BuyGoods(goodsPropulsion);
  EXPECT_EQ(RoundEven(ShopWeight() * 1000.0), before + 200);
  SellGoods(goodsPropulsion);
  EXPECT_EQ(t.Money, 99750);
}

TEST_F(Shop, MoneyAndCountsKeep32BitArithmetic) {
  OpenCampaignShop();
  TTradeMenu& t = TradeMenu;
  t.Money = INT32_MAX;
  t.CoolingAggregates = 5;
  // Cooling aggregates sell for 200, so INT32_MAX + 200 wraps to INT32_MIN + 199.
  SellGoods(goodsCoolingAggregates);  // wraps, as 32-bit money always did
  EXPECT_EQ(t.Money, INT32_MIN + 199);
  t.Money = 100000;
  t.Fuel = INT32_MAX - 5;
  // Buying fuel adds 10 kg, so INT32_MAX - 5 + 10 wraps to INT32_MIN + 4.
  BuyGoods(goodsFuel);
  EXPECT_EQ(t.Fuel, INT32_MIN + 4);
}

TEST_F(Shop, UpAndDownWrapAndHeldKeysRepeatAtTheShopsRates) {
  OpenCampaignShop();
  TTradeMenu& t = TradeMenu;
  // Up from the first row wraps to the last row, and Down from the last row wraps back to fuel.
  InputKeyEvent(keyUp, true);
  ShopTick();
  InputKeyEvent(keyUp, false);
  ShopTick();
  EXPECT_EQ(t.Selected, goodsHeatExchanger);
  InputKeyEvent(keyDown, true);
  ShopTick();
  InputKeyEvent(keyDown, false);
  ShopTick();
  EXPECT_EQ(t.Selected, goodsFuel);

  // A held Down: once, then after 30 ticks every 8.
  InputKeyEvent(keyDown, true);
  int steps = 0;
  for (int tick = 0; tick < 50; ++tick) {
    const int was = t.Selected;
    ShopTick();
    steps += t.Selected != was;
  }
  // Out of 50 ticks, the held key acts at tick 0 and then after the 30-tick delay every 8 ticks,
  // which is 4 steps.
  EXPECT_EQ(steps, 4);  // ticks 0, 30, 38, 46
  InputKeyEvent(keyDown, false);
  ShopTick();
  t.Selected = goodsFuel;

  // Enter buys once, and held, after 30 ticks: on fuel every 6 ticks, on other rows every 16.
  t.Money = 100000;
  InputKeyEvent(keyEnter, true);
  // Fuel repeats every 6 ticks after the delay. Cooling aggregates repeat every 16 ticks, giving
  // 0, 30, 46 and 62 within 70 ticks.
  EXPECT_EQ(ActingTicks(50, t.Fuel), (std::vector<int>{0, 30, 36, 42, 48}));
  InputKeyEvent(keyEnter, false);
  ShopTick();
  t.Selected = goodsCoolingAggregates;
  InputKeyEvent(keyEnter, true);
  EXPECT_EQ(ActingTicks(70, t.CoolingAggregates), (std::vector<int>{0, 30, 46, 62}));
  InputKeyEvent(keyEnter, false);
  ShopTick();

  // The button held on Buy: at once, after 21 ticks, then every 6.
  t.Selected = goodsFuel;
  // One tick with the pointer over Buy comes before the press, so the shop sees the pointer there
  // before the button goes down. The repeat then follows the shared click rhythm of 0, 21, then
  // every 6 ticks.
  InputPointerAt(340, 185);
  ShopTick();
  InputMouseButton(0, true);
  EXPECT_EQ(ActingTicks(40, t.Fuel), (std::vector<int>{0, 21, 27, 33, 39}));
  InputMouseButton(0, false);
}

TEST_F(Shop, InfoTabShowsTheWorldAndKeysSwitchTabs) {
  OpenCampaignShop();
  InputKeyEvent(23, true);  // I
  ShopTick();
  InputKeyEvent(23, false);
  EXPECT_TRUE(TradeMenu.InfoTab);
  InputKeyEvent(24, true);  // O
  ShopTick();
  InputKeyEvent(24, false);
  EXPECT_FALSE(TradeMenu.InfoTab);
  // The texts of two worlds: Ganymed's seven lines, Uranus' single tip line.
  ASSERT_EQ(Briefings.Lines[6].size(), 7u);
  EXPECT_EQ(Briefings.Lines[6][5], "biggest moon in the solar");
  EXPECT_EQ(Briefings.Lines[6][6], "system.");
  ASSERT_EQ(Tips[10].size(), 1u);
  EXPECT_EQ(Tips[10][0], "wind, wind, wind");
  EXPECT_EQ(Briefings.Lines[1][4], "the day it's very hot (467\xB0" "C)");
}

TEST_F(Shop, CustomGameHasNoInfoNoSaveAndStartsWithTheMapChoice) {
  NewGame(true);
  Ticks(65);
  ASSERT_EQ(ScreenMode, modeShop);
  InputKeyEvent(23, true);  // I
  InputKeyEvent(keyF2, true);
  Ticks(3);
  InputKeyEvent(23, false);
  InputKeyEvent(keyF2, false);
  EXPECT_FALSE(TradeMenu.InfoTab);
  EXPECT_EQ(g_saveRequests, 0);
  InputPointerAt(TradeMenu.DropPos[1].X + 10, TradeMenu.DropPos[1].Y + 10);
  InputMouseButton(0, true);
  Ticks(1);
  InputMouseButton(0, false);
  EXPECT_FALSE(TradeMenu.InfoTab);
  InputKeyEvent(31, true);  // S
  Ticks(1);
  InputKeyEvent(31, false);
  EXPECT_EQ(ScreenMode, modeShopClosing);
  // Closing a custom game's shop takes 65 ticks and ends with one map request rather than a
  // flight.
  Ticks(65);
  EXPECT_EQ(g_mapRequests, 1);
}

TEST_F(Shop, F2AppliesThePurchasesAndAsksToSave) {
  OpenCampaignShop();
  // F2 copies the purchases into the craft at once: one cooling aggregate at 200 $ leaves 800 $
  // and 3 aggregates. It also requests one save.
  BuyGoods(goodsCoolingAggregates);
  InputKeyEvent(keyF2, true);
  Ticks(1);
  InputKeyEvent(keyF2, false);
  EXPECT_EQ(g_saveRequests, 1);
  EXPECT_EQ(Craft.CoolingAggregates, 3);
  EXPECT_EQ(Craft.Money, 800);
}

TEST_F(Shop, EscapeDoesNothingDuringTheTransitions) {
  NewGame(false);
  InputKeyEvent(keyEscape, true);
  // Escape held through the whole opening is ignored; the shop is entered on the 65th tick as
  // usual. During the closing, 10 ticks of Escape also change nothing.
  Ticks(64);
  EXPECT_EQ(ScreenMode, modeShopOpening);
  InputKeyEvent(keyEscape, false);
  Ticks(1);
  ASSERT_EQ(ScreenMode, modeShop);
  InputKeyEvent(31, true);  // S: closing
  Ticks(1);
  InputKeyEvent(31, false);
  InputKeyEvent(keyEscape, true);
  Ticks(10);
  EXPECT_EQ(ScreenMode, modeShopClosing);
  InputKeyEvent(keyEscape, false);
}

TEST_F(Shop, EscapeLeavesForTheMainMenuAndFreesTheImages) {
  OpenCampaignShop();
  // The shop's counter goes on from its opening, so Escape is armed at once.
  InputKeyEvent(keyEscape, true);
  Ticks(1);
  InputKeyEvent(keyEscape, false);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  // Leaving by Escape releases the panel image and the level picture, so both handles read 0.
  EXPECT_EQ(TradeMenu.PanelImage, 0u);
  EXPECT_EQ(TradeMenu.LevelPicture, 0u);
}

TEST_F(Shop, FuelOnEntryIsRoundedHalfToEven) {
  // Halves round to even: 1000.5 becomes 1000, while 1001.5 becomes 1002.
  for (const auto& [fuel, expected] : {std::pair{1000.5f, 1000}, std::pair{1001.5f, 1002}}) {
    Craft.Fuel = fuel;
    OpenShop(false, false, true);
    EXPECT_EQ(TradeMenu.Fuel, expected) << fuel;
  }
}

TEST_F(Shop, ClosingStartsTheLevelWithTheShopsEquipment) {
  // DefaultLevel is installed as level 0 so that the flight started at the end of the closing has
  // ground to use.
  CampaignLevels[0] = DefaultLevel;
  OpenCampaignShop();
  BuyGoods(goodsFuel);
  InputKeyEvent(31, true);  // S
  Ticks(1);
  InputKeyEvent(31, false);
  // After the S press tick and 64 more ticks the shop is still closing. The 65th tick starts the
  // flight with 1010 kg of fuel and 990 $.
  Ticks(64);
  EXPECT_EQ(ScreenMode, modeShopClosing);
  Ticks(1);
  EXPECT_EQ(ScreenMode, modeFlight);
  EXPECT_EQ(Craft.Fuel, 1010.0f);
  EXPECT_EQ(Craft.Money, 990);
  EXPECT_FLOAT_EQ(Craft.Mass, ShopWeight());
}

TEST_F(Shop, CompletionAddsTheEarningsOnceAndLevel13EndsTheCampaign) {
  CampaignLevels[0] = DefaultLevel;
  OpenCampaignShop();
  ApplyPurchases();
  StartCampaignLevel(0);
  FlightState = flightComplete;
  InputArmed = true;
  FlightEarnings = 1500;
  // Two keys down on the confirming tick conclude the level once.
  InputKeyEvent(keyEnter, true);
  InputKeyEvent(keySpace, true);
  FlightTick();
  EXPECT_EQ(LevelNumber, 1);
  EXPECT_EQ(Craft.Money, 2500);
  EXPECT_EQ(ScreenMode, modeShopOpening);
  EXPECT_EQ(TradeMenu.Money, 2500);
  EXPECT_TRUE(TradeMenu.ShockcoolerOffered);  // Mercury's offers

  SetScreenMode(modeFlight);
  LevelNumber = 13;
  MenuArmed = true;
  // Concluding level 13 leads to the ending screen instead of a shop, and it clears MenuArmed.
  ConcludeLevel();
  EXPECT_EQ(ScreenMode, modeEnding);
  EXPECT_FALSE(MenuArmed);
}

TEST_F(Shop, RestartReturnsToTheShopOfTheVisitAndQuitFreesItsImages) {
  CampaignLevels[0] = DefaultLevel;
  OpenCampaignShop();
  BuyGoods(goodsCoolingAggregates);  // 800 $ left in the shop
  StartCampaignLevel(0);
  // The fuel burnt in the flight must not reach the shop on Restart. The shop reopens with the
  // visit's own values: 800 $, 1000 kg of fuel and 3 aggregates.
  Craft.Fuel = 3.0f;  // burnt in the flight
  SwitchScreen(modePause);
  PauseChoice = pauseRestart;
  MenuArmed = true;
  InputKeyEvent(keyEnter, true);
  PauseTick();
  InputKeyEvent(keyEnter, false);
  EXPECT_EQ(ScreenMode, modeShopOpening);
  EXPECT_EQ(TradeMenu.Money, 800);
  EXPECT_EQ(TradeMenu.Fuel, 1000);
  EXPECT_EQ(TradeMenu.CoolingAggregates, 3);

  Ticks(65);
  StartCampaignLevel(0);
  SwitchScreen(modePause);
  PauseChoice = pauseQuit;
  MenuArmed = true;
  InputKeyEvent(keyEnter, true);
  PauseTick();
  InputKeyEvent(keyEnter, false);
  EXPECT_EQ(ScreenMode, modeMainMenu);
  EXPECT_EQ(TradeMenu.MediumImage, 0u);
  // Quit from the pause menu releases the shop's images as well, so these handles read 0.
  EXPECT_EQ(TradeMenu.ScreenImages[9], 0u);
}

TEST_F(Shop, ZeroFilledOrDamagedCampaignLevelsFlyWithoutHarm) {
  // A missing campaign file leaves fourteen zero-filled levels; a damaged one anything at all.
  TLevel damaged;
  auto* bytes = reinterpret_cast<unsigned char*>(&damaged);
  // The bytes i * 97 + 13 fill the level with arbitrary content. Then 600 ticks with Down held,
  // rendering every 4th tick, must not terminate the application.
  for (std::size_t i = 0; i < sizeof damaged; ++i) bytes[i] = static_cast<unsigned char>(i * 97 + 13);
  for (const TLevel& level : {TLevel{}, damaged}) {
    CampaignLevels[3] = level;
    NewGame(false);
    LevelNumber = 3;
    ApplyPurchases();
    StartCampaignLevel(3);
    InputKeyEvent(keyDown, true);
    for (int tick = 0; tick < 600; ++tick) {
      DispatchProcess();
      if (tick % 4 == 0) DispatchRender();
    }
    InputKeyEvent(keyDown, false);
    EXPECT_FALSE(ApplicationTerminated());
  }
}
