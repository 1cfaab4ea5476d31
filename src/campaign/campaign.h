// Campaign progression: the level counter, briefings and tips, and the conclusion of a level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/types.h"

extern uint8_t LevelNumber;
// The shop's level picture ("levelpic" + LevelNumber), loaded at start-up.
extern ImageHandle LevelPicture;

struct TLevelInfo {
  std::vector<std::string> Lines[14];
};
extern TLevelInfo Briefings;
extern std::vector<std::string> Tips[14];

// Fills Briefings and Tips, and DefaultLevel (start-up).
void InitBriefings();
// Called once when a completed level is confirmed.
void ConcludeLevel();
// The campaign's step to the next level: LevelNumber += 1, Money += FlightEarnings, then the shop.
void OpenShopForNextLevel();
