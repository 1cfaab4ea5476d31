// The game selection screen: four entries over a pulsing ring of dashes and a spinning wireframe.
#include "menus/gameselect.h"

#include <cmath>
#include <numbers>

#include "flight/start.h"
#include "menus/fileselect.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/menu.h"
#include "shell/screens.h"
#include "shell/shell.h"

// The screen's whole state: the chosen entry, the panel image, the ring and the wireframe.
// EnterGameSelect, the tick and ResetGameSelect all write to it, and SetUpGameSelectModel fills in
// the ring and wireframe.
TGameSelect GameSelect;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Entries are drawn and hit-tested at the same places.
const TMenuItem kEntries[kChoiceEntries] = {
    {184, 261, 140, 20, "QUICK GAME", 0},
    {184, 281, 140, 20, "PLAY CAMPAIGN", 0},
    {184, 301, 140, 20, "COSTUM LEVEL", 0},
    {184, 321, 140, 20, "LOAD GAME", 0},
};

// Model vertices before scaling: a square body over four braced legs.
constexpr float kModel[12][3] = {
    {10, 10, 10},  {10, -10, 10},  {-10, -10, 10}, {-10, 10, 10},
    {13, 13, 20},  {13, -13, 20},  {-13, -13, 20}, {-13, 13, 20},
    {24, 24, 35},  {24, -24, 35},  {-24, -24, 35}, {-24, 24, 35},
};

constexpr int kWireEdges[24][2] = {
    {0, 1}, {1, 2}, {2, 3},  {3, 0},  {0, 4},  {1, 5},  {2, 6},  {3, 7},
    {4, 5}, {5, 6}, {6, 7},  {7, 4},  {4, 8},  {5, 9},  {6, 10}, {7, 11},
    {8, 5}, {9, 6}, {10, 7}, {11, 4}, {8, 7},  {9, 4},  {10, 5}, {11, 6},
};

// Vertex slot kWireAngleSlot sits past the twelve model vertices in the same array. Its X field
// doubles as the model's rotation angle, so resetting or dumping the array carries the angle with
// it.
float& WireAngle() { return GameSelect.Wire[kWireAngleSlot].X; }

// One full sine period every 256 ticks. For example, tick 64 gives sin(π/2) = 1 and tick 192 gives
// −1.
float TickWave() { return std::sin(static_cast<float>(TickCount) / 256.0f * kTwoPi); }

void StepRing() {
  // A new random spin is drawn once every 256 ticks, because the tick counter wraps after 255.
  if (TickCount == 255) GameSelect.RingSpin = (RandomReal() - 0.5f) / 100.0f;
  GameSelect.RingAngle += GameSelect.RingSpin;
  const float s = TickWave();
  // The radius breathes with the wave, growing in the positive half of the period and shrinking in
  // the negative half.
  GameSelect.RingRadius += s / static_cast<float>(Random(5) + 5);
  // s in −1..1 gives v in 55..255. The colour keeps green and alpha full and moves red and blue
  // together. For example, s = 0 gives v = 155, which is 0x9B, so the colour is 0xFF9BFF9B.
  const uint32_t v = static_cast<uint32_t>(RoundEven(s * 100.0f) + 155);
  GameSelect.RingColor = 0xFF000000u | (v << 16) | 0x0000FF00u | v;
  if (TickCount == 4) GameSelect.RingSegments = Random(20) + 40;

  // The clamp keeps n inside the 100 entries of RingQuads.
  const int n = GameSelect.RingSegments < 1 ? 1 : GameSelect.RingSegments > 100 ? 100 : GameSelect.RingSegments;
  const float r = GameSelect.RingRadius;
  for (int i = 0; i < n; ++i) {
    // Each dash fills half of its slot, from a to b, which is half a slot later. With n = 40, each
    // slot is 9° and each dash 4.5°. The dashes are 10 pixels thick around (256, 108).
    const float a = kTwoPi / static_cast<float>(n) * static_cast<float>(i) + GameSelect.RingAngle;
    const float b = kTwoPi / static_cast<float>(n) * (static_cast<float>(i) + 0.5f) + GameSelect.RingAngle;
    TRingQuad& q = GameSelect.RingQuads[i];
    q.P[0] = {std::sin(a) * r + 256.0f, std::cos(a) * r + 108.0f};
    q.P[1] = {std::sin(a) * (r + 10.0f) + 256.0f, std::cos(a) * (r + 10.0f) + 108.0f};
    q.P[2] = {std::sin(b) * r + 256.0f, std::cos(b) * r + 108.0f};
    q.P[3] = {std::sin(b) * (r + 10.0f) + 256.0f, std::cos(b) * (r + 10.0f) + 108.0f};
  }
}

void StepWire() {
  WireAngle() += 0.01f;
  for (int i = 0; i < 4; ++i) {
    // The four corner columns sit 90° apart. Vertices i, i+4 and i+8 share an angle, and each lies
    // on a circle of its own RXY radius around RingCenterX. X is the screen position and Y the
    // depth.
    const float c = static_cast<float>(i) * (std::numbers::pi_v<float> / 2.0f) + WireAngle();
    for (int k = i; k < 12; k += 4) {
      TWireVertex& w = GameSelect.Wire[k];
      w.X = std::sin(c) * w.RXY + static_cast<float>(GameSelect.RingCenterX);
      w.Y = std::cos(c) * w.RXY;
    }
  }
  const float bob = TickWave() / 10.0f;
  // Z moves by a tenth of the wave each tick, so the model rises and sinks once per 256 ticks.
  for (int k = 0; k < 12; ++k) GameSelect.Wire[k].Z += bob;
}

void (*g_newGame)(bool customGame) = nullptr;

void PerformChoice(int choice) {
  switch (choice) {
    case choiceQuickGame:
      StartQuickGame();
      break;
    case choicePlayCampaign:
    case choiceCostumLevel:
      // COSTUM LEVEL passes true and PLAY CAMPAIGN passes false. If no starter is installed, both
      // entries do nothing.
      if (g_newGame) g_newGame(choice == choiceCostumLevel);
      break;
    case choiceLoadGame:
      // Lists the save games. Escape from the selector leads back to the main menu.
      OpenFileSelector("load", "save", actLoadGame, retMainMenu);
      break;
  }
}

}  // namespace

void SetNewGameStart(void (*newGame)(bool customGame)) { g_newGame = newGame; }

void SetUpGameSelectModel() {
  GameSelect.RingSegments = 30;
  GameSelect.RingRadius = 70.0f;
  GameSelect.RingColor = 0xFFFFFFFFu;
  GameSelect.RingAngle = 0.0f;
  GameSelect.RingCenterX = 256;
  GameSelect.RingCenterY = 108;
  GameSelect.RingSpin = (RandomReal() - 0.5f) / 100.0f;
  WireAngle() = 0.0f;
  for (int k = 0; k < 12; ++k) {
    const float x = kModel[k][0], y = kModel[k][1], z = kModel[k][2];
    TWireVertex& w = GameSelect.Wire[k];
    // For example, vertex 8 at (24, 24, 35) gets RXY = √1152 ≈ 33.9, the radius StepWire turns it
    // on.
    w.RXY = std::sqrt(x * x + y * y);
    w.RXZ = std::sqrt(x * x + z * z);
    w.RYZ = std::sqrt(z * z + y * y);
    w.X = 1.2f * x + static_cast<float>(GameSelect.RingCenterX);
    // Vertex 8's z of 35 gives Z = 70 + 108 − 47 = 131.
    w.Z = 2.0f * z + static_cast<float>(GameSelect.RingCenterY) - 47.0f;
    w.Y = 1.2f * y;
  }
}

void EnterGameSelect(int32_t) {
  // Resetting the tick counter restarts the 30-tick delay before Enter and Escape are obeyed.
  TickCount = 0;
  InputArmed = false;
  // The old panel is freed before the new one is loaded, so each visit holds a single image.
  FreeImage(GameSelect.ChoicePanel);
  const int code = LoadImage(GameSelect.ChoicePanel, "bigtoddscreen", Options.MenuFormat);
  if (code != 0) {
    ShowErrorBox(ImageErrorText(code));
    FailAndTerminate();
    return;
  }
  GameSelect.GameChoice = choiceQuickGame;
}

// A held Up or Down steps every 10 ticks once it repeats.
constexpr int kRepeatTicks = 10;

void GameSelectTick() {
  AdvanceStarsRightReenter();
  // The cast wraps the counter at 256, which keeps the once-per-period events at ticks 4 and 255
  // repeating.
  TickCount = static_cast<uint8_t>(TickCount + 1);
  StepRing();
  StepWire();
  if (TickCount > 30) InputArmed = true;
  UpdateInput();
  MoveCursor();

  // Neighbouring rectangles share their edge row; the last entry under the cursor wins, and the
  // hover sound marks only a real change of the choice (not the overlap's passing flicker).
  const int hovered = LastEntryUnder(kEntries, kChoiceEntries, CursorPos);
  if (hovered >= 0) {
    if (GameSelect.GameChoice != hovered) SamplePlay(SndMouseOver);
    GameSelect.GameChoice = static_cast<uint8_t>(hovered);
  }

  // Clicks act without arming, every tick the button is down; one entry per tick.
  if (MouseDown(0)) {
    const int clicked = FirstEntryUnder(kEntries, kChoiceEntries, CursorPos);
    if (clicked >= 0) PerformChoice(clicked);
  }

  uint8_t& choice = GameSelect.GameChoice;
  for (const int key : {keyUp, keyDown}) {
    if (!KeyFires(key)) continue;
    choice = static_cast<uint8_t>(WrapChoice(choice, key == keyUp ? -1 : +1, kChoiceEntries));
    TraceStep("gameselect", choice);
  }
  if (KeyDown(keyEscape) && InputArmed) SwitchScreen(modeMainMenu);
  if (KeyDown(keyEnter) && InputArmed) PerformChoice(choice);
  // Runs only while this screen is still the one shown, since Escape, Enter or a click may have
  // switched away during this tick.
  if (ScreenMode == modeGameSelect) UpdateKeyHold(kRepeatTicks - 1);
}

void DrawGameSelect() {
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  Screen.DrawImage(GameSelect.ChoicePanel, 127, 221, 0, fxBlend);

  MenuFont.Scale = 224;
  for (const TMenuItem& entry : kEntries)
    TextOut(Screen, MenuFont, entry.Caption, entry.Left, entry.Top, 0x0000FF00u);
  // The mask keeps the bar within the four rows whatever GameChoice holds.
  DrawHighlight(182, (GameSelect.GameChoice & 3) * 20 + 261, 140, 20);

  const int n = GameSelect.RingSegments < 0 ? 0 : GameSelect.RingSegments > 100 ? 100 : GameSelect.RingSegments;
  for (int i = 0; i < n; ++i) {
    const TRingQuad& q = GameSelect.RingQuads[i];
    // The corners go inner start, outer start, outer end, inner end, tracing the dash's outline in
    // order.
    Screen.FillQuad(RoundEven(q.P[0].X), RoundEven(q.P[0].Y), RoundEven(q.P[1].X),
                    RoundEven(q.P[1].Y), RoundEven(q.P[3].X), RoundEven(q.P[3].Y),
                    RoundEven(q.P[2].X), RoundEven(q.P[2].Y), GameSelect.RingColor, fxAddAlpha);
  }

  for (const auto& e : kWireEdges) {
    const TWireVertex& a = GameSelect.Wire[e[0]];
    const TWireVertex& b = GameSelect.Wire[e[1]];
    // The model is drawn from the side, using X across and Z down, and the depth Y is not shown.
    Screen.WuLine(RoundEven(a.X), RoundEven(a.Z), RoundEven(b.X), RoundEven(b.Z), GameSelect.RingColor);
  }

  DrawCursor();
  Screen.EndScene();
  Screen.Present();
}

void ResetGameSelect() { GameSelect = TGameSelect{}; }

void DumpGameSelect(JsonOut& out) {
  Fields{out}("GameChoice", GameSelect.GameChoice)("RingSegments", GameSelect.RingSegments);
}
