// The craft's state block: motion, fuel, heat, equipment and money, saved whole in save games.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/types.h"

#pragma pack(push, 1)
struct TCraftState {
  float X, Y;
  float SpeedX, SpeedY;
  float Speed;
  float Fuel;
  float Heat;
  ImageHandle ImgCraft;
  ImageHandle ImgCraftDetail;
  ImageHandle ImgDownfire;
  ImageHandle ImgCooling;
  uint8_t Reserved44[4];
  ImageHandle ImgBigfire;
  uint8_t Angle;
  uint8_t SpinSide;
  uint8_t Reserved54[2];
  uint32_t Altitude;
  int32_t CraftScale;
  float DirX, DirY;
  float RightFootX, RightFootY;
  float LeftFootX, LeftFootY;
  int32_t CoolingAggregates;
  int32_t TouchedPlace;
  uint8_t PlaceUsed[5];
  uint8_t Landed;
  uint8_t Reserved102[2];
  int32_t Money;
  int32_t ShockAbsorbers;
  float Mass;
  uint8_t Hull;
  uint8_t Propulsion;
  uint8_t Shockcooler;
  uint8_t Placedetector;
  uint8_t HeatExchanger;
  uint8_t Reserved121[3];
  uint8_t CoolerReady;
  uint8_t Reserved125[3];
  uint32_t CoolerTimer;
  uint8_t NearestPlace;
  uint8_t Reserved133[3];
};
#pragma pack(pop)

static_assert(sizeof(TCraftState) == 136);
static_assert(offsetof(TCraftState, Speed) == 16);
static_assert(offsetof(TCraftState, Fuel) == 20);
static_assert(offsetof(TCraftState, Heat) == 24);
static_assert(offsetof(TCraftState, ImgCraft) == 28);
static_assert(offsetof(TCraftState, ImgCraftDetail) == 32);
static_assert(offsetof(TCraftState, ImgDownfire) == 36);
static_assert(offsetof(TCraftState, ImgCooling) == 40);
static_assert(offsetof(TCraftState, ImgBigfire) == 48);
static_assert(offsetof(TCraftState, Angle) == 52);
static_assert(offsetof(TCraftState, SpinSide) == 53);
static_assert(offsetof(TCraftState, Altitude) == 56);
static_assert(offsetof(TCraftState, CraftScale) == 60);
static_assert(offsetof(TCraftState, DirX) == 64);
static_assert(offsetof(TCraftState, DirY) == 68);
static_assert(offsetof(TCraftState, RightFootX) == 72);
static_assert(offsetof(TCraftState, RightFootY) == 76);
static_assert(offsetof(TCraftState, LeftFootX) == 80);
static_assert(offsetof(TCraftState, LeftFootY) == 84);
static_assert(offsetof(TCraftState, CoolingAggregates) == 88);
static_assert(offsetof(TCraftState, TouchedPlace) == 92);
static_assert(offsetof(TCraftState, PlaceUsed) == 96);
static_assert(offsetof(TCraftState, Landed) == 101);
static_assert(offsetof(TCraftState, Money) == 104);
static_assert(offsetof(TCraftState, ShockAbsorbers) == 108);
static_assert(offsetof(TCraftState, Mass) == 112);
static_assert(offsetof(TCraftState, Hull) == 116);
static_assert(offsetof(TCraftState, Propulsion) == 117);
static_assert(offsetof(TCraftState, Shockcooler) == 118);
static_assert(offsetof(TCraftState, Placedetector) == 119);
static_assert(offsetof(TCraftState, HeatExchanger) == 120);
static_assert(offsetof(TCraftState, CoolerReady) == 124);
static_assert(offsetof(TCraftState, CoolerTimer) == 128);
static_assert(offsetof(TCraftState, NearestPlace) == 132);

// The one craft block.
extern TCraftState Craft;

struct CraftDir {
  float X, Y;
};
// Thrust direction of an attitude (256 steps per turn): angle 64 gives (0, -1).
CraftDir CraftDirection(uint8_t angle);

// The craft's mass in tonnes from its fuel and outfit (OutfitWeight in floats).
float CraftMass(const TCraftState& craft);
// The push of one thrust step (speed per tick) at a propulsion level.
inline float EngineThrust(uint8_t propulsion) {
  return 0.007f * static_cast<float>(2 * propulsion + 2);
}

// Thrust steps the engine makes per tick (the exhaust's sideways scatter grows with them).
extern int32_t ThrustSteps;

// The craft block of a record from elsewhere (a save game, a replay) with the image handles of
// Own: stored handles name images of the run that stored them.
void TakeCraftBlock(TCraftState& own, const TCraftState& stored);
void ResetCraft();
// The craft block's fields in the state dump.
void DumpCraft(class JsonOut& out);
