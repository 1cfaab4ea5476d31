// The pause menu of a flight: RESUME GAME, RESTART, QUIT GAME.
#include <cstdint>

#include "campaign/highscores.h"
#include "flight/assets.h"
#include "level/setup.h"
#include "menus/mainmenu.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/input.h"
#include "shell/json.h"
#include "shell/registry.h"
#include "shell/shell.h"

int8_t PauseChoice;

namespace {

constexpr const char* kPauseText[3] = {"RESUME GAME", "RESTART", "QUIT GAME"};

int ChoiceIndex() { return PauseChoice < 0 ? 0 : PauseChoice > 2 ? 2 : PauseChoice; }

// RESTART outside a quick game reopens the shop of the same level; this build has no shop yet,
// so the pause menu stays open.
void RestartFromShop() {}

void QuitGame() {
  if (QuickGame) {
    EnterHighscore(0);
    return;
  }
  ReleaseFlightAssets();
  EnterMainMenu();
  Menu.MenuTick = 0;
  MenuArmed = false;
  SetScreenMode(modeMainMenu);
}

void ResetPause() { PauseChoice = 0; }

void DumpPause(JsonOut& out) { out.Int("PauseChoice", PauseChoice); }

Registration reg([] {
  RegisterScreen(modePause, PauseTick, DrawPause);
  RegisterStateDump(DumpPause);
  RegisterReset(ResetPause);
});

}  // namespace

void PauseTick() {
  StopFlightSounds(true);
  AdvanceStarsRightReenter();
  TickCount = static_cast<uint8_t>(TickCount + 1);
  if (TickCount > 30) MenuArmed = true;
  UpdateInput();
  MoveCursor();

  if (TickCount % 10 == 0) {
    if (KeyDown(keyUp)) PauseChoice = PauseChoice <= 0 ? 2 : static_cast<int8_t>(PauseChoice - 1);
    if (KeyDown(keyDown)) PauseChoice = PauseChoice >= 2 ? 0 : static_cast<int8_t>(PauseChoice + 1);
  }
  if (KeyDown(keyEscape) && MenuArmed) {
    TickCount = 0;
    InputArmed = false;
    SetScreenMode(modeFlight);
  }
  if (KeyDown(keyEnter) && MenuArmed) {
    switch (PauseChoice) {
      case 0:
        SetScreenMode(modeFlight);
        break;
      case 1:
        if (!QuickGame) RestartFromShop();
        break;
      case 2:
        QuitGame();
        break;
      default:
        break;
    }
  }
}

void DrawPause() {
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  MenuFont.Scale = 256;
  for (int i = 0; i < 3; ++i) {
    const TColor32 color = (i == 1 && QuickGame) ? 0x00008800u : 0x0000FF00u;
    TextOut(Screen, MenuFont, kPauseText[i], 255 - TextWidth(MenuFont, kPauseText[i]) / 2,
            150 + 30 * i, color);
  }
  const int choice = ChoiceIndex();
  const int w = TextWidth(MenuFont, kPauseText[choice]);
  Screen.FillRect(250 - w / 2, 146 + 30 * choice, w + 15, 30, 0x3300FF00u, fxBlend);
  Screen.EndScene();
  Screen.Present();
}
