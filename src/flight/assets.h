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
// Every flight image's handle, the craft's included: a replay shown from a menu sets the menu's
// flight images aside, loads its own and puts the menu's back afterwards.
struct TFlightImages {
  // Landscape, sun, the two lens flares, HUD panel, nebula, debris, flare; then the craft's:
  // craft, detail, downfire, cooling, bigfire.
  ImageHandle Handles[13];
};
// Takes the handles out of their places, which then hold none.
void SetAsideFlightImages(TFlightImages& images);
// Frees whatever the places hold now and puts Images back.
void PutBackFlightImages(const TFlightImages& images);
void ReleaseFlightAssets();

void ResetFlightAssets();
