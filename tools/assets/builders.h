// The asset builder's parts: images (into data.vtd), fonts, audio, the campaign, desktop icons and example maps; each writes into OutDir.
#pragma once
#include <string>

// Each returns true on success; on failure it prints why to stderr and returns false.
bool BuildImages(const std::string& outDir);  // writes OutDir/data.vtd
bool BuildFonts(const std::string& outDir);   // writes standard.Fnt, menu2.Fnt, menu.Fnt, begin.fnt
bool BuildAudio(const std::string& outDir);   // writes OutDir/audio/*.mp3 and *.mo3
bool BuildCampaign(const std::string& outDir);      // writes OutDir/campaign.cpm (the 14 levels)
bool BuildIcons(const std::string& outDir);         // writes OutDir/icons/SIZE/kestor-tomavind.png
bool BuildExampleMaps(const std::string& outDir);  // writes OutDir/maps/*.kmf
