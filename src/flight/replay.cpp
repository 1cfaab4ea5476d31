// The replay hooks of the flight tick: each goes to the player while a replay plays, and to the recorder otherwise.
#include "flight/replay.h"

void ReplayFlightStarted() {
  if (ReplayPlaying())
    PlayerFlightStarted();
  else
    RecorderFlightStarted();
}

void ReplayTickBegin() {
  if (!ReplayPlaying()) RecorderTickBegin();
}

uint8_t ReplayKeys(uint8_t live) {
  if (ReplayPlaying()) return PlayerKeys();
  RecorderKeys(live);
  return live;
}

void ReplayLeaving(uint8_t phase) {
  if (!ReplayPlaying()) RecorderLeaving(phase);
}

void ReplayLeavePoint(uint8_t phase) {
  if (ReplayPlaying()) PlayerLeavePoint(phase);
}

void ReplayTickEnd() {
  if (ReplayPlaying())
    PlayerTickEnd();
  else
    RecorderTickEnd();
}

void ReplayFlightEnded(uint8_t reason) {
  if (!ReplayPlaying()) RecorderFlightEnded(reason);
}

bool ReplayRecording() { return RecorderActive() && !ReplayPlaying(); }

void ResetReplay() {
  ResetReplayRecorder();
  ResetReplayPlayer();
}

void DumpReplay(JsonOut& out) {
  DumpReplayRecorder(out);
  DumpReplayPlayer(out);
}
