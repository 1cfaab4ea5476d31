// Every flight recorded as it is flown: the recording's stream, the finished file and where it is kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class JsonOut;

// The recorder's part of the flight tick's hooks (flight/replay.h), which call these only while
// no replay plays.
void RecorderFlightStarted();
void RecorderTickBegin();
void RecorderKeys(uint8_t live);
void RecorderLeaving(uint8_t phase);
void RecorderTickEnd();
void RecorderFlightEnded(uint8_t reason);
// A recording is running (also while the replay player has the flight).
bool RecorderActive();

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
// Recording is on unless this turns it off (to measure what it costs).
void SetReplayRecordingOn(bool on);
// The last finished recording as a whole replay file, in memory until the next one ends; null
// when there is none.
uint8_t* LastReplay(std::size_t& size);
// Where the player's replays are kept: "replays" in the player's folder.
std::filesystem::path ReplayFolder();

void ResetReplayRecorder();
void DumpReplayRecorder(JsonOut& out);
