// The pause menu of a flight: RESUME GAME, RESTART, QUIT GAME.
#include "campaign/pause.h"

#include <cstdint>

#include "campaign/highscores.h"
#include "campaign/shop.h"
#include "flight/assets.h"
#include "flight/replay.h"
#include "flight/values.h"
#include "level/level.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/menu.h"
#include "shell/screens.h"
#include "shell/shell.h"

int8_t PauseChoice;

namespace {

constexpr int kPauseEntries = 3;
constexpr const char* kPauseText[kPauseEntries] = {"RESUME GAME", "RESTART", "QUIT GAME"};

// The panel the entries sit on: the monitor of the shop and the options, centred.
ImageHandle g_panel = 0;
constexpr int kPanelLeft = 128;
constexpr int kPanelTop = 64;
constexpr int kEntryTop = 150;  // the first entry's text; one entry every kEntryStep pixels
constexpr int kEntryStep = 30;
bool g_buttonWasDown = false;  // a click acts when the button goes down, not while it is held

TRect EntryRect(int i) {
  const int w = TextWidth(MenuFont, kPauseText[i]);
  return RectLTWH(250 - w / 2, kEntryTop - 4 + kEntryStep * i, w + 15, kEntryStep);
}

int ChoiceIndex() { return PauseChoice < 0 ? 0 : PauseChoice > 2 ? 2 : PauseChoice; }

// RESTART outside a quick game: back to the shop of the same level, with the shop's values of
// that visit (the flight's fuel use is forgotten, the purchases can be changed again).
void RestartFromShop() { OpenShop(TradeMenu.CustomGame, false, false); }

void QuitGame() {
  if (QuickGame) {
    EnterHighscore(0);
    return;
  }
  SwitchScreen(modeMainMenu);
}

}  // namespace

// A held Up or Down steps every 10 ticks once it repeats.
constexpr int kRepeatTicks = 10;

void PauseEnter(int32_t) {
  TickCount = 0;
  MenuArmed = false;
  g_buttonWasDown = true;  // a button still held from the flight is no click
  // Without its panel the menu still works: the entries are drawn on the stars.
  if (g_panel == 0 && LoadImage(g_panel, "bscreen9", Options.MenuFormat) != 0) g_panel = 0;
}

bool PausePointer() {
  MenuFont.Scale = 256;
  // Only a move of the player's: a pointer resting over an entry leaves the choice to the keys.
  const bool moved = MouseDeltaX() != 0 || MouseDeltaY() != 0;
  const bool click = MouseDown(0) && !g_buttonWasDown;
  g_buttonWasDown = MouseDown(0);
  for (int i = 0; i < kPauseEntries; ++i) {
    if (!PointInRect(CursorPos, EntryRect(i))) continue;
    if (moved || click) PauseChoice = static_cast<int8_t>(i);
    return click;
  }
  return false;
}

void PauseLeave(int32_t to) {
  FreeImage(g_panel);
  // Anywhere but back into the flight, the flight is over: its recording is kept.
  if (to != modeFlight) ReplayFlightEnded(endLeft);
  // Quitting the game: the flight is over and the menus start counting again.
  if (to == modeMainMenu) {
    ReleaseFlightAssets();
    FreeShopImages();
    DisarmMenu();
  }
}

void ResetPause() {
  PauseChoice = 0;
  FreeImage(g_panel);
  g_buttonWasDown = false;
}

void DumpPause(JsonOut& out) { Fields{out}("PauseChoice", PauseChoice); }

void PauseTick() {
  StopFlightSounds(true);
  AdvanceStarsRightReenter();
  TickCount = static_cast<uint8_t>(TickCount + 1);
  if (TickCount > 30) MenuArmed = true;
  UpdateInput();
  MoveCursor();

  for (const int key : {keyUp, keyDown}) {
    if (!KeyFires(key)) continue;
    PauseChoice = static_cast<int8_t>(WrapChoice(PauseChoice, key == keyUp ? -1 : +1, kPauseEntries));
    TraceStep("pause", PauseChoice);
  }
  if (KeyDown(keyEscape) && MenuArmed) {
    TickCount = 0;
    InputArmed = false;
    SwitchScreen(modeFlight);
  }
  if ((PausePointer() || KeyDown(keyEnter)) && MenuArmed) {
    switch (PauseChoice) {
      case pauseResume:
        SwitchScreen(modeFlight);
        break;
      case pauseRestart:
        if (!QuickGame) RestartFromShop();
        break;
      case pauseQuit:
        QuitGame();
        break;
      default:
        break;
    }
  }
  if (ScreenMode == modePause) UpdateKeyHold(kRepeatTicks - 1);
}

void DrawPause() {
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  Screen.DrawImage(g_panel, kPanelLeft, kPanelTop, 0, fxBlend);
  StandardFont.Scale = 256;
  const std::string where =
      QuickGame              ? std::string("quick game")
      : TradeMenu.CustomGame ? std::string("custom game")
                             : "world " + std::to_string(LevelNumber + 1) + ": " +
                                   CampaignLevels[LevelNumber <= 13 ? LevelNumber : 0].Title.Str();
  const char* const heading = "game paused";
  TextOut(Screen, StandardFont, heading, 256 - TextWidth(StandardFont, heading) / 2, 94, 0x0000FF00u);
  TextOut(Screen, StandardFont, where, 256 - TextWidth(StandardFont, where) / 2, 112, 0x0000AA00u);
  MenuFont.Scale = 256;
  for (int i = 0; i < kPauseEntries; ++i) {
    const TColor32 color = (i == pauseRestart && QuickGame) ? 0x00008800u : 0x0000FF00u;
    TextOut(Screen, MenuFont, kPauseText[i], 255 - TextWidth(MenuFont, kPauseText[i]) / 2,
            kEntryTop + kEntryStep * i, color);
  }
  const TRect bar = EntryRect(ChoiceIndex());
  DrawHighlight(bar.Left, bar.Top, bar.Right - bar.Left, bar.Bottom - bar.Top);
  const char* const hint = "Escape returns to the flight";
  TextOut(Screen, StandardFont, hint, 256 - TextWidth(StandardFont, hint) / 2, 262, 0x0000AA00u);
  DrawCursor();
  Screen.EndScene();
  Screen.Present();
}
