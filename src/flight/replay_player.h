// A recording played back through the flight's own tick, its world checked against the recorded hashes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "flight/replay_file.h"

class JsonOut;

// A replay is loaded and checked whole before anything of it is used.
bool LoadReplayFile(const std::filesystem::path& path, std::string& why);
bool LoadReplayBytes(const uint8_t* data, std::size_t size, std::string& why);
const TReplayHeader& LoadedReplay();
// Puts the replay's start world in place (the images loaded now stay); flight ticks then play it.
void StartPlayback();
void StopPlayback();
bool ReplayPlaying();
// The records that open the next tick (the keys, a world after the pause menu); false when the
// replay has ended and no more ticks are to run.
bool PlaybackBeginTick();
bool PlaybackFinished();
uint32_t PlaybackTick();  // ticks played
// The first tick whose world differed from the recorded hash, -1 while none did; the checks that
// matched.
int64_t ReplayMismatchTick();
uint32_t ReplayChecksPassed();

// The player's part of the flight tick's hooks (flight/replay.h), which call these only while a
// replay plays.
void PlayerFlightStarted();
uint8_t PlayerKeys();
void PlayerLeavePoint(uint8_t phase);
void PlayerTickEnd();

void ResetReplayPlayer();
void DumpReplayPlayer(JsonOut& out);
