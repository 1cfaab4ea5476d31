// Speed of the flight tick with the engine on, steering and every particle emitter firing, recorded for a replay or not.
#include <benchmark/benchmark.h>

#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/camera.h"
#include "flight/ground.h"
#include "flight/landing.h"
#include "flight/warnings.h"
#include "flight/particles.h"
#include "flight/replay.h"
#include "flight/snapshot.h"
#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"

namespace {

// Arg 0: the replay recording off; 1: on, as in the game (the steering key changes every eight
// ticks, so key records are written too, and a hash every 100 ticks).
void BM_FlightTick(benchmark::State& state) {
  ResetProgramState();
  RandomSeed(42);
  InitDefaultLevel();
  Options.Particles = 10;
  SetReplayRecordingOn(state.range(0) != 0);
  GenerateRandomLevel();
  InputKeyEvent(keyDown, true);
  InputKeyEvent(keyLeft, true);
  Craft.Fuel = 1e7f;
  int64_t ticks = 0;
  for (auto _ : state) {
    // Every 32 ticks: back to the middle of the level, cool, fire the shockcooler again, so
    // that the engine, the side puffs and the cooling cloud all emit on every tick. (A few
    // stores; pausing the timer would cost far more than they do.)
    if ((ticks & 31) == 0) {
      Craft.X = 1500.0f;
      Craft.Y = -6000.0f;
      Craft.SpeedX = Craft.SpeedY = 0.0f;
      Craft.Heat = 300.0f;
      Craft.Landed = 0;
      FlightState = 1;
      Exploding = false;
      CoolerEmitCount = 0;
    }
    if ((ticks & 7) == 0) InputKeyEvent(keyLeft, (ticks & 8) == 0);
    FlightTick();
    ++ticks;
  }
  if (state.range(0) != 0 && !ReplayRecording()) state.SkipWithError("the recording stopped");
  state.counters["ns/tick"] = benchmark::Counter(static_cast<double>(ticks),
                                                 benchmark::Counter::kIsRate |
                                                     benchmark::Counter::kInvert);
  InputReset();
}
BENCHMARK(BM_FlightTick)->ArgName("recording")->Arg(0)->Arg(1)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

namespace {
// One check of a replay: the world taken, written canonically and hashed (every 100 ticks).
void BM_WorldHash(benchmark::State& state) {
  ResetProgramState();
  RandomSeed(42);
  InitDefaultLevel();
  GenerateRandomLevel();
  for (auto _ : state) benchmark::DoNotOptimize(FlightWorldHash());
}
BENCHMARK(BM_WorldHash);
}  // namespace
