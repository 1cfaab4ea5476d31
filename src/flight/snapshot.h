// The flight's whole state as one record: taken and put back in memory, written as canonical bytes, read back and hashed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "flight/craft.h"
#include "flight/landing.h"
#include "flight/particles.h"
#include "flight/roinks.h"
#include "level/level.h"
#include "platform/types.h"
#include "shell/helpers.h"

// Everything a flight tick reads or changes, besides sounds and images: with the same world and
// the same keys, a tick does the same thing.
struct TFlightWorld {
  uint64_t Rng[4];
  uint8_t Particles, Zoom;  // the options the simulation reads
  TLevel Level;
  TCraftState Craft;
  bool QuickGame, RandomLevelSaved;
  int32_t Attempts, FlightState, FlightEarnings;
  float GravityAccel, WindAccel;
  uint8_t SkyShade[3];
  bool SunVisible;
  int32_t ArrowFrame;
  uint8_t TickCount;
  bool InputArmed;
  uint8_t LevelNumber;
  float CameraX, CameraY, BackgroundX, BackgroundY, SunShiftX, SunShiftY;
  bool ZoomActive;
  bool Exploding;
  TExplosion Explosion;
  TDebris Debris[16];
  TExhaustParticle Exhaust[64], SidePuffs[64];
  int32_t ExhaustNext, PuffNext;
  TCoolParticle CoolCloud[32];
  uint32_t CoolerEmitCount;
  TColor32 FuelColor, HeatColor, SpeedColor;
  TRoink Roinks[64];
  uint16_t RoinkClock;
  TStarReal StarFieldReal[256];
  TPoint StarField[256];
  int32_t ThrustSteps;
};

// The world as it is now, and put back. Putting back leaves the program's images alone: the
// craft's image handles stay the ones loaded now.
void TakeFlightWorld(TFlightWorld& w);
void PutFlightWorld(const TFlightWorld& w);

// Bytes of a world written canonically: each field in a fixed order, little-endian, truth values
// as 0 or 1, no padding. Image handles are written as 0 and whether F2 kept the landscape is left
// out: neither is part of what the flight does.
std::size_t FlightWorldBytes();
void WriteFlightWorld(const TFlightWorld& w, uint8_t* out);
// Reads a world written by WriteFlightWorld. False, with the reason in Why, for bytes no flight
// can have left (a truth value other than 0 or 1, an all-zero generator state); W is then
// unspecified. Values the flight code keeps within range itself are taken as they are.
bool ReadFlightWorld(const uint8_t* in, TFlightWorld& w, std::string& why);

// A 64-bit hash of bytes (replays check the flight against it). Fixed for good: stored files
// hold its values.
uint64_t HashBytes(const uint8_t* data, std::size_t size);
// The hash of the world as it is now, from its canonical bytes.
uint64_t FlightWorldHash();
