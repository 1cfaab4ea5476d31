// The autopilot's shopping: sells what the next world does not need, buys upgrades, then fuel.
#include "autopilot_shop.h"

#include <algorithm>

#include "flight/craft.h"
#include "flight/outfit.h"

namespace {

constexpr int32_t kFuelReserve = 600;  // kg the upgrades may not eat into

// Cooling aggregates for a world: many where it is hot, one where it is cold.
int32_t CoolersFor(const TLevel& next) {
  if (next.Temperature >= 450) return 7;
  if (next.Temperature >= 200) return 2;
  return 1;
}

// Presses Buy or Sell on Good while Wanted holds and each press still changes the money.
template <typename F>
void PressWhile(TShopCounter& s, ShopPress press, int good, bool buy, F wanted) {
  while (wanted()) {
    const int32_t before = s.Money;
    press(s, good, buy);
    if (s.Money == before) return;
  }
}

}  // namespace

float OutfitMass(const TShopCounter& s, int32_t fuel) {
  TCraftState c{};
  CopyOutfit(c, s);
  c.Fuel = static_cast<float>(fuel);
  return CraftMass(c);
}

int32_t FuelTarget(const TShopCounter& s, const TLevel& next) {
  // Longer levels take more; but the full craft must still climb at 0.85 of the engine's thrust.
  int32_t target = 600 + 5 * std::clamp(next.PointCount, 0, kMaxPoints);
  if (next.Gravity > 0.0f) {
    const float thrust = EngineThrust(s.Propulsion);
    const float heaviest = 0.85f * thrust / (next.Gravity / 4.0f);
    const float room = (heaviest - OutfitMass(s, 0)) * 1000.0f;
    target = std::min(target, static_cast<int32_t>(std::clamp(room, 0.0f, 1e6f)));
  }
  return std::max(200, target / 10 * 10);
}

void AutopilotShop(TShopCounter& s, const TLevel& next, ShopPress press) {
  const int32_t coolers = CoolersFor(next);
  PressWhile(s, press, goodsCoolingAggregates, false,
             [&] { return s.CoolingAggregates > coolers; });

  // Upgrades leave the money for a reserve of fuel.
  auto affordable = [&](int good) {
    return s.Money - kGoods[good].Price >= std::max(0, kFuelReserve - s.Fuel);
  };
  PressWhile(s, press, goodsPropulsion, true,
             [&] { return s.Propulsion < s.MaxPropulsion && affordable(goodsPropulsion); });
  PressWhile(s, press, goodsShockcooler, true, [&] {
    return s.ShockcoolerOffered && !s.Shockcooler && affordable(goodsShockcooler);
  });
  PressWhile(s, press, goodsHull, true,
             [&] { return s.Hull < s.MaxHull && affordable(goodsHull); });
  PressWhile(s, press, goodsCoolingAggregates, true,
             [&] { return s.CoolingAggregates < coolers && affordable(goodsCoolingAggregates); });
  PressWhile(s, press, goodsHeatExchanger, true, [&] {
    return s.HeatExchangerOffered && !s.HeatExchanger && affordable(goodsHeatExchanger);
  });
  PressWhile(s, press, goodsPlacedetector, true, [&] {
    return s.PlacedetectorOffered && !s.Placedetector && affordable(goodsPlacedetector);
  });

  const int32_t fuel = FuelTarget(s, next);
  PressWhile(s, press, goodsFuel, false, [&] { return s.Fuel - 10 >= fuel; });
  PressWhile(s, press, goodsFuel, true, [&] { return s.Fuel + 10 <= fuel; });
}
