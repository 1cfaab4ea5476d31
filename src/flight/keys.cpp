// The keys a flight tick acts on, read from the keyboard's last sample.
#include "flight/keys.h"

#include "platform/input.h"

uint8_t LiveFlightKeys() {
  return static_cast<uint8_t>((KeyDown(keyDown) ? keyBitThrust : 0) |
                              (KeyDown(keyLeft) ? keyBitLeft : 0) |
                              (KeyDown(keyRight) ? keyBitRight : 0) |
                              (KeyDown(keySpace) ? keyBitCooler : 0));
}
