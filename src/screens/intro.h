// The scripted intro shown once at start-up, and the credits screen.
#pragma once
#include <cstdint>
#include <string>
#include "platform/types.h"

struct TIntro {
  ImageHandle ImgOldCraft, ImgNewCraft, ImgOldFlame, ImgExhaust, ImgLogo;
  uint32_t Ticks;
  int32_t Ground[21];
  float OldX, OldY;
  float NewX, NewY;
  float NewSpeedX, NewSpeedY;
  float OldFallSpeed;
  std::string Lines[10];
  uint8_t CurrentLine;
  TColor32 GroundColor;
  TColor32 TextColor;
  uint8_t OldAngle;
  uint8_t NewAngle;
  uint8_t LandscapeLevel;
  uint8_t LogoLevel;
};
extern TIntro Intro;
// Gravity of the new craft, in pixels per tick per tick (0 until it ignites).
extern float IntroGravity;

void IntroSetUp();
void IntroTick();
void IntroRender();
void FreeIntroImages();
void LeaveIntro();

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

void EnterCredits();
void CreditsTick();
void CreditsRender();
void FreeCreditsImages();
void LaunchFireball(int k);
