// The keys a flight tick acts on, as bits: read from the keyboard, or from a replay.
#pragma once
#include <cstdint>

enum : uint8_t {
  keyBitThrust = 1,  // Down: the main engine
  keyBitLeft = 2,
  keyBitRight = 4,
  keyBitCooler = 8,  // Space: the shockcooler
  kKeyBitsAll = 15,
};

// The flight keys held in the input's last sample.
uint8_t LiveFlightKeys();
