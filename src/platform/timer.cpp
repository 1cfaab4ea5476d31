// Frame timer.
#include "platform/timer.h"

#include <cmath>

void FrameTimer::Start(double now) {
  last_ = now;
  batchStart_ = now;
  accumulator_ = 0.0;
  batchPasses_ = 0;
}

int FrameTimer::Pass(double now) {
  const double elapsed = now - last_;
  last_ = now;
  // Rate of this pass in passes per second, rounded as the classic timer did; a pass of more
  // than about two seconds rounds to 0 and then owes exactly one tick.
  const double rate = elapsed > 0.0 ? std::nearbyint(1.0 / elapsed) : 1e9;
  if (rate == 0.0)
    accumulator_ = 1.0;
  else
    accumulator_ += 100.0 / rate;
  if (accumulator_ > 8.0) accumulator_ = 8.0;

  ++batchPasses_;
  const int batch = fps_ > 65 ? 75 : fps_ > 44 ? 60 : fps_ > 20 ? 30 : 20;
  if (batchPasses_ >= batch) {
    const double ms = (now - batchStart_) * 1000.0;
    if (ms > 0.0) fps_ = static_cast<int>(std::nearbyint(batchPasses_ * 1000.0 / ms));
    batchPasses_ = 0;
    batchStart_ = now;
  }

  const int ticks = static_cast<int>(accumulator_);
  accumulator_ -= ticks;
  return ticks;
}
