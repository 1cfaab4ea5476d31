// The autopilot: holds the flight keys a player would, judging only what the flight shows.
#pragma once
#include <cstdint>

// What the autopilot has learnt and intends. It reads the craft's position, speed, attitude,
// fuel and heat, the ground and the landing places, and learns gravity and wind from how the
// craft moves; it never reads the level's hidden numbers or the random sequence.
struct TAutopilot {
  int32_t Attempt;  // the flight start (Attempts) the per-flight values belong to
  int8_t Target;    // landing place flown to; -1 none
  bool Approach;    // over the target and coming down
  bool Dropping;    // under upward gravity: committed to the fall onto the target
  int32_t StandTicks;
  float Ambient;  // heat at the flight's start: the world's own temperature
  // Gravity and wind as learnt from the motion: per-tick pull per tonne of mass, and per-tick
  // push times the mass.
  float GravityPerTonne, WindTonnes;
  bool Learnt;  // one tick of free flight has been watched
  // The last tick as it was decided, to learn from the next one.
  bool HaveLast, LastThrust;
  int32_t LastState;
  float LastSpeedX, LastSpeedY, LastDirX, LastDirY, LastFuel;
  float Pulse;  // thrust owed, spread over the ticks (a share of full thrust)
  // The keys held for the next tick.
  bool Thrust, Left, Right, Cooler;
};
extern TAutopilot Autopilot;

// Forgets everything; call before a level (the first tick then learns the world afresh).
void AutopilotReset();
// Decides the keys for the next flight tick and presses or releases them through the input
// layer, just as the host does for a player. Call once before each FlightTick.
void AutopilotTick();
// Releases the four flight keys.
void AutopilotReleaseKeys();

struct TAutopilotFlight {
  bool Completed;    // MISSION COMPLETE reached
  int32_t Attempts;  // flight starts used, the first included
  int32_t Ticks;     // flight ticks run
  float Fuel;        // fuel on board at the end
  int32_t Earnings;  // the last flight's earnings
};
// Flies the flight already started on CurrentLevel with Craft (StartCampaignLevel or
// StartFlight) until MISSION COMPLETE, until a start beyond MaxAttempts, or for MaxTicks.
// Runs FlightTick itself, so it serves in-process runs; the screens call AutopilotTick.
TAutopilotFlight AutopilotFly(int maxAttempts, int maxTicks);
