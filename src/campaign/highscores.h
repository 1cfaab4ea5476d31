// The pause menu and the highscore table of quick games ("scores.dat").
#pragma once
#include <cstdint>
#include <string>
#include "menus/mainmenu.h"

extern int8_t PauseChoice;
extern int32_t LastScore;
extern int32_t HighscoreScores[6];
extern std::string HighscoreNames[6];
extern TFlame HighscoreFlames[256];

void PauseTick();
void DrawPause();
int32_t QuickGameScore();
void EnterHighscore(int32_t score);
void HighscoreTick();
void DrawHighscores();
