// The briefing and the tip of each of the fourteen worlds, shown on the shop's INFO tab.
#pragma once
#include <string>
#include <vector>

struct TLevelInfo {
  std::vector<std::string> Lines[14];
};
extern TLevelInfo Briefings;
extern std::vector<std::string> Tips[14];

// Fills Briefings and Tips, and DefaultLevel (start-up).
void InitBriefings();
void ResetBriefings();
