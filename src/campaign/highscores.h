// The highscore table of quick games: the score formula, "scores.dat", and the highscore screen.
#pragma once
#include <cstdint>
#include <string>
#include "shell/menu.h"

class JsonOut;

extern int32_t LastScore;
extern int32_t HighscoreScores[6];
extern std::string HighscoreNames[6];
extern TFlame HighscoreFlames[256];

// The score of a concluded quick game.
int32_t QuickGameScore();
// Ends the quick game, enters Score with the player's name into the table and its file, and
// shows the highscore screen (the main menu when the table cannot be read or kept).
void EnterHighscore(int32_t score);
void HighscoreTick();
void DrawHighscores();
// The screen record's way out: the menus' counter and arming start again.
void HighscoresLeave(int32_t to);

// Loads the replay of the table's best row for playing, when there is one and it is that row's
// (its name and score match); false otherwise.
bool LoadBestScoreReplay();

void ResetHighscores();
void DumpHighscores(JsonOut& out);
