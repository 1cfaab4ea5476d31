// Lists of entries on the menu screens: the entry record, the steps every list shares, and one press, one step.
#pragma once
#include <cstdint>
#include <string>
#include "platform/types.h"
#include "shell/helpers.h"

// One entry: its rectangle (left, top, width, height; PointInRect includes the right and bottom
// edges) and caption. Reserved is never read or written.
struct TMenuItem {
  int32_t Left, Top, Width, Height;
  std::string Caption;
  int32_t Reserved;
};

// A flame particle of the main menu's nozzle and of the highscore screen.
struct TFlame {
  float X, Y, VX, VY;
  bool Active;
  uint32_t Pattern;
  int32_t Scale;
  uint8_t Angle;
};

TRect ItemRect(const TMenuItem& item);
// The first entry, in Order (entry numbers; every entry in turn when null), whose rectangle
// holds P; -1 when none does.
int FirstEntryUnder(const TMenuItem* items, int count, TPoint p, const int* order = nullptr);
// The last entry whose rectangle holds P (neighbours share their edge row); -1 when none does.
int LastEntryUnder(const TMenuItem* items, int count, TPoint p);
// Entry Choice moved by Step (+1 or -1) through Count entries, wrapping at both ends.
int WrapChoice(int choice, int step, int count);

// One press, one step: a key or button acts once, on the tick it goes down; held, it acts again
// kFirstRepeat ticks later and from then on every Period ticks (the screen's own rate). Each
// control has a counter of the ticks it has been held, counted at the end of every tick.
constexpr int kFirstRepeat = 30;
// One tick of a hold: 0 while up; held, it counts up and then cycles through kFirstRepeat ..
// kFirstRepeat + Period - 1 (Period 1..225).
void CountHold(uint8_t& held, bool down, int period);
// Whether a control held in this tick acts, by its counter as the previous tick left it.
constexpr bool HoldActs(uint8_t held) { return held == 0 || held == kFirstRepeat; }
// The shared key counters (KeyHold) for a screen whose held keys repeat every Limit + 1 ticks,
// counted at the end of its tick; and a key that acts in this tick by them.
void UpdateKeyHold(int limit);
bool KeyFires(int key);
// The left button's click repeat of the options screen and the file selector (ClickCount,
// ClickDelay), at the end of a tick: a held button acts on the first tick, 21 ticks later and
// then every 6 ticks. A run whose button was never pressed counts as released.
void UpdateClickRepeat();
// The trace line of a list's step ("step LIST CHOICE"), for the runner's trace and the window's
// input check.
void TraceStep(const char* list, int choice);
// The translucent green bar over the chosen entry.
void DrawHighlight(int left, int top, int width, int height);
