// The program's composition: the one screen table, the state of every part in one reset and one dump, the runner's entries.
#include "app/program.h"

#include <cstring>

#include "campaign/campaign.h"
#include "campaign/conclude.h"
#include "campaign/highscores.h"
#include "campaign/pause.h"
#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/landing.h"
#include "flight/particles.h"
#include "flight/render.h"
#include "flight/roinks.h"
#include "flight/start.h"
#include "flight/values.h"
#include "flight/warnings.h"
#include "level/level.h"
#include "level/view.h"
#include "menus/gameselect.h"
#include "platform/input.h"
#include "menus/mainmenu.h"
#include "screens/credits.h"
#include "screens/intro.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {

// Every screen of the program: what entering and leaving it does, its tick and its frame.
// Modes not listed here (2, 8, 9, 10) name no screen.
const TScreen kScreens[] = {
    {modeMainMenu, MainMenuEnter, MainMenuLeave, MainMenuTick, DrawMainMenu},
    {modeFlight, nullptr, FlightLeave, FlightTick, RenderFlight},
    {modeCredits, EnterCredits, LeaveCredits, CreditsTick, CreditsRender},
    {modeGameSelect, EnterGameSelect, nullptr, GameSelectTick, DrawGameSelect},
    {modePause, PauseEnter, PauseLeave, PauseTick, DrawPause},
    {modeIntro, IntroEnter, IntroLeave, IntroTick, IntroRender},
    {modeHighscores, nullptr, HighscoresLeave, HighscoreTick, DrawHighscores},
};

// The headless runner's entries go straight to a screen the way the game would get there.
void EnterQuickGameDirectly() {
  // As if QUICK GAME had been chosen; the intro is simply left behind.
  PrepareQuickGame();
  SetScreenMode(modeFlight);
}

struct Entry {
  const char* name;
  void (*enter)();
};
const Entry kEntries[] = {
    {"mainmenu", LeaveIntro},
    {"quickgame", EnterQuickGameDirectly},
    {"credits", [] { SwitchScreen(modeCredits); }},
};

}  // namespace

void InstallProgram() {
  InstallScreens(kScreens, static_cast<int>(sizeof kScreens / sizeof kScreens[0]));
  SetLevelConclusion(ConcludeLevel);
  // A host that knows the pointer's place moves the game's cursor onto it.
  InputFollowCursor(&CursorPos.X, &CursorPos.Y);
}

void ResetProgramState() {
  ResetShell();
  ResetHelpers();
  ScreenMode = -1;  // no screen yet
  ResetLevelState();
  ResetView();
  ResetCraft();
  ResetFlightValues();
  ResetLanding();
  ResetParticles();
  ResetWarnings();
  ResetStart();
  ResetFlightAssets();
  ResetRoinks();
  ResetFlight();
  ResetCampaign();
  ResetHighscores();
  ResetPause();
  ResetMainMenu();
  ResetGameSelect();
  ResetIntro();
  ResetCredits();
  InstallProgram();
}

void DumpState(JsonOut& out) {
  DumpCampaign(out);
  DumpHighscores(out);
  DumpPause(out);
  DumpFlight(out);
  DumpLevel(out);
  DumpGameSelect(out);
  DumpMainMenu(out);
  DumpIntro(out);
  Fields{out}("ScreenMode", ScreenMode);
  DumpHelpers(out);
  DumpOptions(out);
}

bool RunEntry(const char* name) {
  for (const Entry& e : kEntries)
    if (std::strcmp(e.name, name) == 0) {
      e.enter();
      return true;
    }
  return false;
}

bool HasEntry(const char* name) {
  for (const Entry& e : kEntries)
    if (std::strcmp(e.name, name) == 0) return true;
  return false;
}
