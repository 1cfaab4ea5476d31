// The game selection: QUICK GAME, PLAY CAMPAIGN, COSTUM LEVEL, LOAD GAME over a ring and a wireframe.
#pragma once
#include <cstdint>
#include "platform/types.h"

class JsonOut;

// The entries, top to bottom (GameChoice).
enum : uint8_t {
  choiceQuickGame = 0,
  choicePlayCampaign = 1,
  choiceCostumLevel = 2,
  choiceLoadGame = 3,
};
constexpr int kChoiceEntries = 4;

// The ring of dashes around the wireframe.
struct TRingPoint {
  float X, Y;
};
struct TRingQuad {
  TRingPoint P[4];  // inner and outer corner at the dash's start angle, then at its end angle
};
// One vertex of the wireframe: screen x, depth, screen y, and its distances from the axes.
struct TWireVertex {
  float X, Y, Z, RXY, RXZ, RYZ;
};
// Vertices 0..11 are the model; the X field of vertex 16 keeps the model's rotation.
constexpr int kWireAngleSlot = 16;

struct TGameSelect {
  uint8_t GameChoice;
  ImageHandle ChoicePanel;
  int32_t RingSegments;
  int32_t RingCenterX, RingCenterY;
  TRingQuad RingQuads[100];
  float RingRadius;
  TColor32 RingColor;
  float RingAngle;
  float RingSpin;
  TWireVertex Wire[17];
};
extern TGameSelect GameSelect;

// What PLAY CAMPAIGN and COSTUM LEVEL start: a new game, campaign or custom (the program
// installs the campaign's).
void SetNewGameStart(void (*newGame)(bool customGame));
// Ring and wireframe set-up (run by EnterMainMenu).
void SetUpGameSelectModel();
// The screen record's way in: arming delay, the panel image, the first entry chosen.
void EnterGameSelect(int32_t from);
void GameSelectTick();
void DrawGameSelect();

void ResetGameSelect();
void DumpGameSelect(JsonOut& out);
