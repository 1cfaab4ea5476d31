// The shop between campaign levels as the tests model it: offers by level, Buy and Sell by the goods table.
#pragma once
#include <cstdint>

#include "flight/autopilot_shop.h"
#include "flight/craft.h"
#include "shell/shell.h"

namespace testsupport {

constexpr int32_t kGoodsPrice[8] = {10, 200, 450, 2500, 2000, 1000, 750, 3000};

// The counter as the shop opens for campaign level N with the craft as it landed.
inline TShopCounter OpenCounter(int n) {
  TShopCounter s{};
  s.Money = Craft.Money;
  s.Fuel = RoundEven(Craft.Fuel);
  s.CoolingAggregates = Craft.CoolingAggregates;
  s.ShockAbsorbers = Craft.ShockAbsorbers;
  s.Hull = Craft.Hull;
  s.Propulsion = Craft.Propulsion;
  s.Shockcooler = Craft.Shockcooler;
  s.Placedetector = Craft.Placedetector;
  s.HeatExchanger = Craft.HeatExchanger;
  // What is for sale grows with the level number.
  s.ShockcoolerOffered = n >= 1;
  s.PlacedetectorOffered = n >= 3;
  s.HeatExchangerOffered = n >= 9;
  s.MaxHull = n >= 8 ? 2 : n >= 5 ? 1 : 0;
  s.MaxPropulsion = n >= 10 ? 2 : n >= 6 ? 1 : 0;
  return s;
}

// One press of Buy or Sell: a purchase needs its offer or limit first, then the money; a sale
// needs the good (and more than 10 kg of fuel) and refunds the full price.
inline void ModelPress(TShopCounter& s, int good, bool buy) {
  if (good < goodFuel || good > goodHeatExchanger) return;
  bool can = false;
  switch (good) {
    case goodFuel: can = buy || s.Fuel >= 11; break;
    case goodCoolingAggregate: can = buy || s.CoolingAggregates >= 1; break;
    case goodShockAbsorber: can = buy || s.ShockAbsorbers >= 1; break;
    case goodPropulsion: can = buy ? s.Propulsion < s.MaxPropulsion : s.Propulsion >= 1; break;
    case goodHull: can = buy ? s.Hull < s.MaxHull : s.Hull >= 1; break;
    case goodShockcooler: can = buy ? s.ShockcoolerOffered && !s.Shockcooler : s.Shockcooler; break;
    case goodPlacedetector:
      can = buy ? s.PlacedetectorOffered && !s.Placedetector : s.Placedetector;
      break;
    case goodHeatExchanger:
      can = buy ? s.HeatExchangerOffered && !s.HeatExchanger : s.HeatExchanger;
      break;
    default: break;
  }
  const int32_t price = kGoodsPrice[good];
  if (!can || (buy && s.Money - price < 0)) return;
  s.Money += buy ? -price : price;
  const int step = buy ? 1 : -1;
  switch (good) {
    case goodFuel: s.Fuel += 10 * step; break;
    case goodCoolingAggregate: s.CoolingAggregates += step; break;
    case goodShockAbsorber: s.ShockAbsorbers += step; break;
    case goodPropulsion: s.Propulsion = static_cast<uint8_t>(s.Propulsion + step); break;
    case goodHull: s.Hull = static_cast<uint8_t>(s.Hull + step); break;
    case goodShockcooler: s.Shockcooler = buy; break;
    case goodPlacedetector: s.Placedetector = buy; break;
    case goodHeatExchanger: s.HeatExchanger = buy; break;
    default: break;
  }
}

// Leaving the shop: its values go into the craft.
inline void ApplyPurchases(const TShopCounter& s) {
  Craft.Money = s.Money;
  Craft.Fuel = static_cast<float>(s.Fuel);
  Craft.CoolingAggregates = s.CoolingAggregates;
  Craft.ShockAbsorbers = s.ShockAbsorbers;
  Craft.Hull = s.Hull;
  Craft.Propulsion = s.Propulsion;
  Craft.Shockcooler = s.Shockcooler;
  Craft.Placedetector = s.Placedetector;
  Craft.HeatExchanger = s.HeatExchanger;
  Craft.Mass = CraftMass(Craft);
}

// The craft of a new game: 1000 kg of fuel, two cooling aggregates, one shock absorber, steel
// hull, basic engine, 1000 $.
inline void NewGameCraft() {
  Craft.Fuel = 1000.0f;
  Craft.CoolingAggregates = 2;
  Craft.Money = 1000;
  Craft.ShockAbsorbers = 1;
  Craft.Hull = 0;
  Craft.Propulsion = 0;
  Craft.Shockcooler = 0;
  Craft.Placedetector = 0;
  Craft.HeatExchanger = 0;
}

}  // namespace testsupport
