// The steps every list of menu entries shares: hit tests, wrapping choice, one press one step with its repeat, the highlight bar.
#include "shell/menu.h"

#include <cstdio>

#include "platform/input.h"
#include "platform/trace.h"
#include "shell/shell.h"

TRect ItemRect(const TMenuItem& item) { return RectLTWH(item.Left, item.Top, item.Width, item.Height); }

// Order lets a caller test overlapping entries by priority; the first hit in that order wins, and
// it returns the entry number, not the position in Order.
int FirstEntryUnder(const TMenuItem* items, int count, TPoint p, const int* order) {
  for (int i = 0; i < count; ++i) {
    const int entry = order ? order[i] : i;
    if (PointInRect(p, ItemRect(items[entry]))) return entry;
  }
  return -1;
}

// Every entry is tested and the last hit is kept, so on an edge row shared by two neighbours the
// later entry wins.
int LastEntryUnder(const TMenuItem* items, int count, TPoint p) {
  int found = -1;
  for (int i = 0; i < count; ++i)
    if (PointInRect(p, ItemRect(items[i]))) found = i;
  return found;
}

// Only one step past either end is handled: WrapChoice(0, -1, 5) gives 4 and WrapChoice(4, 1, 5)
// gives 0.
int WrapChoice(int choice, int step, int count) {
  const int next = choice + step;
  if (next < 0) return count - 1;
  if (next >= count) return 0;
  return next;
}

// Example with Period 5: the counter runs 1..34, then 35 falls back to 30, so it cycles 30..34.
// HoldActs is true at 0 and 30, so the control acts on the first tick, 30 ticks later, and then
// every 5 ticks.
void CountHold(uint8_t& held, bool down, int period) {
  if (!down) {
    held = 0;
    return;
  }
  held = static_cast<uint8_t>(held + 1);
  if (held >= kFirstRepeat + period) held = kFirstRepeat;
}

void UpdateKeyHold(int limit) {
  for (int k = 0; k < 256; ++k) CountHold(KeyHold[k], KeyDown(k), limit + 1);
}

bool KeyFires(int key) { return KeyDown(key) && HoldActs(KeyHold[key]); }

// ClickCount counts the ticks the left button is held. Past ClickDelay (20 at first) it returns to
// 0 and the delay drops to 5, giving the longer first wait and then a 6-tick cycle. A release
// restores the first delay.
void UpdateClickRepeat() {
  if (MouseDown(0)) ClickCount += 1;
  if (ClickCount > ClickDelay) {
    ClickCount = 0;
    ClickDelay = 5;
  }
  if (MouseUp(0)) {
    ClickCount = 0;
    ClickDelay = kClickFirstDelay;
  }
}

void TraceStep(const char* list, int choice) {
  // The line buffer is 48 bytes; snprintf cuts off a longer list name.
  char line[48];
  std::snprintf(line, sizeof line, "step %s %d", list, choice);
  TraceEvent(line);
}

void DrawHighlight(int left, int top, int width, int height) {
  Screen.FillRect(left, top, width, height, 0x3300FF00u, fxBlend);
}
