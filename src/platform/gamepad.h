// Gamepads turned into the keys the game already reads: no screen needs to know about them.
#pragma once
#include <string_view>

// The controls of a standard gamepad (the layout of an Xbox pad: A at the bottom of the four).
enum class PadButton : int {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Names as the headless input script writes them ("a", "start", "dpup", "leftx",
// "righttrigger", ...). False for an unknown name.
bool PadButtonFromName(std::string_view name, PadButton& out);
bool PadAxisFromName(std::string_view name, PadAxis& out);

// The game key a button presses (0 for none): A Enter, B and Start Escape, X Space (the
// shockcooler), the d-pad the arrows.
int PadButtonKey(PadButton button);
// The game key an axis presses when pushed toward Direction (-1 or +1; 0 for none): the left
// stick the arrows (up is negative), the right trigger the Down arrow (the engine).
int PadAxisKey(PadAxis axis, int direction);

// One pad: which of its controls hold a key now. Each change reaches the input state through
// InputPadKey, so the keyboard and other pads keep their own holds: at once, or queued for its
// tick when the event's Time (seconds, see QueuePadKey) is given.
class Gamepad {
 public:
  static constexpr double kAtOnce = -1.0;
  void Button(PadButton button, bool down, double time = kAtOnce);
  // Value -32768..32767 (triggers 0..32767). A direction is held from 50 % of the travel and let
  // go below 35 %, so a stick resting near the threshold does not chatter.
  void Axis(PadAxis axis, int value, double time = kAtOnce);
  // Everything this pad holds is let go (unplugged, or the window lost the focus).
  void ReleaseAll(double time = kAtOnce);

 private:
  static constexpr int kButtons = static_cast<int>(PadButton::Count);
  static constexpr int kAxes = static_cast<int>(PadAxis::Count);
  void Hold(bool& held, int key, bool down, double time);
  bool buttons_[kButtons] = {};
  bool axisNegative_[kAxes] = {};
  bool axisPositive_[kAxes] = {};
};
