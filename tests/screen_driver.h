// Driving the program's screens as the frame loop does: ticks of the active screen and key presses.
#pragma once

#include "platform/input.h"
#include "shell/helpers.h"
#include "shell/screens.h"

namespace testsupport {

// One tick of the active screen.
inline void Tick() { DispatchProcess(); }
inline void Ticks(int n) {
  for (int i = 0; i < n; ++i) Tick();
}
// A key pressed for one tick and released in the next.
inline void Press(int key) {
  InputKeyEvent(key, true);
  Tick();
  InputKeyEvent(key, false);
  Tick();
}

}  // namespace testsupport
