// The flight's images: loading them when a game starts and releasing them when it ends.
#pragma once
#include <cstdint>
#include "platform/types.h"

extern ImageHandle SunImage, LensFlareImage, LensFlare2Image, HudPanelImage, NebulaImage,
    DebrisImage, FlareImage;
// The ground texture of the current level ("landscape" + its number, format 21).
extern ImageHandle LandscapeImage;
// Loaded at start-up and kept for the whole run.
extern ImageHandle NextArrowImage;

void LoadFlightAssets();
void ReleaseFlightAssets();

void ResetFlightAssets();
