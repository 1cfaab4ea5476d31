// The flight scene's render routine.
#pragma once

// The render routine of the flight screen: the whole frame, HUD included.
void RenderFlight();
