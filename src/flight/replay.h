// Every flight recorded as it is flown, and a recording played back through the flight's own tick.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "flight/replay_file.h"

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

// Recording's settings.
// Which kind of game is flown (replayQuickGame, replayCampaign, replayCustom); installed by the
// program, which knows a custom game from the campaign.
void SetReplayKindReader(uint8_t (*reader)());
// Whether a finished recording is written to "replays/last.krp" in the player's folder. Off
// until the program turns it on, so tests leave no files unless they ask.
void KeepReplayFiles(bool keep);
bool ReplayFilesKept();
// The name recordings carry; empty (the default): the player's name from the options.
void SetReplayPilot(const std::string& name);
// Who flies: the pilot set above, else the player's name from the options.
std::string ReplayPilotName();
bool ReplayRecording();
// Recording is on unless this turns it off (to measure what it costs).
void SetReplayRecordingOn(bool on);
// The last finished recording as a whole replay file, in memory until the next one ends; null
// when there is none.
uint8_t* LastReplay(std::size_t& size);
// Where the player's replays are kept: "replays" in the player's folder.
std::filesystem::path ReplayFolder();

// Playback. A replay is loaded and checked whole before anything of it is used.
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

void ResetReplay();
void DumpReplay(JsonOut& out);
