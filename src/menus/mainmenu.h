// The main menu: sliding nozzle bar, flames, level pictures, credit line; the hub of the program.
#pragma once
#include <cstdint>
#include <string>
#include "platform/types.h"
#include "shell/menu.h"

class JsonOut;

// The entries, top to bottom.
enum : int32_t {
  menuStartGame = 0,
  menuOptions = 1,
  menuMapEditor = 2,
  menuCredits = 3,
  menuEndGame = 4,
};
constexpr int kMenuEntries = 5;

// The main menu. Its tick counter and input arming, which other screens share, are the shell's
// MenuTick and MenuArmed.
struct TMenu {
  TMenuItem Items[kMenuEntries];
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
  // Ticks without a key, a click or a mouse movement: after kAttractIdleTicks the menu shows a
  // replay until the player is back.
  uint32_t IdleTicks;
};
constexpr uint32_t kAttractIdleTicks = 3000;  // 30 seconds

extern TMenu Menu;

// Prepares the menu: music off, stars, flames, images, entries, the game selection's model.
void EnterMainMenu();
void FreeMainMenuImages();
void MainMenuTick();
void MainMenuInput();
void DrawMainMenu();
// The screen record's ways in and out: the menu is prepared on the way in unless it is still
// prepared (back from the options screen, or from the highscores, which prepared it), and its
// images go on every way out but to the options screen and to the replay it shows when left
// alone (it comes back to the menu as it was).
void MainMenuEnter(int32_t from);
void MainMenuLeave(int32_t to);

void ResetMainMenu();
void DumpMainMenu(JsonOut& out);
