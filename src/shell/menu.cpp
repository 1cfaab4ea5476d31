// The steps every list of menu entries shares: hit tests, wrapping choice, key repeat, the highlight bar.
#include "shell/menu.h"

#include "platform/input.h"
#include "shell/shell.h"

TRect ItemRect(const TMenuItem& item) { return RectLTWH(item.Left, item.Top, item.Width, item.Height); }

int FirstEntryUnder(const TMenuItem* items, int count, TPoint p, const int* order) {
  for (int i = 0; i < count; ++i) {
    const int entry = order ? order[i] : i;
    if (PointInRect(p, ItemRect(items[entry]))) return entry;
  }
  return -1;
}

int LastEntryUnder(const TMenuItem* items, int count, TPoint p) {
  int found = -1;
  for (int i = 0; i < count; ++i)
    if (PointInRect(p, ItemRect(items[i]))) found = i;
  return found;
}

int WrapChoice(int choice, int step, int count) {
  const int next = choice + step;
  if (next < 0) return count - 1;
  if (next >= count) return 0;
  return next;
}

bool HeldOnBeat(int key, uint8_t clock, int period) { return KeyDown(key) && clock % period == 0; }

void DrawHighlight(int left, int top, int width, int height) {
  Screen.FillRect(left, top, width, height, 0x3300FF00u, fxBlend);
}
