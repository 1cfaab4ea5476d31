// The idle pass that drives the program: one frame, then the ticks the frame timer owes.
#pragma once

// Starts the frame timer at Now (seconds), once start-up is complete.
void StartFrameTimer(double now);
// One idle pass at time Now: the active screen's frame, then its ticks (at most eight), each
// after taking the queued input up to its own time. An I/O error in either is shown in the
// error box and the program goes on.
void ProgramPass(double now);
// Measured frames per second of the frame timer.
int MeasuredFps();
// Hooks for the headless runner. BeforeTick returns false to stop the pass's remaining ticks.
void SetTickHooks(bool (*beforeTick)(), void (*afterTick)());
