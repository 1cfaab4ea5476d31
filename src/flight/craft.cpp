// The craft block and the thrust direction of an attitude.
#include "flight/craft.h"

#include <cmath>
#include <cstring>

#include "shell/fields.h"

TCraftState Craft;
int32_t ThrustSteps = 1;

namespace {
CraftDir ComputeDirection(uint8_t angle) {
  // The angle is taken through degrees; cos and sin are kept in single precision and the
  // result is divided by their squared length, as the game always did.
  const double degrees = angle / 256.0 * 360.0;
  const double radians = degrees * (3.14159265358979323846 / 180.0);
  const float c = static_cast<float>(std::cos(radians));
  const float s = static_cast<float>(std::sin(radians));
  const float n = c * c + s * s;
  return CraftDir{-c / n, -s / n};
}

// All 256 attitudes, computed once: steering asks for a direction every tick.
struct DirectionTable {
  CraftDir dir[256];
  DirectionTable() {
    for (int a = 0; a < 256; ++a) dir[a] = ComputeDirection(static_cast<uint8_t>(a));
  }
};
const DirectionTable g_directions;
}  // namespace

CraftDir CraftDirection(uint8_t angle) { return g_directions.dir[angle]; }

float HullMass(uint8_t hull) {
  switch (hull) {
    case 0: return 2.4f;
    case 1: return 1.8f;
    case 2: return 1.0f;
    default: return 0.0f;  // a hull number from a damaged save game weighs nothing
  }
}

float CraftMass(const TCraftState& c) {
  float mass = 0.04f * static_cast<float>(c.CoolingAggregates) + HullMass(c.Hull) +
               0.06f * static_cast<float>(c.ShockAbsorbers) + 0.001f * c.Fuel;
  mass += 0.2f * static_cast<float>(c.Propulsion);
  if (c.Shockcooler) mass += 0.2f;
  if (c.Placedetector) mass += 0.1f;
  if (c.HeatExchanger) mass += 0.3f;
  return mass;
}

void TakeCraftBlock(TCraftState& own, const TCraftState& stored) {
  const TCraftState images = own;
  own = stored;
  own.ImgCraft = images.ImgCraft;
  own.ImgCraftDetail = images.ImgCraftDetail;
  own.ImgDownfire = images.ImgDownfire;
  own.ImgCooling = images.ImgCooling;
  own.ImgBigfire = images.ImgBigfire;
}

void ResetCraft() {
  std::memset(&Craft, 0, sizeof Craft);
  ThrustSteps = 1;
}

void DumpCraft(JsonOut& out) {
  const TCraftState& c = Craft;
  Fields{out}.Object("Craft", [&](Fields& f) {
    f("X", c.X)("Y", c.Y)("SpeedX", c.SpeedX)("SpeedY", c.SpeedY)("Speed", c.Speed)("Fuel", c.Fuel)(
        "Heat", c.Heat)("ImgCraft", c.ImgCraft)("ImgCraftDetail", c.ImgCraftDetail)(
        "ImgDownfire", c.ImgDownfire)("ImgCooling", c.ImgCooling)("ImgBigfire", c.ImgBigfire)(
        "Angle", c.Angle)("SpinSide", c.SpinSide)("Altitude", c.Altitude)("CraftScale",
                                                                          c.CraftScale)(
        "DirX", c.DirX)("DirY", c.DirY)("RightFootX", c.RightFootX)("RightFootY", c.RightFootY)(
        "LeftFootX", c.LeftFootX)("LeftFootY", c.LeftFootY)("CoolingAggregates",
                                                            c.CoolingAggregates)(
        "TouchedPlace", c.TouchedPlace)
        .Flags("PlaceUsed", c.PlaceUsed)
        .Flag("Landed", c.Landed)("Money", c.Money)("ShockAbsorbers", c.ShockAbsorbers)(
            "Mass", c.Mass)("Hull", c.Hull)("Propulsion", c.Propulsion)
        .Flag("Shockcooler", c.Shockcooler)
        .Flag("Placedetector", c.Placedetector)
        .Flag("HeatExchanger", c.HeatExchanger)
        .Flag("CoolerReady", c.CoolerReady)("CoolerTimer", c.CoolerTimer)("NearestPlace",
                                                                         c.NearestPlace);
  });
}
