// The craft block and the thrust direction of an attitude.
#include "flight/craft.h"

#include <cmath>
#include <cstring>

#include "flight/outfit.h"
#include "shell/fields.h"

// Zeroed with the rest of the block by ResetCraft, which also puts ThrustSteps back to 1, the same
// start value as here.
TCraftState Craft;
int32_t ThrustSteps = 1;

namespace {
// Angle 64 gives 90 degrees: c is about 0 and s is 1, so n is about 1 and the result is about (0,
// -1). Angle 0 gives (-1, 0). The float n can differ slightly from 1, so the vector is not always
// of exact unit length.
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
  // Filled at static initialisation; a uint8_t index always falls in 0..255, so every lookup lands
  // inside the table.
  DirectionTable() {
    for (int a = 0; a < 256; ++a) dir[a] = ComputeDirection(static_cast<uint8_t>(a));
  }
};
const DirectionTable g_directions;
}  // namespace

CraftDir CraftDirection(uint8_t angle) { return g_directions.dir[angle]; }

float CraftMass(const TCraftState& c) { return OutfitWeight<float>(c); }

void TakeCraftBlock(TCraftState& own, const TCraftState& stored) {
  // The copy must be taken before the assignment below overwrites the handles, or the five
  // restored handles would be the stored ones.
  const TCraftState images = own;
  own = stored;
  own.ImgCraft = images.ImgCraft;
  own.ImgCraftDetail = images.ImgCraftDetail;
  own.ImgDownfire = images.ImgDownfire;
  own.ImgCooling = images.ImgCooling;
  own.ImgBigfire = images.ImgBigfire;
}

void ResetCraft() {
  // Clears every field, image handles and money included, so the images must be set again before
  // drawing.
  std::memset(&Craft, 0, sizeof Craft);
  ThrustSteps = 1;
}

void DumpCraft(JsonOut& out) {
  const TCraftState& c = Craft;
  Fields{out}.Object("Craft", [&](Fields& f) {
    // Reserved bytes are not written; PlaceUsed goes out through Flags and the one-byte switches
    // through Flag.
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
