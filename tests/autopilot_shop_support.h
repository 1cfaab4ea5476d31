// The autopilot's shop policy at the game's own shop: the counter as the policy sees it, and the shop's Buy and Sell.
#pragma once

#include "campaign/shop.h"
#include "flight/autopilot_shop.h"

namespace testsupport {

// What the shop shows now.
inline TShopCounter CounterOf(const TTradeMenu& t) {
  TShopCounter c{};
  c.Money = t.Money;
  c.Fuel = t.Fuel;
  c.CoolingAggregates = t.CoolingAggregates;
  c.ShockAbsorbers = t.ShockAbsorbers;
  c.Hull = t.Hull;
  c.Propulsion = t.Propulsion;
  c.Shockcooler = t.Shockcooler;
  c.Placedetector = t.Placedetector;
  c.HeatExchanger = t.HeatExchanger;
  c.ShockcoolerOffered = t.ShockcoolerOffered;
  c.PlacedetectorOffered = t.PlacedetectorOffered;
  c.HeatExchangerOffered = t.HeatExchangerOffered;
  c.MaxPropulsion = t.MaxPropulsion;
  c.MaxHull = t.MaxHull;
  return c;
}

// One press of Buy or Sell on a row of the shop (the policy's rows are the shop's goods).
inline void PressShop(TShopCounter& counter, int good, bool buy) {
  if (buy) {
    BuyGoods(good);
  } else {
    SellGoods(good);
  }
  counter = CounterOf(TradeMenu);
}

}  // namespace testsupport
