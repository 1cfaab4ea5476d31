// Lists of entries on the menu screens: the entry record and the steps every list shares.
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
// The held key acts in the ticks where Clock mod Period is 0 (the menus' key repeat).
bool HeldOnBeat(int key, uint8_t clock, int period);
// The translucent green bar over the chosen entry.
void DrawHighlight(int left, int top, int width, int height);
