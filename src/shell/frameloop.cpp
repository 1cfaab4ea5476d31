// The idle pass: render once, then run the owed ticks, each dispatched to the active screen.
#include "shell/frameloop.h"

#include "platform/files.h"
#include "platform/timer.h"
#include "shell/notice.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {
FrameTimer g_timer;
bool (*g_beforeTick)() = nullptr;
void (*g_afterTick)() = nullptr;
}  // namespace

void StartFrameTimer(double now) { g_timer.Start(now); }

int MeasuredFps() { return g_timer.MeasuredFps(); }

void SetTickHooks(bool (*beforeTick)(), void (*afterTick)()) {
  g_beforeTick = beforeTick;
  g_afterTick = afterTick;
}

void ProgramPass(double now) {
  const int ticks = g_timer.Pass(now);
  try {
    DispatchRender();
  } catch (const IOError& e) {
    ShowErrorBox(e.what());
  }
  for (int i = 0; i < ticks && !ApplicationTerminated(); ++i) {
    if (g_beforeTick && !g_beforeTick()) break;
    try {
      DispatchProcess();
    } catch (const IOError& e) {
      ShowErrorBox(e.what());
    }
    NoticeTick();
    if (g_afterTick) g_afterTick();
  }
}
