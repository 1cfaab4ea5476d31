// The pause menu of a flight: RESUME GAME, RESTART, QUIT GAME.
#pragma once
#include <cstdint>

class JsonOut;

// The entries, top to bottom (PauseChoice).
enum : int8_t {
  pauseResume = 0,
  pauseRestart = 1,
  pauseQuit = 2,
};

// The chosen entry, kept from one pause to the next.
extern int8_t PauseChoice;

void PauseTick();
// The pointer over the entries: moving onto one chooses it, a click on one also acts on it
// (returns true then, as Enter would).
bool PausePointer();
void DrawPause();
// The screen record's ways in and out: a new pause counts its arming delay from 0; quitting to
// the main menu releases the flight.
void PauseEnter(int32_t from);
void PauseLeave(int32_t to);

void ResetPause();
void DumpPause(JsonOut& out);
