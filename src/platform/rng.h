// The program's one pseudo-random generator (seedable, identical on every platform and library).
#pragma once
#include <cstdint>

// xoshiro-style 64-bit state generator. Random(n) takes the high 32 bits of the next output and
// maps them to 0..n-1 by multiplication ((v * n) >> 32); RandomReal takes the high 24 bits
// divided by 2^24, a float in [0, 1). Each call draws exactly one output.
void RandomSeed(uint64_t seed);
void RandomSeedFromClock();
int32_t Random(int32_t n);  // 0..n-1; 0 when n <= 0 (still draws once)
float RandomReal();         // [0, 1)
uint64_t RandomState();     // for tests and reproducibility checks
// The generator's whole state, to carry a run on exactly (replays). An all-zero state is not one
// the generator can be in; setting it is refused (false).
void RandomGetState(uint64_t (&state)[4]);
bool RandomSetState(const uint64_t (&state)[4]);
