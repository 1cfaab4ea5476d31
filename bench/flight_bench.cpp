// Speed of the flight tick with the engine on, steering and every particle emitter firing.
#include <benchmark/benchmark.h>

#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/camera.h"
#include "flight/ground.h"
#include "flight/landing.h"
#include "flight/warnings.h"
#include "flight/particles.h"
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

void BM_FlightTick(benchmark::State& state) {
  ResetProgramState();
  RandomSeed(42);
  InitDefaultLevel();
  Options.Particles = 10;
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
    FlightTick();
    ++ticks;
  }
  state.counters["ns/tick"] = benchmark::Counter(static_cast<double>(ticks),
                                                 benchmark::Counter::kIsRate |
                                                     benchmark::Counter::kInvert);
  InputReset();
}
BENCHMARK(BM_FlightTick);

}  // namespace
