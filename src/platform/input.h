// Keyboard and mouse state by scan code, fed by the host's events (at once, or queued with their time) and sampled by UpdateInput.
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

// Timed events. A host queues each event with the time it happened (seconds on the clock the
// frame loop runs on); before each tick the frame loop takes the events up to that tick's own
// time, so a press lasts as many ticks as it lasted hundredths of a second, however the frames
// ran. A key or button pressed and released within one take still reads down for that tick:
// its release is taken with the next tick; a second press waits for the tick after that, so
// taps that arrive together (a stalled program reads them all at once) still count one by one.
void QueueKeyEvent(double time, int scanCode, bool down);
void QueuePadKey(double time, int scanCode, bool down);
void QueueMouseMove(double time, int dx, int dy);
void QueuePointerAt(double time, int x, int y);
void QueueMouseButton(double time, int button, bool down);
// Focus lost (every keyboard key up, see InputReleaseAll) or gained.
void QueueFocus(double time, bool focused);
// A character the host's keyboard layout made (only with InputUseHostText), from ScanCode's
// press (0 when the host does not say which key).
void QueueText(double time, int scanCode, char c);
void InputTakeEvents(double time);
// Time of the oldest queued key or button event; a huge value when there is none.
double OldestQueuedPress();
// Whether a keyboard key, a pad control or a mouse button is held in the state taken so far.
bool AnythingHeld();

// Typing. Each press of a key is one typed key of the tick in which it went down, in order, so
// none is lost however fast the keys follow one another: Backspace and Enter as '\b' and '\r',
// letters and Space as the character of the keyboard layout. The layout is the host's own
// (characters queued by QueueText) once InputUseHostText(true); otherwise the fixed table of
// LayoutCharacter with Left Shift for capitals.
void InputUseHostText(bool on);
struct TypedKey {
  int ScanCode;  // the key pressed; 0 when the host did not say
  char Char;
};
// The keys typed since the previous UpdateInput, oldest first.
int TypedCount();
TypedKey Typed(int index);
