// The instruments' warnings: the fuel, heat and speed colours and the two alarms.
#pragma once
#include "platform/types.h"

// Colours of the instruments' values (text drawing ignores the alpha byte).
constexpr TColor32 kHudGreen = 0x0000FF00;
constexpr TColor32 kHudYellow = 0x0000FFFF;
constexpr TColor32 kHudRed = 0x000000FF;

extern TColor32 FuelColor;
extern TColor32 HeatColor;
extern TColor32 SpeedColor;

// The warnings of one flight tick: fuel below 1000 and 500 kg, heat past 200, 400 and 600 K
// (between 400 and 600 colour and alarm keep their state), a speed too high to land.
void UpdateWarnings();
// Sets the heat warning colour a new flight starts with: the colour the heat would have on its
// way up, so the value is readable from the first frame.
void StartHeatWarning();
void ResetWarnings();
