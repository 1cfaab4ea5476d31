// The idle-pass frame timer: one render per pass, then up to 8 ticks of 1/100 s each.
#pragma once

class FrameTimer {
 public:
  // Starts measuring at Now (seconds); no ticks are owed yet.
  void Start(double now);
  // Called at the start of each pass with the current time; returns the number of ticks to run
  // after this pass's render (0..8).
  int Pass(double now);
  // Frames per second measured over the last batch of passes (shown by the frame counter).
  int MeasuredFps() const { return fps_; }
  // Part of a tick owed but not run yet (0..1), after Pass.
  double Backlog() const { return accumulator_; }

 private:
  double last_ = 0.0;
  double accumulator_ = 0.0;
  double batchStart_ = 0.0;
  int batchPasses_ = 0;
  int fps_ = 0;
};
