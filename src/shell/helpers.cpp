// The helpers every screen shares.
#include "shell/helpers.h"

#include <cstring>

#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/fields.h"
#include "shell/shell.h"
#include "shell/typing.h"

TPoint CursorPos;
uint8_t CursorPattern;
ImageHandle CursorImage;
TPoint StarField[256];
TStarReal StarFieldReal[256];
uint8_t TickCount;
bool InputArmed;
uint8_t MenuTick;
bool MenuArmed;
uint8_t KeyHold[256];
uint32_t ClickCount;
uint32_t ClickDelay = kClickFirstDelay;

// Each axis is summed in 64 bits, so a large mouse delta cannot overflow. A move that would leave
// 0..511 or 0..383 is dropped on that axis rather than clamped: at X 510 with a delta of +5, X
// stays 510 while Y can still move.
void MoveCursor() {
  const int64_t x = static_cast<int64_t>(CursorPos.X) + MouseDeltaX();
  if (x >= 0 && x <= 511) CursorPos.X = static_cast<int32_t>(x);
  const int64_t y = static_cast<int64_t>(CursorPos.Y) + MouseDeltaY();
  if (y >= 0 && y <= 383) CursorPos.Y = static_cast<int32_t>(y);
}

void DrawCursor() { Screen.DrawImage(CursorImage, CursorPos.X, CursorPos.Y, CursorPattern, fxBlend); }

// Both arrays get the same random positions, but the star steps below move only StarField, so
// StarFieldReal keeps the scattered spot.
void ScatterStars() {
  for (int i = 0; i < 256; ++i) {
    const int32_t x = Random(512);
    const int32_t y = Random(384);
    StarFieldReal[i] = {static_cast<float>(x), static_cast<float>(y)};
    StarField[i] = {x, y};
  }
}

void DrawStars(TColor32 color, int effect) { Screen.PlotPoints(StarField, 255, color, effect); }

void AdvanceStarsRight() {
  for (TPoint& s : StarField) {
    s.X += 1;
    if (s.X > 511) {
      s.X = 0;
      s.Y = Random(384);
    }
  }
}

// The star restarts at X = -Random(64), so stars that wrap in the same tick reach the visible edge
// on different ticks.
void AdvanceStarsRightReenter() {
  for (TPoint& s : StarField) {
    s.X += 1;
    if (s.X > 511) s.X = -Random(64);
  }
}

void AdvanceStarsDown() {
  for (TPoint& s : StarField) {
    s.Y += 1;
    if (s.Y > 383) s.Y = -Random(64);
  }
}

void DisarmMenu() {
  MenuTick = 0;
  MenuArmed = false;
}

// Puts every shared helper value back to its start value, then clears the typing state and the
// input layer as well.
void ResetHelpers() {
  CursorPos = {0, 0};
  CursorPattern = 0;
  CursorImage = 0;
  std::memset(StarField, 0, sizeof StarField);
  std::memset(StarFieldReal, 0, sizeof StarFieldReal);
  TickCount = 0;
  InputArmed = false;
  MenuTick = 0;
  MenuArmed = false;
  std::memset(KeyHold, 0, sizeof KeyHold);
  ClickCount = 0;
  // A button never pressed counts as released: the first press repeats only after the delay.
  ClickDelay = kClickFirstDelay;
  ResetTyping();
  InputReset();
}

// Only TickCount, InputArmed and CursorPos go into the dump; the star field and the counters are
// left out.
void DumpHelpers(JsonOut& out) {
  Fields{out}("TickCount", TickCount)("InputArmed", InputArmed).Object("CursorPos", [](Fields& f) {
    f("X", CursorPos.X)("Y", CursorPos.Y);
  });
}
