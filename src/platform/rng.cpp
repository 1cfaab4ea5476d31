// Pseudo-random generator: splitmix64-seeded xoshiro256**.
#include "platform/rng.h"

#include <chrono>

namespace {
// The state starts nonzero, so Random works even before any seed.
uint64_t g_s[4] = {1, 2, 3, 4};

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t Next() {
  // The result is taken from the state before it is advanced.
  const uint64_t result = Rotl(g_s[1] * 5, 7) * 9;
  const uint64_t t = g_s[1] << 17;
  g_s[2] ^= g_s[0];
  g_s[3] ^= g_s[1];
  g_s[1] ^= g_s[2];
  g_s[0] ^= g_s[3];
  g_s[2] ^= t;
  g_s[3] = Rotl(g_s[3], 45);
  return result;
}
}  // namespace

void RandomSeed(uint64_t seed) {
  for (auto& s : g_s) {
    // Each of the four words takes the next splitmix64 output, with the seed stepped by a fixed
    // constant each time, so nearby seeds still give unrelated states.
    seed += 0x9E3779B97F4A7C15ull;
    uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    s = z ^ (z >> 31);
  }
}

void RandomSeedFromClock() {
  RandomSeed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int32_t Random(int32_t n) {
  // The draw happens before the n check so each call takes exactly one output. For example, v =
  // 2^31 with n = 6 gives (2^31 * 6) >> 32 = 3.
  const uint64_t v = Next() >> 32;
  if (n <= 0) return 0;
  return static_cast<int32_t>((v * static_cast<uint64_t>(n)) >> 32);
}

// The top 24 bits fit a float's mantissa exactly, so the result is a multiple of 2^-24 below 1.
float RandomReal() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }

uint64_t RandomState() { return g_s[0] ^ g_s[1] ^ g_s[2] ^ g_s[3]; }

void RandomGetState(uint64_t (&state)[4]) {
  for (int i = 0; i < 4; ++i) state[i] = g_s[i];
}

bool RandomSetState(const uint64_t (&state)[4]) {
  // An all-zero state is refused and the current state is kept.
  if ((state[0] | state[1] | state[2] | state[3]) == 0) return false;
  for (int i = 0; i < 4; ++i) g_s[i] = state[i];
  return true;
}
