// The campaign's ending: the craft, the fourteen worlds flown, a congratulation and the campaign's totals; then the credits.
#pragma once
#include <cstdint>
#include "platform/types.h"

class JsonOut;

struct TEnding {
  int32_t Ticks;               // since the ending was entered
  ImageHandle Panel;           // the monitor panels of the shop and the options
  ImageHandle CraftImage;
  ImageHandle Flame;
  ImageHandle Worlds[14];      // the worlds' pictures, shown small
};
extern TEnding Ending;

// How long the ending waits before a key may skip it, and before it moves on by itself.
constexpr int kEndingArmTicks = 100;
constexpr int kEndingTicks = 4000;

// The screen record's ways in and out: the flight and the shop are over, the ending's images
// loaded; leaving frees them.
void EndingEnter(int32_t from);
void EndingLeave(int32_t to);
// Escape, a key or a click (once armed), or the end of its time: the credits.
void EndingTick();
void DrawEnding();

void ResetEnding();
void DumpEnding(JsonOut& out);
