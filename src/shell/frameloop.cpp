// The idle pass: render once, then run the owed ticks, each dispatched to the active screen with the input up to its own time.
#include "shell/frameloop.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "shell/notice.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {
constexpr double kTickSeconds = 0.01;
// How far the ticks' input may trail the clock after stalls, before older presses are merged.
constexpr double kMostInputLag = 0.25;

FrameTimer g_timer;
double g_lastTickTime = 0.0;
bool (*g_beforeTick)() = nullptr;
void (*g_afterTick)() = nullptr;

// The time whose input a tick reads. Normally the tick's place on the clock. When a stall cost
// ticks (at most eight run in a pass), the ticks read the input 10 ms apart from where the last
// one stopped, so a press keeps its length in ticks. The lag is made up over quiet spans: with
// nothing held the next tick goes on to the clock, or to half a tick past the next press (away
// from the press's own moment, so a length of whole milliseconds counts the same ticks whatever
// the rounding); it never grows beyond kMostInputLag.
double InputTimeOfTick(double clockTime) {
  const double next = g_lastTickTime + kTickSeconds;
  double t = clockTime;
  // Half a tick of slack: frame times jitter, and only a real stall is worth trailing the clock.
  if (next < clockTime - kTickSeconds / 2 && (AnythingHeld() || OldestQueuedPress() <= clockTime)) {
    t = AnythingHeld() ? next
                       : std::clamp(OldestQueuedPress() + kTickSeconds / 2, next, clockTime);
    t = std::max(t, clockTime - kMostInputLag);
  }
  return std::max(t, g_lastTickTime);
}
}  // namespace

void StartFrameTimer(double now) {
  g_timer.Start(now);
  g_lastTickTime = now;
}

int MeasuredFps() { return g_timer.MeasuredFps(); }

void SetTickHooks(bool (*beforeTick)(), void (*afterTick)()) {
  g_beforeTick = beforeTick;
  g_afterTick = afterTick;
}

void ProgramPass(double now) {
  const int ticks = g_timer.Pass(now);
  const double backlog = g_timer.Backlog();
  try {
    DispatchRender();
  } catch (const IOError& e) {
    ShowErrorBox(e.what());
  }
  for (int i = 0; i < ticks && !ApplicationTerminated(); ++i) {
    if (g_beforeTick && !g_beforeTick()) break;
    g_lastTickTime = InputTimeOfTick(now - (backlog + (ticks - 1 - i)) * kTickSeconds);
    InputTakeEvents(g_lastTickTime);
    try {
      DispatchProcess();
    } catch (const IOError& e) {
      ShowErrorBox(e.what());
    }
    NoticeTick();
    if (g_afterTick) g_afterTick();
  }
}
