// The credits screen: falling fireballs with spark trails, drifting clouds and the team's names.
#pragma once
#include <cstdint>
#include "platform/types.h"

// Credits: fireballs (element 0 of a row is the head, 1..127 its sparks) and drifting clouds.
struct TCreditsParticle {
  float X, Y;
  float SpeedX, SpeedY;
  uint8_t Angle;
  uint8_t Age;
  bool Alive;
  uint32_t Scale;
};
struct TCloud {
  float X, Y;
  float SpeedY;
  uint8_t Pattern;
  int32_t Scale;
};
extern TCreditsParticle Fireballs[8][128];
extern TCloud Clouds[10];
extern ImageHandle FireballImage, CloudImage, SparkImage;

// The screen record's ways in and out: images, stars, fireballs and clouds; the images go.
void EnterCredits(int32_t from);
void LeaveCredits(int32_t to);
void CreditsTick();
void CreditsRender();
void FreeCreditsImages();
void LaunchFireball(int k);

void ResetCredits();
