// The main menu: sliding nozzle bar, flames, level pictures, credit line; the hub of the program.
#pragma once
#include <cstdint>
#include <string>
#include "platform/types.h"

struct TMenuItem {
  int32_t Left, Top, Width, Height;
  std::string Caption;
  int32_t Reserved;
};

struct TFlame {
  float X, Y, VX, VY;
  bool Active;
  uint32_t Pattern;
  int32_t Scale;
  uint8_t Angle;
};

struct TWireVertex {
  float X, Y, Z, RXY, RXZ, RYZ;
};

struct TMenu {
  TMenuItem Items[5];
  uint8_t MenuTick;
  int16_t BannerPos;
  std::string Banner;
  int32_t Selected;
  int32_t MoveDir;
  int32_t MoveTicks;
  int32_t MoveSteps;
  int32_t BarOffset;
  bool Moving;
  uint32_t FlameNext;
  TFlame Flames[64];
  ImageHandle ImgFlame, ImgNozzle, ImgNozzle2, ImgBack1, ImgBack2, ImgBack3, ImgLight;
  ImageHandle LevelPics[13];
  uint8_t LevelPicIndex;
  TWireVertex Wire[17];
};

extern TMenu Menu;
// The menu's own input arming (also used by the pause menu and the highscores).
extern bool MenuArmed;

void EnterMainMenu();
void FreeMainMenuImages();
void MainMenuTick();
void MainMenuInput();
void DrawMainMenu();
