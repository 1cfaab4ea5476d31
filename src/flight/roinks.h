// The creatures of the last campaign level: placed once at start-up, animated and drawn in its flight.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/types.h"

#pragma pack(push, 1)
struct TRoink {
  float BaseX, BaseY;
  uint8_t Pattern;
  uint8_t Facing;
  uint8_t Angle;
  uint8_t Pad11;
  float PosX, PosY;
  uint8_t OnScreen;
  uint8_t Pad21[3];
  TColor32 Color;
  uint8_t Motion;
  uint8_t Pad29;
  uint16_t Scale;
};
#pragma pack(pop)
static_assert(sizeof(TRoink) == 32);
extern TRoink Roinks[64];
void PopulateRoinks();

// Their image, loaded at start-up and kept for the whole run, and their animation clock.
extern ImageHandle RoinkImage;
extern uint16_t RoinkClock;

// Moves them around their homes and turns their pages; per flight tick on the last level.
void UpdateRoinks();
void ResetRoinks();
