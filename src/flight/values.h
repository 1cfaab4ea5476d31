// The game-wide values of the current game and flight: the kind of game, the flight's state, its earnings and accelerations.
#pragma once
#include <cstdint>

class JsonOut;

// States of a flight (FlightState).
enum : int32_t {
  flightDestroyed = 0,    // crashed: the explosion runs, then the flight starts again
  flightFlying = 1,
  flightLanded = 2,       // resting on a landing place: no gravity, no wind, no steering
  flightOverheated = 10,  // too hot: out of control until it lands or crashes
  flightComplete = 20,    // landed on the finishing place: MISSION COMPLETE
};

extern bool QuickGame;         // a quick game on a random landscape
extern bool RandomLevelSaved;  // F2 has kept this random landscape already
extern int32_t Attempts;       // flight starts since the random level was made
extern int32_t FlightState;
extern int32_t FlightEarnings; // money earned in this flight
extern float GravityAccel;     // Gravity / 4: the per-tick gravity term
extern float WindAccel;        // Wind / 100: the per-tick wind term

void ResetFlightValues();
