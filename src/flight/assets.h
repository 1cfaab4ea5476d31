// Flight images, the creatures' animation, and the flight scene's render routines.
#pragma once
#include <cstdint>
#include "platform/types.h"

extern ImageHandle SunImage, LensFlareImage, LensFlare2Image, HudPanelImage, NebulaImage,
    DebrisImage, FlareImage;
// Loaded at start-up and kept for the whole run.
extern ImageHandle RoinkImage, NextArrowImage;
extern uint16_t RoinkClock;

void LoadFlightAssets();
void ReleaseFlightAssets();
void UpdateRoinks();

// Render routine of the flight and its HUD layer.
void RenderFlight();
void DrawHud();
