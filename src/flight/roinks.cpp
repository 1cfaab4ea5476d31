// The creatures of the last campaign level: their homes on its ground and their animation.
#include "flight/roinks.h"

#include <cmath>
#include <cstring>

#include "level/level.h"
#include "level/view.h"
#include "platform/rng.h"
#include "shell/helpers.h"
#include "shell/shell.h"

// Entries 0 to 18 stand on the ground at fixed x positions; entries 19 to 63 hover at random
// places above it.
TRoink Roinks[64];
ImageHandle RoinkImage;
uint16_t RoinkClock;

void PopulateRoinks() {
  static const float kStanding[19] = {77,   686,  1076, 1456, 1970, 3118, 3598, 4017, 4848, 4942,
                                      5326, 5648, 6032, 7055, 7457, 7985, 8336, 8782, 9628};
  const TLevel& level = CampaignLevels[13];
  // Ground height at world x, taken from the level point x/32, rounded and clamped to the point
  // range: x 686 gives 21.4375, so point 21.
  auto groundAt = [&](float x) {
    return static_cast<float>(level.Points[ClampPointIndex(RoundEven(x / 32.0f))].Y);
  };
  auto randomColor = [] {
    const uint32_t b = static_cast<uint32_t>(Random(256));
    const uint32_t g = static_cast<uint32_t>(Random(256));
    const uint32_t r = static_cast<uint32_t>(Random(256));
    // Opaque alpha, blue in bits 16 to 23, green in 8 to 15, red in 0 to 7.
    return 0xFF000000u + b * 0x10000u + g * 0x100u + r;
  };
  for (int i = 0; i < 19; ++i) {
    TRoink& e = Roinks[i];
    e.BaseX = kStanding[i];
    e.BaseY = groundAt(e.BaseX) - 16;
    e.Pattern = static_cast<uint8_t>(Random(4));
    e.Facing = 1;
    e.Angle = 64;
    e.Color = randomColor();
    e.Motion = 0;
    // Scales run from 224 to 287.
    e.Scale = static_cast<uint16_t>(Random(64) + 224);
  }
  for (int i = 19; i < 64; ++i) {
    TRoink& e = Roinks[i];
    e.BaseX = static_cast<float>(Random(9920) + 160);
    // Fliers hover 50 to 349 units above the ground below them.
    const int32_t lift = Random(300) + 50;
    e.BaseY = groundAt(e.BaseX) - static_cast<float>(lift);
    e.Pattern = static_cast<uint8_t>(Random(4));
    e.Facing = 1;
    e.Angle = static_cast<uint8_t>(Random(256));
    e.Color = randomColor();
    e.Motion = static_cast<uint8_t>(Random(4));
    e.Scale = static_cast<uint16_t>(Random(64) + 224);
  }
  // Entries 14 and 18 are drawn larger, 284 to 347 and 324 to 387.
  Roinks[14].Scale = static_cast<uint16_t>(Random(64) + 284);
  Roinks[18].Scale = static_cast<uint16_t>(Random(64) + 324);
}

void UpdateRoinks() {
  RoinkClock += 1;
  const TRect view = RectLTWH(-92, -92, 604, 476);
  // Advances 1/60 radian per tick, so one full sway takes about 377 ticks; when the 16-bit clock
  // wraps, t jumps back to 0.
  const float t = static_cast<float>(RoinkClock) / 60.0f;  // radians
  const float wave = 40.0f * std::sin(t);
  const float waveY = 40.0f * std::cos(t);
  for (int i = 0; i < 64; ++i) {
    TRoink& r = Roinks[i];
    r.OnScreen = PointInRect(TPoint{ToScreenX(r.BaseX), ToScreenY(r.BaseY)}, view);
    // The pattern moves on every 16 ticks and cycles through 0 to 3.
    if (RoinkClock % 16 == 0) {
      r.Pattern += 1;
      if (r.Pattern > 3) r.Pattern = 0;
    }
    if (i >= 19) r.Angle += 1;  // the flying ones turn
    // Motion 0 keeps the creature still, 1 bobs it up and down, 2 sways it sideways, and 3 circles
    // it with radius 40.
    switch (r.Motion) {
      case 0:
        r.PosX = r.BaseX;
        r.PosY = r.BaseY;
        break;
      case 1:
        r.PosX = r.BaseX;
        r.PosY = r.BaseY + wave;
        break;
      case 2:
        r.PosX = r.BaseX + wave;
        r.PosY = r.BaseY;
        break;
      case 3:
        r.PosX = r.BaseX + wave;
        r.PosY = r.BaseY + waveY;
        break;
      default:
        break;
    }
  }
  // Each standing creature may turn round once every 256 ticks.
  for (int i = 0; i <= 18; ++i) {
    // Random(2) may draw the same facing again, so a creature turns only on some of these chances.
    if (i == TickCount) Roinks[i].Facing = static_cast<uint8_t>(Random(2));
  }
}

void ResetRoinks() {
  // This leaves every entry at 0,0 with Motion 0 until PopulateRoinks runs again.
  std::memset(Roinks, 0, sizeof Roinks);
  RoinkImage = 0;
  RoinkClock = 0;
}
