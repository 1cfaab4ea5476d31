// The campaign: a new game, and the briefing and the tip of every world.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/types.h"


struct TLevelInfo {
  std::vector<std::string> Lines[14];
};
extern TLevelInfo Briefings;
extern std::vector<std::string> Tips[14];

// Fills Briefings and Tips, and DefaultLevel (start-up).
void InitBriefings();
// Starts a campaign (CustomGame false) or a custom game on map files: the new craft with its
// 1000 $, the flight's images, and the shop for the first level.
void NewGame(bool customGame);

void ResetCampaign();
void DumpCampaign(class JsonOut& out);
