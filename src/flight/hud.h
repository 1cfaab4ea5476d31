// The flight HUD: its texts and colours, formatted into fixed buffers so a frame allocates nothing.
#pragma once
#include <cstdint>
#include <string_view>
#include "platform/types.h"

struct HudText {
  char Chars[40];
  int Length = 0;
  std::string_view View() const { return std::string_view(Chars, static_cast<size_t>(Length)); }
};

// Round half to even into 64 bits; NaN gives 0 and values beyond the range saturate.
int64_t HudRound(double v);
// Round half to even for screen coordinates: NaN gives 0, values beyond +-2^30 saturate there
// (far off the screen, and still safe to add small offsets to).
int32_t ScreenRound(double v);

HudText FuelText(float fuel);          // Round(Fuel) " KG"
HudText HeatText(float heat);          // Round(Heat) " K"
HudText HeightText(uint32_t altitude); // Round(Altitude / 2), the altitude read unsigned
HudText SpeedText(float speed);        // Round(Speed x 20) "m/s"
HudText FramesText(int fps);           // "Frames: " fps

// Warnings and messages swing between pinkish red and white once every 256 ticks.
TColor32 HudPulseColor(uint8_t tickCount);

// The instruments, warnings, messages, landing arrow and minimap over the flight scene.
void DrawHud();
