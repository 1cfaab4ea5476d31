// The flight tick: controls, thrust, rotation, gravity, wind, fuel, heat, camera, contact and crash.
#pragma once
#include <cstdint>

class JsonOut;

extern uint8_t SkyShade[3];  // red, green, blue
extern bool SunVisible;
extern int32_t ArrowFrame;

// The process routine of the flight screen.
void FlightTick();
// Engine, steering and shockcooler by the key bits of flight/keys.h.
void FlightControls(uint8_t keys);
void ThrustStep(int count, int sign);
void Rotate(int arg);
bool ContactTest();
// Installs what runs when a completed level is confirmed with a key.
void SetLevelConclusion(void (*conclude)());
// The screen record's way out: to the main menu, the flight is over.
void FlightLeave(int32_t to);

void ResetFlight();
void DumpFlight(JsonOut& out);
