// The replay screen: a recorded flight shown by the idle main menu, or on its own (kestor -replay).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

class JsonOut;

struct TReplayScreen {
  bool Attract;        // shown by the idle main menu: any input goes back to it as it was
  bool Loaded;         // a replay is in place and playing
  uint32_t HoldTicks;  // ticks the last picture has stayed since the replay ended
  int32_t NextDemo;    // which shipped replay the next idle spell shows
};
extern TReplayScreen ReplayScreen;

// The last picture stays this long after the end (2 seconds).
constexpr uint32_t kReplayHoldTicks = 200;

// Plays the replay in Path on its own: the program ends with it (Escape ends it early). False,
// with a sentence for the player in Why, when the file is not a replay this program plays.
bool PlayReplayFile(const std::filesystem::path& path, std::string& why);

// The screen record.
void ReplayEnter(int32_t from);
void ReplayLeave(int32_t to);
void ReplayScreenTick();
void DrawReplayScreen();

void ResetReplayScreen();
void DumpReplayScreen(JsonOut& out);
