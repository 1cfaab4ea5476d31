// The camera: world to screen, the zoomed view, the minimap and the parallax offsets.
#pragma once
#include <cstdint>

extern float CameraX, CameraY;
extern float BackgroundX, BackgroundY;
extern float SunShiftX, SunShiftY;
extern bool ZoomActive;

int32_t ToScreenX(float x);
int32_t ToScreenY(float y);
int32_t ZoomX(float x);
int32_t ZoomY(float y);
int32_t MapX(float x);
int32_t MapY(float y);

// Terrain index ranges of the main view and the minimap (inclusive).
void ViewPointRange(int& first, int& last);
void MapPointRange(int& first, int& last);

void CameraStart();  // flight start, after the craft is placed
void CameraStep();   // per flight tick, after the motion step
void ZoomDecision(); // per flight tick when the Zoom option is on

// Int(v): truncation toward zero, saturating at the 64-bit range; NaN gives 0. World positions
// can hold anything a map file or a runaway craft puts there.
int64_t TruncSat(double v);
// Centre of landing place c: (32 x c - 32, Y of point c), the point index clamped.
float PlaceCentreX(int32_t c);
float PlaceCentreY(int32_t c);
