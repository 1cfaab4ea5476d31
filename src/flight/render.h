// The flight scene's render routine.
#pragma once

// The render routine of the flight screen: the whole frame, HUD included.
void RenderFlight();
// The frame without showing it: the scene begun and drawn, HUD included, for a screen that draws
// more over it (a replay's label).
void DrawFlightScene();
