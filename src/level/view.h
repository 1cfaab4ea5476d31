// The view: world to screen, the zoomed view, the minimap, the parallax offsets and the visible terrain.
#pragma once
#include <cstdint>
#include "shell/numbers.h"

extern float CameraX, CameraY;
extern float BackgroundX, BackgroundY;
extern float SunShiftX, SunShiftY;
extern bool ZoomActive;

int32_t ToScreenX(float x);
int32_t ToScreenY(float y);
int32_t ZoomX(float x);
int32_t ZoomY(float y);
// The plain view, or the zoomed view when ZOOM is set (the layers that follow the zoom).
int32_t ViewX(float x, bool zoom);
int32_t ViewY(float y, bool zoom);
int32_t MapX(float x);
int32_t MapY(float y);

// Terrain index ranges of the main view and the minimap (inclusive).
void ViewPointRange(int& first, int& last);
void MapPointRange(int& first, int& last);
// A point range narrowed to the segments i..i+1 whose both points the level really has.
void SegmentRange(int& first, int& last);

void ResetView();

// Centre of landing place c: (32 x c - 32, Y of point c), the point index clamped.
float PlaceCentreX(int32_t c);
float PlaceCentreY(int32_t c);
