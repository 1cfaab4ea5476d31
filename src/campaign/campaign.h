// The campaign: a new game, its craft and its first shop.
#pragma once

// Starts a campaign (CustomGame false) or a custom game on map files: the new craft with its
// 1000 $, the flight's images, and the shop for the first level.
void NewGame(bool customGame);

// The campaign's texts go (ResetBriefings); the dump is the level number played.
void ResetCampaign();
void DumpCampaign(class JsonOut& out);
