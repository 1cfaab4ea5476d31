// The craft's outfit: the table of the shop's goods, the outfit's weight, and copying an outfit.
#pragma once
#include <cstdint>

#include "shell/numbers.h"

// The goods, one per row of the shop (TTradeMenu.Selected).
enum : uint8_t {
  goodsFuel = 0,
  goodsCoolingAggregates = 1,
  goodsShockAbsorbers = 2,
  goodsPropulsion = 3,
  goodsHull = 4,
  goodsShockcooler = 5,
  goodsPlacedetector = 6,
  goodsHeatExchanger = 7,
};
constexpr int kGoodsCount = 8;

// How a row is held: any amount of stock; upgrade steps, up to as many as the level offers; or
// one piece of extra equipment, while the level offers it.
enum TGoodsKind : uint8_t { goodsStock, goodsSteps, goodsExtra };

// Upgrade steps above the first propulsion and the steel hull.
constexpr int kUpgradeSteps = 2;

struct TGoods {
  const char* Label;
  const char* PriceLabel;
  TGoodsKind Kind;
  int32_t Price;  // $ for one Unit
  int32_t Unit;   // what one press buys or sells (fuel: 10 kg)
  int32_t Kept;   // a sale needs more than this on board (fuel: the tank is never emptied)
  double Weight;  // tonnes for each one held (fuel: a kg); the hull weighs by its type instead
  // The campaign levels from which the first and the second upgrade step, or the extra, are for
  // sale (an extra has only the first); stock is always for sale.
  uint8_t OfferedFrom[kUpgradeSteps];
};

// Fuel is sold in steps of 10 kg for 10 $, although its label gives the price per kg.
inline constexpr TGoods kGoods[kGoodsCount] = {
    {"fuel", "1$", goodsStock, 10, 10, 10, 0.001, {0, 0}},
    {"cooling aggregates", "200$", goodsStock, 200, 1, 0, 0.04, {0, 0}},
    {"shock absorbers", "450$", goodsStock, 450, 1, 0, 0.06, {0, 0}},
    {"Propulsion Upgrade", "2500$", goodsSteps, 2500, 1, 0, 0.2, {6, 10}},
    {"Hull Upgrade", "2000$", goodsSteps, 2000, 1, 0, 0.0, {5, 8}},
    {"Shockcooler", "1000$", goodsExtra, 1000, 1, 0, 0.2, {1, 0}},
    {"Placedetector", "750$", goodsExtra, 750, 1, 0, 0.1, {3, 0}},
    {"Heat Exchanger", "3000$", goodsExtra, 3000, 1, 0, 0.3, {9, 0}},
};

// Tonnes of each hull type: Steel, Carbon, Titanium-Hafnium.
inline constexpr double kHullWeight[kUpgradeSteps + 1] = {2.4, 1.8, 1.0};

// An outfit is any record with the craft's nine outfit fields by their names (the craft block,
// the shop, the autopilot's view of the shop); fuel is whole kg in the shop, a real in the craft.
namespace outfit_impl {
inline void SetFuel(int32_t& to, float from) { to = RoundEven(from); }
inline void SetFuel(int32_t& to, int32_t from) { to = from; }
inline void SetFuel(float& to, int32_t from) { to = static_cast<float>(from); }
inline void SetFuel(float& to, float from) { to = from; }
}  // namespace outfit_impl

// The money and the outfit of FROM into TO.
template <class To, class From>
void CopyOutfit(To& to, const From& from) {
  to.Money = from.Money;
  outfit_impl::SetFuel(to.Fuel, from.Fuel);
  to.CoolingAggregates = from.CoolingAggregates;
  to.ShockAbsorbers = from.ShockAbsorbers;
  to.Hull = from.Hull;
  to.Propulsion = from.Propulsion;
  to.Shockcooler = from.Shockcooler;
  to.Placedetector = from.Placedetector;
  to.HeatExchanger = from.HeatExchanger;
}

// The outfit's weight in tonnes, summed in REAL (the shop weighs in double, the flight in float)
// and always in this order, so that each keeps its figures.
template <class Real, class Outfit>
Real OutfitWeight(const Outfit& o) {
  auto weight = [](int goods) { return static_cast<Real>(kGoods[goods].Weight); };
  // A hull number from a damaged save game weighs nothing.
  const Real hull = o.Hull <= kUpgradeSteps ? static_cast<Real>(kHullWeight[o.Hull]) : Real{0};
  Real w = weight(goodsCoolingAggregates) * static_cast<Real>(o.CoolingAggregates) + hull +
           weight(goodsShockAbsorbers) * static_cast<Real>(o.ShockAbsorbers) +
           weight(goodsFuel) * static_cast<Real>(o.Fuel);
  w += weight(goodsPropulsion) * static_cast<Real>(o.Propulsion);
  if (o.Shockcooler) w += weight(goodsShockcooler);
  if (o.Placedetector) w += weight(goodsPlacedetector);
  if (o.HeatExchanger) w += weight(goodsHeatExchanger);
  return w;
}
