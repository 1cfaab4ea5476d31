// Keyboard and mouse state.
#include "platform/input.h"

#include <cstring>

namespace {
struct InputState {
  bool pendingKeys[256];
  bool keys[256];
  int pendingDx, pendingDy;
  int dx, dy;
  // -1 no event yet, 0 last event release, 1 last event press
  int pendingButton[4];
  int button[4];
};
InputState g_in;
}  // namespace

void InputReset() { std::memset(&g_in, 0, sizeof g_in); for (int b = 0; b < 4; ++b) { g_in.pendingButton[b] = -1; g_in.button[b] = -1; } }

void UpdateInput() {
  std::memcpy(g_in.keys, g_in.pendingKeys, sizeof g_in.keys);
  g_in.dx = g_in.pendingDx;
  g_in.dy = g_in.pendingDy;
  g_in.pendingDx = g_in.pendingDy = 0;
  std::memcpy(g_in.button, g_in.pendingButton, sizeof g_in.button);
}

bool KeyDown(int scanCode) { return scanCode >= 0 && scanCode < 256 && g_in.keys[scanCode]; }

bool AnyKeyDown() {
  for (bool k : g_in.keys)
    if (k) return true;
  return false;
}

bool MouseDown(int button) { return button >= 0 && button < 4 && g_in.button[button] == 1; }
bool MouseUp(int button) { return button >= 0 && button < 4 && g_in.button[button] == 0; }
int MouseDeltaX() { return g_in.dx; }
int MouseDeltaY() { return g_in.dy; }

void InputKeyEvent(int scanCode, bool down) {
  if (scanCode > 0 && scanCode < 256) g_in.pendingKeys[scanCode] = down;
}

void InputMouseMove(int dx, int dy) {
  g_in.pendingDx += dx;
  g_in.pendingDy += dy;
}

void InputMouseButton(int button, bool down) {
  if (button >= 0 && button < 4) g_in.pendingButton[button] = down ? 1 : 0;
}

void InputReleaseAll() { std::memset(g_in.pendingKeys, 0, sizeof g_in.pendingKeys); }
