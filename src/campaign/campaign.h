// The campaign's texts: the briefing and the tip of every world, and the shop's level picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/types.h"

// The shop's level picture ("levelpic" + LevelNumber), loaded at start-up.
extern ImageHandle LevelPicture;

struct TLevelInfo {
  std::vector<std::string> Lines[14];
};
extern TLevelInfo Briefings;
extern std::vector<std::string> Tips[14];

// Fills Briefings and Tips, and DefaultLevel (start-up).
void InitBriefings();

void ResetCampaign();
void DumpCampaign(class JsonOut& out);
