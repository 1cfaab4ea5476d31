// Gamepad controls to game keys, with the stick's dead zone and hysteresis.
#include "platform/gamepad.h"

#include "platform/input.h"

namespace {
// Each name's position is the enum value FromName returns for it; the static_asserts only catch a
// list whose length differs from the enum's Count.
constexpr std::string_view kButtonNames[] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
constexpr std::string_view kAxisNames[] = {"leftx",  "lefty",       "rightx",
                                           "righty", "lefttrigger", "righttrigger"};
static_assert(std::size(kButtonNames) == static_cast<std::size_t>(PadButton::Count));
static_assert(std::size(kAxisNames) == static_cast<std::size_t>(PadAxis::Count));

// Out of a full travel of 32768: 16384 is half of it and 11469 about 35 %, so a direction is held
// between the two thresholds only if it was already held.
constexpr int kPress = 16384;    // 50 % of the travel
constexpr int kRelease = 11469;  // 35 %

// A linear search with an exact, case-sensitive match; Out is left untouched when no name matches.
template <typename E, std::size_t N>
bool FromName(const std::string_view (&names)[N], std::string_view name, E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}
}  // namespace

bool PadButtonFromName(std::string_view name, PadButton& out) {
  return FromName(kButtonNames, name, out);
}
bool PadAxisFromName(std::string_view name, PadAxis& out) { return FromName(kAxisNames, name, out); }

int PadButtonKey(PadButton button) {
  switch (button) {
    case PadButton::A: return keyEnter;
    case PadButton::B:
    case PadButton::Start: return keyEscape;
    case PadButton::X: return keySpace;
    case PadButton::DpadUp: return keyUp;
    case PadButton::DpadDown: return keyDown;
    case PadButton::DpadLeft: return keyLeft;
    case PadButton::DpadRight: return keyRight;
    default: return 0;
  }
}

int PadAxisKey(PadAxis axis, int direction) {
  switch (axis) {
    case PadAxis::LeftX: return direction < 0 ? keyLeft : direction > 0 ? keyRight : 0;
    case PadAxis::LeftY: return direction < 0 ? keyUp : direction > 0 ? keyDown : 0;
    case PadAxis::RightTrigger: return direction > 0 ? keyDown : 0;
    default: return 0;
  }
}

// Only a change is reported, so repeated equal reports send nothing; Held is updated even for a
// control with no key (0), and a negative Time (kAtOnce) goes straight to InputPadKey instead of
// the queue.
void Gamepad::Hold(bool& held, int key, bool down, double time) {
  if (held == down) return;
  held = down;
  if (!key) return;
  if (time < 0)
    InputPadKey(key, down);
  else
    QueuePadKey(time, key, down);
}

void Gamepad::Button(PadButton button, bool down, double time) {
  const int b = static_cast<int>(button);
  if (b < 0 || b >= kButtons) return;
  Hold(buttons_[b], PadButtonKey(button), down, time);
}

void Gamepad::Axis(PadAxis axis, int value, double time) {
  const int a = static_cast<int>(axis);
  if (a < 0 || a >= kAxes) return;
  // Each axis is two directions judged apart: value -20000 gives the negative side a travel of
  // 20000 (held, as it is at least 16384) and the positive side -20000 (let go).
  auto held = [](bool was, int travel) { return was ? travel >= kRelease : travel >= kPress; };
  Hold(axisNegative_[a], PadAxisKey(axis, -1), held(axisNegative_[a], -value), time);
  Hold(axisPositive_[a], PadAxisKey(axis, +1), held(axisPositive_[a], value), time);
}

// Hold sends a release only for controls that are held now, so calling this twice sends nothing
// the second time.
void Gamepad::ReleaseAll(double time) {
  for (int b = 0; b < kButtons; ++b)
    Hold(buttons_[b], PadButtonKey(static_cast<PadButton>(b)), false, time);
  for (int a = 0; a < kAxes; ++a) {
    Hold(axisNegative_[a], PadAxisKey(static_cast<PadAxis>(a), -1), false, time);
    Hold(axisPositive_[a], PadAxisKey(static_cast<PadAxis>(a), +1), false, time);
  }
}
