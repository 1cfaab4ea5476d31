// Keyboard and mouse state by scan code, fed by the host's events and sampled by UpdateInput.
#pragma once
#include <cstdint>

// Scan codes the game names (the classic PC keyboard set numbering).
enum : int {
  keyEscape = 1,
  keyBackspace = 14,
  keyEnter = 28,
  keyLeftShift = 42,
  keySpace = 57,
  keyF1 = 59,
  keyF2 = 60,
  keyUp = 200,
  keyLeft = 203,
  keyRight = 205,
  keyDown = 208,
};

// Reads the keyboard state and the mouse movement and button events since the last call.
void UpdateInput();
bool KeyDown(int scanCode);
// The last event of the button (0 left, 1 right, 2 middle, 3 fourth) was a press / a release.
bool MouseDown(int button);
bool MouseUp(int button);
int MouseDeltaX();
int MouseDeltaY();
// True when any scan code 0..255 is down in the sampled state.
bool AnyKeyDown();
// True when the last sample holds any sign of a player: a key or a button down, or the mouse
// moved.
bool AnyInputNow();
// Keys and buttons held now read as up until they are released: a key or click belongs to the
// screen where it was pressed, so a screen that appears under a held key does not act on it.
void InputLatchHeld();

// Event side, used by the hosts.
void InputKeyEvent(int scanCode, bool down);
void InputMouseMove(int dx, int dy);
void InputMouseButton(int button, bool down);
// The pointer is at (X, Y) in canvas pixels (a host that knows where the pointer is). The next
// sample then reports the move that brings the game's cursor, followed with InputFollowCursor,
// exactly onto it.
void InputPointerAt(int x, int y);
void InputFollowCursor(const int32_t* x, const int32_t* y);
void InputReleaseAll();  // focus lost: every keyboard key up
void InputReset();       // all state cleared (tests, start-up)
// A game key held or let go by one control of a gamepad. The key reads down while the keyboard
// or any pad control holds it, so a d-pad and a stick (or two pads) pressing the same arrow do
// not release each other.
void InputPadKey(int scanCode, bool down);
// Whether the game's window has the keyboard focus (always, without a window). A flight pauses
// while it has not: the player is away.
void InputSetFocus(bool focused);
bool InputFocused();
