// The helpers every screen shares: hit tests, the cursor, the star field, tick counters and arming, the key and click counters.
#pragma once
#include <cstdint>
#include "platform/types.h"
#include "shell/rect.h"

extern TPoint CursorPos;
extern uint8_t CursorPattern;
extern ImageHandle CursorImage;
void MoveCursor();
void DrawCursor();

struct TStarReal {
  float X, Y;
};
extern TPoint StarField[256];
extern TStarReal StarFieldReal[256];
void ScatterStars();
void DrawStars(TColor32 color, int effect);
// Star steps of the screens.
void AdvanceStarsRight();        // X+1; past 511: X 0, Y Random(384)
void AdvanceStarsRightReenter(); // X+1; past 511: X -Random(64)
void AdvanceStarsDown();         // Y+1; past 383: Y -Random(64)

extern uint8_t TickCount;
extern bool InputArmed;
extern uint8_t KeyHold[256];
extern uint32_t ClickCount;
extern uint32_t ClickDelay;
// ClickDelay after a release, and before the first press of a run.
constexpr uint32_t kClickFirstDelay = 20;


// The main menu's own tick counter and input arming, which the pause menu and the highscores
// use the same way (and the flight disarms when it pauses).
extern uint8_t MenuTick;
extern bool MenuArmed;
// MenuTick := 0 and MenuArmed := False: how the game screens hand the menus back.
void DisarmMenu();

void ResetHelpers();
void DumpHelpers(class JsonOut& out);
