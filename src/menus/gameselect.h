// The game selection: QUICK GAME, PLAY CAMPAIGN, COSTUM LEVEL, LOAD GAME over a ring and a wireframe.
#pragma once
#include <cstdint>
#include "platform/types.h"

extern uint8_t GameChoice;
extern ImageHandle ChoicePanel;

// The ring of dashes around the wireframe (Wire and its angle live in Menu).
struct TRingPoint {
  float X, Y;
};
struct TRingQuad {
  TRingPoint P[4];  // inner and outer corner at the dash's start angle, then at its end angle
};
extern int32_t RingSegments;
extern int32_t RingCenterX, RingCenterY;
extern TRingQuad RingQuads[100];
extern float RingRadius;
extern TColor32 RingColor;
extern float RingAngle;
extern float RingSpin;

// Ring and wireframe set-up (run by EnterMainMenu).
void SetUpGameSelectModel();
void EnterGameSelect();
void GameSelectTick();
void DrawGameSelect();
