// The scripted intro shown once at start-up.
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

// Loads the intro's font and images and resets its script (the screen record's way in).
void IntroSetUp();
void IntroTick();
void IntroRender();
void FreeIntroImages();
// The end of the intro (its script's end or a key): on to the main menu.
void LeaveIntro();
// The screen record's ways in and out: the volume comes back to full on every way out.
void IntroEnter(int32_t from);
void IntroLeave(int32_t to);

void ResetIntro();
void DumpIntro(class JsonOut& out);

