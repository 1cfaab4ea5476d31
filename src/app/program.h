// The program's composition: its screens, the reset and dump of all its state, the runner's entries.
#pragma once

class JsonOut;

// Installs the screen table and the links between the parts of the game (start-up and tests).
void InstallProgram();
// Resets every part of the program's state to its start value (zero unless a part says
// otherwise) and installs the program again: for tests and a fresh start.
void ResetProgramState();
// The program's state for the headless runner, part by part.
void DumpState(JsonOut& out);
// Headless entries: straight to a screen after start-up ("mainmenu", "quickgame", "credits",
// "campaign", "custom", "load", "options", "editor", "level:N").
bool RunEntry(const char* name);
bool HasEntry(const char* name);
