// Keyboard and mouse state: host events, the per-tick sample, held keys latched across screens, the absolute pointer.
#include "platform/input.h"

#include <cstring>

namespace {
struct InputState {
  bool pendingKeys[256];
  // Number of pad controls holding each key.
  int padHolds[256];
  bool keys[256];
  // Held when a screen appeared: reads as up until the host reports its release.
  bool latchedKeys[256];
  bool latchedButtons[4];
  int pendingDx, pendingDy;
  int dx, dy;
  // -1 no event yet, 0 last event release, 1 last event press
  int pendingButton[4];
  int button[4];
  // Absolute pointer in canvas pixels, when the host knows it (a window).
  bool pointerMoved;
  int pointerX, pointerY;
  const int32_t* cursorX;
  const int32_t* cursorY;
  bool unfocused;
};
InputState g_in;

bool HeldByHost(int k) { return g_in.pendingKeys[k] || g_in.padHolds[k] > 0; }
}  // namespace

void InputReset() {
  const int32_t* cx = g_in.cursorX;
  const int32_t* cy = g_in.cursorY;
  std::memset(&g_in, 0, sizeof g_in);
  for (int b = 0; b < 4; ++b) {
    g_in.pendingButton[b] = -1;
    g_in.button[b] = -1;
  }
  g_in.cursorX = cx;
  g_in.cursorY = cy;
}

void UpdateInput() {
  for (int k = 0; k < 256; ++k) g_in.keys[k] = HeldByHost(k);
  if (g_in.pointerMoved && g_in.cursorX && g_in.cursorY) {
    // The move that carries the game's cursor onto the pointer, so the two coincide at any
    // window size and however the cursor was placed by a screen.
    g_in.dx = g_in.pointerX - *g_in.cursorX;
    g_in.dy = g_in.pointerY - *g_in.cursorY;
  } else {
    g_in.dx = g_in.pendingDx;
    g_in.dy = g_in.pendingDy;
  }
  g_in.pointerMoved = false;
  g_in.pendingDx = g_in.pendingDy = 0;
  std::memcpy(g_in.button, g_in.pendingButton, sizeof g_in.button);
}

bool KeyDown(int scanCode) {
  return scanCode >= 0 && scanCode < 256 && g_in.keys[scanCode] && !g_in.latchedKeys[scanCode];
}

bool AnyKeyDown() {
  for (int k = 0; k < 256; ++k)
    if (KeyDown(k)) return true;
  return false;
}

bool AnyInputNow() {
  if (AnyKeyDown() || g_in.dx != 0 || g_in.dy != 0) return true;
  for (int b = 0; b < 4; ++b)
    if (MouseDown(b)) return true;
  return false;
}

bool MouseDown(int button) {
  return button >= 0 && button < 4 && g_in.button[button] == 1 && !g_in.latchedButtons[button];
}
bool MouseUp(int button) { return button >= 0 && button < 4 && g_in.button[button] == 0; }
int MouseDeltaX() { return g_in.dx; }
int MouseDeltaY() { return g_in.dy; }

void InputLatchHeld() {
  // What the host reports down now stays latched until its release; the rest of this tick's
  // sample reads as released.
  for (int k = 0; k < 256; ++k) {
    if (HeldByHost(k)) g_in.latchedKeys[k] = true;
    g_in.keys[k] = false;
  }
  for (int b = 0; b < 4; ++b) {
    if (g_in.pendingButton[b] == 1) g_in.latchedButtons[b] = true;
    if (g_in.button[b] == 1) g_in.button[b] = g_in.pendingButton[b];
  }
}

void InputKeyEvent(int scanCode, bool down) {
  if (scanCode <= 0 || scanCode >= 256) return;
  g_in.pendingKeys[scanCode] = down;
  if (!HeldByHost(scanCode)) g_in.latchedKeys[scanCode] = false;
}

void InputPadKey(int scanCode, bool down) {
  if (scanCode <= 0 || scanCode >= 256) return;
  int& holds = g_in.padHolds[scanCode];
  holds = down ? holds + 1 : (holds > 0 ? holds - 1 : 0);
  if (!HeldByHost(scanCode)) g_in.latchedKeys[scanCode] = false;
}

void InputSetFocus(bool focused) { g_in.unfocused = !focused; }
bool InputFocused() { return !g_in.unfocused; }

void InputMouseMove(int dx, int dy) {
  g_in.pendingDx += dx;
  g_in.pendingDy += dy;
}

void InputPointerAt(int x, int y) {
  g_in.pointerMoved = true;
  g_in.pointerX = x;
  g_in.pointerY = y;
}

void InputFollowCursor(const int32_t* x, const int32_t* y) {
  g_in.cursorX = x;
  g_in.cursorY = y;
}

void InputMouseButton(int button, bool down) {
  if (button < 0 || button >= 4) return;
  g_in.pendingButton[button] = down ? 1 : 0;
  if (!down) g_in.latchedButtons[button] = false;
}

void InputReleaseAll() {
  std::memset(g_in.pendingKeys, 0, sizeof g_in.pendingKeys);
  for (int k = 0; k < 256; ++k)
    if (g_in.padHolds[k] == 0) g_in.latchedKeys[k] = false;
}
