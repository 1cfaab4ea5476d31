// The game-wide values of the current game and flight.
#include "flight/values.h"

bool QuickGame;
bool RandomLevelSaved;
int32_t Attempts;
int32_t FlightState;
int32_t FlightEarnings;
float GravityAccel;
float WindAccel;

void ResetFlightValues() {
  QuickGame = false;
  RandomLevelSaved = false;
  Attempts = 0;
  FlightState = flightDestroyed;
  FlightEarnings = 0;
  GravityAccel = 0.0f;
  WindAccel = 0.0f;
}
