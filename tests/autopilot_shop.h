// The autopilot's shopping: one fixed policy a player could follow between campaign levels.
#pragma once
#include <cstdint>

#include "level/level.h"

// The shop as the policy sees it: the outfit, the money and what is for sale.
struct TShopCounter {
  int32_t Money;
  int32_t Fuel;  // kg
  int32_t CoolingAggregates;
  int32_t ShockAbsorbers;
  uint8_t Hull;        // 0 Steel, 1 Carbon, 2 Titanium-Hafnium
  uint8_t Propulsion;  // 0..2
  bool Shockcooler, Placedetector, HeatExchanger;
  bool ShockcoolerOffered, PlacedetectorOffered, HeatExchangerOffered;
  uint8_t MaxPropulsion, MaxHull;
};

// One press of Buy (Buy true) or Sell on a row of the goods table (kGoods): the shop applies
// its own rules (price, offer, limits) and shows the result in Counter.
using ShopPress = void (*)(TShopCounter& counter, int good, bool buy);

// Shops for the level about to be flown, Next (its gravity, heat and length, as a player who
// has flown it knows them), pressing Buy and Sell through Press:
// sells what that world does not need, then buys, while money lasts and a fuel reserve stays,
// the propulsion upgrade, the shockcooler, hull upgrades, the cooling the world needs, the heat
// exchanger and the placedetector, and last fuel up to an amount for the level that still
// leaves the craft light enough to climb.
void AutopilotShop(TShopCounter& counter, const TLevel& next, ShopPress press);

// The outfit's weight in tonnes with Fuel kg on board (the shop's weight).
float OutfitMass(const TShopCounter& counter, int32_t fuel);
// The fuel the policy takes on for Next with this outfit.
int32_t FuelTarget(const TShopCounter& counter, const TLevel& next);
