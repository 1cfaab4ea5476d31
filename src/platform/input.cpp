// Keyboard and mouse state: host events (at once or queued with their time), the per-tick sample, typed keys, held keys latched across screens, the absolute pointer.
#include "platform/input.h"

#include <cstring>

#include "platform/keylayout.h"

namespace {
// Typed keys kept between two samples; a tick never sees more from a person's hands.
constexpr int kTypedRoom = 32;
// Events waiting for their tick. When full, the oldest is taken at once rather than dropped.
constexpr int kQueueRoom = 1024;

struct QueuedEvent {
  enum Kind : uint8_t { Key, PadKey, Move, At, Button, Focus, Text } kind;
  bool down;
  char c;
  int a, b;
  double time;
};

struct TakeState {
  bool pressed, released, releaseWaits;
};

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
  // What each key and button did within the current take (see Decide).
  TakeState keyTake[256];
  TakeState buttonTake[4];
  bool hostText;
  TypedKey pendingTyped[kTypedRoom];
  int pendingTypedCount;
  TypedKey typed[kTypedRoom];
  int typedCount;
};
InputState g_in;

QueuedEvent g_queue[kQueueRoom];
int g_queueHead = 0;  // oldest
int g_queueCount = 0;

bool HeldByHost(int k) { return g_in.pendingKeys[k] || g_in.padHolds[k] > 0; }

void AddTyped(int scanCode, char c) {
  if (g_in.pendingTypedCount < kTypedRoom) g_in.pendingTyped[g_in.pendingTypedCount++] = {scanCode, c};
}

// A key going down is a typed key: the editing keys always, the others by the layout unless
// the host types its own characters.
void TypeOnPress(int scanCode) {
  if (scanCode == keyBackspace) {
    AddTyped(scanCode, '\b');
  } else if (scanCode == keyEnter) {
    AddTyped(scanCode, '\r');
  } else if (!g_in.hostText) {
    if (const char c = LayoutCharacter(scanCode, HeldByHost(keyLeftShift))) AddTyped(scanCode, c);
  }
}

// Within a take a key or button goes down at most once and up at most once, so that its tick
// sees every tap, however closely the events came (a stalled program gets them all at once):
// a release after a press waits for the next take, and a press after a release ends the take.
enum class Decision { now, releaseLater, nextTick };
Decision Decide(const QueuedEvent& e) {
  TakeState* s = e.kind == QueuedEvent::Key      ? &g_in.keyTake[e.a]
                 : e.kind == QueuedEvent::Button ? &g_in.buttonTake[e.a]
                                                 : nullptr;
  if (!s) return Decision::now;
  if (e.down) {
    if (s->released || s->releaseWaits) return Decision::nextTick;
    s->pressed = true;
    return Decision::now;
  }
  if (s->pressed) {
    s->releaseWaits = true;
    return Decision::releaseLater;
  }
  s->released = true;
  return Decision::now;
}

void Apply(const QueuedEvent& e) {
  switch (e.kind) {
    case QueuedEvent::Key: InputKeyEvent(e.a, e.down); break;
    case QueuedEvent::PadKey: InputPadKey(e.a, e.down); break;
    case QueuedEvent::Move: InputMouseMove(e.a, e.b); break;
    case QueuedEvent::At: InputPointerAt(e.a, e.b); break;
    case QueuedEvent::Button: InputMouseButton(e.a, e.down); break;
    case QueuedEvent::Focus:
      if (!e.down) InputReleaseAll();
      InputSetFocus(e.down);
      break;
    case QueuedEvent::Text:
      if (g_in.hostText) AddTyped(e.a, e.c);
      break;
  }
}

void Enqueue(const QueuedEvent& e) {
  if (g_queueCount == kQueueRoom) {
    Apply(g_queue[g_queueHead]);
    g_queueHead = (g_queueHead + 1) % kQueueRoom;
    --g_queueCount;
  }
  g_queue[(g_queueHead + g_queueCount) % kQueueRoom] = e;
  ++g_queueCount;
}
}  // namespace

void InputReset() {
  const int32_t* cx = g_in.cursorX;
  const int32_t* cy = g_in.cursorY;
  const bool hostText = g_in.hostText;
  std::memset(&g_in, 0, sizeof g_in);
  for (int b = 0; b < 4; ++b) {
    g_in.pendingButton[b] = -1;
    g_in.button[b] = -1;
  }
  g_in.cursorX = cx;
  g_in.cursorY = cy;
  g_in.hostText = hostText;
  g_queueHead = g_queueCount = 0;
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
  std::memcpy(g_in.typed, g_in.pendingTyped, sizeof g_in.typed);
  g_in.typedCount = g_in.pendingTypedCount;
  g_in.pendingTypedCount = 0;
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
  // sample reads as released, and what was typed for the old screen stays there.
  for (int k = 0; k < 256; ++k) {
    if (HeldByHost(k)) g_in.latchedKeys[k] = true;
    g_in.keys[k] = false;
  }
  for (int b = 0; b < 4; ++b) {
    if (g_in.pendingButton[b] == 1) g_in.latchedButtons[b] = true;
    if (g_in.button[b] == 1) g_in.button[b] = g_in.pendingButton[b];
  }
  g_in.typedCount = 0;
}

void InputKeyEvent(int scanCode, bool down) {
  if (scanCode <= 0 || scanCode >= 256) return;
  const bool wasHeld = g_in.pendingKeys[scanCode];
  g_in.pendingKeys[scanCode] = down;
  if (down && !wasHeld) TypeOnPress(scanCode);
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
  for (TakeState& t : g_in.keyTake) t.releaseWaits = false;
  for (int k = 0; k < 256; ++k)
    if (g_in.padHolds[k] == 0) g_in.latchedKeys[k] = false;
}

void QueueKeyEvent(double time, int scanCode, bool down) {
  if (scanCode > 0 && scanCode < 256) Enqueue({QueuedEvent::Key, down, 0, scanCode, 0, time});
}
void QueuePadKey(double time, int scanCode, bool down) {
  if (scanCode > 0 && scanCode < 256) Enqueue({QueuedEvent::PadKey, down, 0, scanCode, 0, time});
}
void QueueMouseMove(double time, int dx, int dy) { Enqueue({QueuedEvent::Move, false, 0, dx, dy, time}); }
void QueuePointerAt(double time, int x, int y) { Enqueue({QueuedEvent::At, false, 0, x, y, time}); }
void QueueMouseButton(double time, int button, bool down) {
  if (button >= 0 && button < 4) Enqueue({QueuedEvent::Button, down, 0, button, 0, time});
}
void QueueFocus(double time, bool focused) { Enqueue({QueuedEvent::Focus, focused, 0, 0, 0, time}); }
void QueueText(double time, int scanCode, char c) {
  if (c != 0) Enqueue({QueuedEvent::Text, false, c, scanCode, 0, time});
}

void InputTakeEvents(double time) {
  // Releases held back from the previous take happened before anything queued now.
  for (int k = 0; k < 256; ++k) {
    TakeState& t = g_in.keyTake[k];
    if (t.releaseWaits) InputKeyEvent(k, false);
    t = {false, t.releaseWaits, false};
  }
  for (int b = 0; b < 4; ++b) {
    TakeState& t = g_in.buttonTake[b];
    if (t.releaseWaits) InputMouseButton(b, false);
    t = {false, t.releaseWaits, false};
  }
  while (g_queueCount > 0 && g_queue[g_queueHead].time <= time) {
    const QueuedEvent& e = g_queue[g_queueHead];
    const Decision d = Decide(e);
    if (d == Decision::nextTick) break;
    if (d == Decision::now) Apply(e);
    g_queueHead = (g_queueHead + 1) % kQueueRoom;
    --g_queueCount;
  }
}

double OldestQueuedPress() {
  for (int i = 0; i < g_queueCount; ++i) {
    const QueuedEvent& e = g_queue[(g_queueHead + i) % kQueueRoom];
    if (e.kind == QueuedEvent::Key || e.kind == QueuedEvent::PadKey || e.kind == QueuedEvent::Button)
      return e.time;
  }
  return 1e300;
}

bool AnythingHeld() {
  for (int k = 0; k < 256; ++k)
    if (HeldByHost(k)) return true;
  for (int b = 0; b < 4; ++b)
    if (g_in.pendingButton[b] == 1) return true;
  return false;
}

void InputUseHostText(bool on) { g_in.hostText = on; }

int TypedCount() { return g_in.typedCount; }

TypedKey Typed(int index) {
  return index >= 0 && index < g_in.typedCount ? g_in.typed[index] : TypedKey{0, 0};
}
