// The program's composition: the one screen table, the state of every part in one reset and one dump, the runner's entries.
#include "app/program.h"

#include <cstring>

#include "campaign/campaign.h"
#include "campaign/conclude.h"
#include "campaign/highscores.h"
#include "campaign/pause.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "campaign/totals.h"
#include "editor/editor.h"
#include "editor/view.h"
#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/landing.h"
#include "flight/particles.h"
#include "flight/render.h"
#include "flight/replay.h"
#include "flight/roinks.h"
#include "flight/start.h"
#include "flight/values.h"
#include "flight/warnings.h"
#include "level/level.h"
#include "level/view.h"
#include "menus/fileselect.h"
#include "menus/gameselect.h"
#include "platform/input.h"
#include "menus/mainmenu.h"
#include "menus/options.h"
#include "screens/credits.h"
#include "screens/ending.h"
#include "screens/intro.h"
#include "screens/replay.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/notice.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {

// Every screen of the program: what entering and leaving it does, its tick and its frame.
// Modes not listed here (2, 8, 9, 10) name no screen.
const TScreen kScreens[] = {
    {modeMainMenu, MainMenuEnter, MainMenuLeave, MainMenuTick, DrawMainMenu},
    // The campaign's totals are kept around the flight's own tick.
    {modeFlight, nullptr, FlightLeave, CampaignFlightTick, RenderFlight},
    {modeCredits, EnterCredits, LeaveCredits, CreditsTick, CreditsRender},
    {modeGameSelect, EnterGameSelect, nullptr, GameSelectTick, DrawGameSelect},
    {modePause, PauseEnter, PauseLeave, PauseTick, DrawPause},
    {modeIntro, IntroEnter, IntroLeave, IntroTick, IntroRender},
    {modeHighscores, nullptr, HighscoresLeave, HighscoreTick, DrawHighscores},
    {modeShopOpening, nullptr, ShopLeave, ShopOpeningTick, DrawShop},
    {modeShop, nullptr, ShopLeave, ShopTick, DrawShop},
    {modeShopClosing, nullptr, ShopLeave, ShopClosingTick, DrawShop},
    {modeFileSelect, nullptr, nullptr, FileSelectTick, DrawFileSelect},
    {modeOptions, EnterOptions, LeaveOptions, OptionsTick, DrawOptions},
    {modeEditor, EditorEnter, EditorLeave, EditorTick, DrawEditor},
    {modeReplay, ReplayEnter, ReplayLeave, ReplayScreenTick, DrawReplayScreen},
    {modeEnding, EndingEnter, EndingLeave, EndingTick, DrawEnding},
};

// The headless runner's entries go straight to a screen the way the game would get there.
void EnterQuickGameDirectly() {
  // As if QUICK GAME had been chosen; the intro is simply left behind.
  PrepareQuickGame();
  SetScreenMode(modeFlight);
}

// A campaign level flown with the new game's craft, for pictures and tests of each world.
void EnterCampaignLevelDirectly(int level) {
  NewGame(false);
  LevelNumber = static_cast<uint8_t>(level);
  ApplyPurchases();
  StartCampaignLevel(level);
}

struct Entry {
  const char* name;
  void (*enter)();
};
const Entry kEntries[] = {
    {"mainmenu", LeaveIntro},
    {"quickgame", EnterQuickGameDirectly},
    {"credits", [] { SwitchScreen(modeCredits); }},
    // As if the last world had just been won by a new campaign (totals zero).
    {"ending",
     [] {
       NewGame(false);
       LevelNumber = 13;
       SwitchScreen(modeEnding);
     }},
    {"campaign", [] { NewGame(false); }},
    {"custom", [] { NewGame(true); }},
    // The selector and the options are reached from the main menu, which gets ready first.
    {"load",
     [] {
       LeaveIntro();
       OpenFileSelector("load", "save", actLoadGame, retMainMenu);
     }},
    {"options",
     [] {
       LeaveIntro();
       SwitchScreen(modeOptions);
     }},
    // As if START GAME had been chosen on the main menu.
    {"gameselect",
     [] {
       LeaveIntro();
       SwitchScreen(modeGameSelect);
     }},
    // As if MAP EDITOR had been chosen on the main menu.
    {"editor",
     [] {
       LeaveIntro();
       SwitchScreen(modeEditor);
     }},
};

// "level:N" with N a campaign level 0..13; -1 for anything else.
int LevelOfEntry(const char* name) {
  const char* prefix = "level:";
  if (std::strncmp(name, prefix, 6) != 0) return -1;
  const char* digits = name + 6;
  if (!*digits || std::strlen(digits) > 2) return -1;
  int level = 0;
  for (const char* c = digits; *c; ++c) {
    if (*c < '0' || *c > '9') return -1;
    level = level * 10 + (*c - '0');
  }
  return level <= 13 ? level : -1;
}

float ShopFuel() { return static_cast<float>(TradeMenu.Fuel); }

uint8_t ReplayKind() {
  if (QuickGame) return replayQuickGame;
  return TradeMenu.CustomGame ? replayCustom : replayCampaign;
}

}  // namespace

void InstallProgram() {
  InstallScreens(kScreens, static_cast<int>(sizeof kScreens / sizeof kScreens[0]));
  SetLevelConclusion(ConcludeLevel);
  SetNewGameStart(NewGame);
  SetShopFuelReader(ShopFuel);
  SetReplayKindReader(ReplayKind);
  SetShopRequests([] { OpenFileSelector("save", "save", actSaveGame, retShop); }, OpenMapSelector);
  SetFileAction(actPlayMap, PlayMapAction);
  SetFileAction(actLoadGame, LoadGameAction);
  SetFileAction(actSaveGame, SaveGameAction);
  SetFileDescriber(DescribeSaveGame);
  // The editor's maps are loaded and saved (Load Map, and Save Map or F2) through the file
  // selector, which returns to the editor.
  SetEditorFileRequests([] { OpenFileSelector("open", "map", actEditorMap, retEditor); },
                        [] { OpenFileSelector("save", "map", actEditorMap, retEditor); });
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
  ResetFlightAssets();
  ResetRoinks();
  ResetFlight();
  ResetCampaign();
  ResetShop();
  ResetHighscores();
  ResetPause();
  ResetMainMenu();
  ResetGameSelect();
  ResetFileSelect();
  ResetOptions();
  ResetIntro();
  ResetCredits();
  ResetEnding();
  ResetCampaignTotals();
  ResetEditor();
  ResetReplay();
  ResetReplayScreen();
  ResetNotice();
  InstallProgram();
}

void DumpState(JsonOut& out) {
  DumpCampaign(out);
  DumpShop(out);
  DumpHighscores(out);
  DumpPause(out);
  DumpFlight(out);
  DumpLevel(out);
  DumpGameSelect(out);
  DumpFileSelect(out);
  DumpOptionMenu(out);
  DumpMainMenu(out);
  DumpIntro(out);
  DumpReplayScreen(out);
  DumpEnding(out);
  DumpCampaignTotals(out);
  Fields{out}("ScreenMode", ScreenMode);
  DumpHelpers(out);
  DumpNotice(out);
  DumpOptionsRecord(out);
  DumpEditor(out);
  DumpCurrentLevel(out);
}

bool RunEntry(const char* name) {
  if (const int level = LevelOfEntry(name); level >= 0) {
    EnterCampaignLevelDirectly(level);
    return true;
  }
  for (const Entry& e : kEntries)
    if (std::strcmp(e.name, name) == 0) {
      e.enter();
      return true;
    }
  return false;
}

bool HasEntry(const char* name) {
  if (LevelOfEntry(name) >= 0) return true;
  for (const Entry& e : kEntries)
    if (std::strcmp(e.name, name) == 0) return true;
  return false;
}
