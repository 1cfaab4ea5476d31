// The replay hooks of the flight tick: each goes to the player while a replay plays, and to the recorder otherwise.
#pragma once
#include <cstdint>

// The program and the screens set up and read the recorder and the player through these.
#include "flight/replay_player.h"
#include "flight/replay_recorder.h"

class JsonOut;

// What the flight tick calls, in its order.
// A flight starts (StartFlight): a recording still running ends there (the flight restarted),
// and the next flight tick begins a new one. During playback: the end of a restarted recording.
void ReplayFlightStarted();
// The first thing of a flight tick: a new recording takes the world as it starts, a recording
// coming back from the pause menu takes it again.
void ReplayTickBegin();
// The keys this tick acts on: the live ones (recorded when they change), or the replay's.
uint8_t ReplayKeys(uint8_t live);
// Recording: the flight is left at this point of its tick (Phase: leavePause, leaveConclude).
void ReplayLeaving(uint8_t phase);
// Playback: the point of the tick where a recording may have been left; its world is checked.
void ReplayLeavePoint(uint8_t phase);
// The last thing of a flight tick: every 100 ticks the world's hash is recorded or checked.
void ReplayTickEnd();
// The game has gone on to somewhere other than the pause menu, or the program ends: the
// recording ends with Reason and is kept.
void ReplayFlightEnded(uint8_t reason);

// A flight is being recorded now (not while a replay plays).
bool ReplayRecording();

void ResetReplay();
void DumpReplay(JsonOut& out);
