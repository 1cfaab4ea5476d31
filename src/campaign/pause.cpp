// The pause menu of a flight: RESUME GAME, RESTART, QUIT GAME.
#include "campaign/pause.h"

#include <cstdint>

#include "campaign/highscores.h"
#include "campaign/shop.h"
#include "flight/assets.h"
#include "flight/replay.h"
#include "flight/values.h"
#include "platform/canvas.h"
#include "platform/font.h"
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
}

void PauseLeave(int32_t to) {
  // Anywhere but back into the flight, the flight is over: its recording is kept.
  if (to != modeFlight) ReplayFlightEnded(endLeft);
  // Quitting the game: the flight is over and the menus start counting again.
  if (to == modeMainMenu) {
    ReleaseFlightAssets();
    FreeShopImages();
    DisarmMenu();
  }
}

void ResetPause() { PauseChoice = 0; }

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
  if (KeyDown(keyEnter) && MenuArmed) {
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
  MenuFont.Scale = 256;
  for (int i = 0; i < kPauseEntries; ++i) {
    const TColor32 color = (i == pauseRestart && QuickGame) ? 0x00008800u : 0x0000FF00u;
    TextOut(Screen, MenuFont, kPauseText[i], 255 - TextWidth(MenuFont, kPauseText[i]) / 2,
            150 + 30 * i, color);
  }
  const int choice = ChoiceIndex();
  const int w = TextWidth(MenuFont, kPauseText[choice]);
  DrawHighlight(250 - w / 2, 146 + 30 * choice, w + 15, 30);
  Screen.EndScene();
  Screen.Present();
}
