// The autopilot's shop policy at the game's own shop: the counter as the policy sees it, and the shop's Buy and Sell.
#pragma once

#include "autopilot_shop.h"
#include "campaign/shop.h"
#include "flight/outfit.h"

namespace testsupport {

// What the shop shows now.
inline TShopCounter CounterOf(const TTradeMenu& t) {
  TShopCounter c{};
  CopyOutfit(c, t);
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
