// The flight's instruments: fuel, heat, height and speed, warnings, messages, the landing arrow and the minimap.
#include "flight/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/landing.h"
#include "flight/values.h"
#include "flight/warnings.h"
#include "level/level.h"
#include "level/view.h"
#include "shell/frameloop.h"
#include "shell/helpers.h"
#include "shell/shell.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// snprintf returns the length the text would have had, so the length is cut to the buffer less its
// terminator; a negative result (a formatting error) gives an empty text.
HudText Format(const char* prefix, int64_t value, const char* suffix) {
  HudText t;
  const int n = std::snprintf(t.Chars, sizeof t.Chars, "%s%lld%s", prefix,
                              static_cast<long long>(value), suffix);
  t.Length = n < 0 ? 0 : std::min(n, static_cast<int>(sizeof t.Chars) - 1);
  return t;
}

// Text centred on screen x 255.
void CentredText(const Font& font, std::string_view text, int y, TColor32 color) {
  // A text 100 pixels wide starts at x 205.
  TextOut(Screen, font, text, 255 - TextWidth(font, text) / 2, y, color);
}

// Labels start at x 2; values end at x 114, so a value 30 pixels wide starts at x 84.
void Instrument(std::string_view label, const HudText& value, int y, TColor32 color) {
  TextOut(Screen, StandardFont, label, 2, y, kHudGreen);
  TextOut(Screen, StandardFont, value.View(), 114 - TextWidth(StandardFont, value.View()), y,
          color);
}

void DrawMinimap() {
  // Limits drawing to the 128 by 128 square at the top right of the screen.
  Screen.SetClipRect(384, 0, 128, 128);
  // The range starts empty (last below first), so nothing is drawn unless the two calls widen it.
  // Each step reads point i + 1, so last must stay one below the last point used.
  int first = 0, last = -1;
  MapPointRange(first, last);
  SegmentRange(first, last);
  for (int i = first; i <= last; ++i) {
    const TLevelPoint& a = CurrentLevel.Points[i];
    const TLevelPoint& b = CurrentLevel.Points[i + 1];
    Screen.WuLine(MapX(static_cast<float>(a.X)), MapY(static_cast<float>(a.Y)),
                  MapX(static_cast<float>(b.X)), MapY(static_cast<float>(b.Y)), 0xFF00FF00u);
  }
  if (!Exploding) {
    // The operands are widened to 64 bits before 2 is subtracted, so the subtraction cannot
    // overflow; Clamp32 then brings the result back to 32 bits. The 4 by 4 square is centred on
    // the craft's map position.
    Screen.FillFrameRect(Clamp32(int64_t{MapX(Craft.X)} - 2), Clamp32(int64_t{MapY(Craft.Y)} - 2),
                         4, 4, 0xFF00FF00u, 0xFF00FF00u, fxOpaque);
  }
  // Restores the full canvas so that later drawing is not confined to the map square.
  Screen.SetClipRect(0, 0, Canvas::Width, Canvas::Height);
}

}  // namespace

// NaN gives 0, values at or beyond the int64 range saturate, and the rest go through nearbyint in
// the current rounding mode (half to even by default, so 2.5 gives 2).
int64_t HudRound(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(std::nearbyint(v));
}

// The same as HudRound, clamped to plus or minus 2^30 for screen coordinates.
int32_t ScreenRound(double v) {
  constexpr double kLimit = 1073741824.0;
  if (std::isnan(v)) return 0;
  if (v >= kLimit) return static_cast<int32_t>(kLimit);
  if (v <= -kLimit) return -static_cast<int32_t>(kLimit);
  return static_cast<int32_t>(std::nearbyint(v));
}

HudText FuelText(float fuel) { return Format("", HudRound(fuel), " KG"); }
HudText HeatText(float heat) { return Format("", HudRound(heat), " K"); }
// Altitude 15 becomes 7.5 and is shown as 8.
HudText HeightText(uint32_t altitude) { return Format("", HudRound(altitude / 2.0), ""); }
HudText SpeedText(float speed) {
  // Speed 1.5 is shown as "30m/s".
  return Format("", HudRound(static_cast<double>(speed) * 20.0), "m/s");
}
HudText FramesText(int fps) { return Format("Frames: ", fps, ""); }

TColor32 HudPulseColor(uint8_t tickCount) {
  // Tick 64 gives sin 1, so k is 100 and c is 255; tick 192 gives c 55. The pulse repeats every
  // 256 ticks.
  const int64_t k = HudRound(std::sin(tickCount / 256.0 * kTwoPi) * 100.0);
  const uint32_t c = static_cast<uint32_t>(k + 155);
  return c * 0x10000u + c * 0x100u + 0xFFu;
}

void DrawHud() {
  // The panel is drawn first, so the texts below appear over it.
  Screen.DrawImage(HudPanelImage, 0, 0, 0, fxBlend);

  StandardFont.Scale = 256;
  Instrument("Fuel: ", FuelText(Craft.Fuel), 5, FuelColor);
  Instrument("Heat: ", HeatText(Craft.Heat), 21, HeatColor);
  Instrument("Height: ", HeightText(Craft.Altitude), 37, kHudGreen);
  Instrument("Speed: ", SpeedText(Craft.Speed), 53, SpeedColor);
  if (Craft.CoolerReady && Craft.Shockcooler) {
    TextOut(Screen, StandardFont, "COOLER READY", 2, 72, kHudGreen);
  }

  const TColor32 pulse = HudPulseColor(TickCount);
  MenuFont.Scale = 256;
  if (FuelColor == kHudRed) CentredText(MenuFont, "FUEL LOW", 255, pulse);
  if (HeatColor == kHudRed) CentredText(MenuFont, "TEMPERATURE WARNING", 285, pulse);
  if (FlightState == flightComplete) {
    CentredText(MenuFont, "MISSION COMPLETE", 160, pulse);
    CentredText(MenuFont, "PRESS ANY KEY", 190, pulse);
  }

  if (FrameCounter) {
    TextOut(Screen, StandardFont, FramesText(MeasuredFps()).View(), 200, 28, kHudGreen);
  }

  if (FlightState == flightLanded) {
    // Filtering is turned off only for the scaled arrow and is restored after the texts;
    // ArrowFrame runs from 0 to 3.
    Screen.SetFiltering(false);
    Screen.DrawImageScaled(NextArrowImage, 223, 192, 512, ArrowFrame, fxBlend);
    CentredText(MenuFont, "LANDED SUCCESSFULLY", 319, pulse);
    CentredText(MenuFont, "PROCEED TO NEXT", 339, pulse);
    Screen.SetFiltering(true);
  }

  DrawMinimap();
}

