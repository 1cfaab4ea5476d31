// The game selection screen: four entries over a pulsing ring of dashes and a spinning wireframe.
#include "menus/gameselect.h"

#include <cmath>
#include <numbers>

#include "flight/assets.h"
#include "flight/craft.h"
#include "level/setup.h"
#include "menus/mainmenu.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "shell/json.h"
#include "shell/registry.h"
#include "shell/shell.h"

uint8_t GameChoice;
ImageHandle ChoicePanel;

int32_t RingSegments;
int32_t RingCenterX, RingCenterY;
TRingQuad RingQuads[100];
float RingRadius;
TColor32 RingColor;
float RingAngle;
float RingSpin;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kEntryCount = 4;
constexpr const char* kEntryText[kEntryCount] = {"QUICK GAME", "PLAY CAMPAIGN", "COSTUM LEVEL",
                                                "LOAD GAME"};
constexpr TRect kEntryRect[kEntryCount] = {RectLTWH(184, 261, 140, 20), RectLTWH(184, 281, 140, 20),
                                           RectLTWH(184, 301, 140, 20), RectLTWH(184, 321, 140, 20)};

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

float& WireAngle() { return Menu.Wire[16].X; }

float TickWave() { return std::sin(static_cast<float>(TickCount) / 256.0f * kTwoPi); }

void StepRing() {
  if (TickCount == 255) RingSpin = (RandomReal() - 0.5f) / 100.0f;
  RingAngle += RingSpin;
  const float s = TickWave();
  RingRadius += s / static_cast<float>(Random(5) + 5);
  const uint32_t v = static_cast<uint32_t>(RoundEven(s * 100.0f) + 155);
  RingColor = 0xFF000000u | (v << 16) | 0x0000FF00u | v;
  if (TickCount == 4) RingSegments = Random(20) + 40;

  const int n = RingSegments < 1 ? 1 : RingSegments > 100 ? 100 : RingSegments;
  const float r = RingRadius;
  for (int i = 0; i < n; ++i) {
    const float a = kTwoPi / static_cast<float>(n) * static_cast<float>(i) + RingAngle;
    const float b = kTwoPi / static_cast<float>(n) * (static_cast<float>(i) + 0.5f) + RingAngle;
    TRingQuad& q = RingQuads[i];
    q.P[0] = {std::sin(a) * r + 256.0f, std::cos(a) * r + 108.0f};
    q.P[1] = {std::sin(a) * (r + 10.0f) + 256.0f, std::cos(a) * (r + 10.0f) + 108.0f};
    q.P[2] = {std::sin(b) * r + 256.0f, std::cos(b) * r + 108.0f};
    q.P[3] = {std::sin(b) * (r + 10.0f) + 256.0f, std::cos(b) * (r + 10.0f) + 108.0f};
  }
}

void StepWire() {
  WireAngle() += 0.01f;
  for (int i = 0; i < 4; ++i) {
    const float c = static_cast<float>(i) * (std::numbers::pi_v<float> / 2.0f) + WireAngle();
    for (int k = i; k < 12; k += 4) {
      TWireVertex& w = Menu.Wire[k];
      w.X = std::sin(c) * w.RXY + static_cast<float>(RingCenterX);
      w.Y = std::cos(c) * w.RXY;
    }
  }
  const float bob = TickWave() / 10.0f;
  for (int k = 0; k < 12; ++k) Menu.Wire[k].Z += bob;
}

void StartQuickGame() {
  LoadFlightAssets();
  GenerateRandomLevel();
  ScatterStars();
  for (uint8_t& used : Craft.PlaceUsed) used = 0;
  SetScreenMode(modeFlight);
}

// PLAY CAMPAIGN, COSTUM LEVEL and LOAD GAME lead to the shop and the file selector, which this
// build does not have yet: the entries stay on this screen.
void PerformChoice(int choice) {
  if (choice == 0) StartQuickGame();
}

void ResetGameSelect() {
  GameChoice = 0;
  ChoicePanel = 0;
  RingSegments = 0;
  RingCenterX = RingCenterY = 0;
  for (TRingQuad& q : RingQuads) q = TRingQuad{};
  RingRadius = 0;
  RingColor = 0;
  RingAngle = 0;
  RingSpin = 0;
}

void DumpGameSelect(JsonOut& out) {
  out.Int("GameChoice", GameChoice);
  out.Int("RingSegments", RingSegments);
}

Registration reg([] {
  RegisterScreen(modeGameSelect, GameSelectTick, DrawGameSelect);
  RegisterStateDump(DumpGameSelect);
  RegisterReset(ResetGameSelect);
});

}  // namespace

void SetUpGameSelectModel() {
  RingSegments = 30;
  RingRadius = 70.0f;
  RingColor = 0xFFFFFFFFu;
  RingAngle = 0.0f;
  RingCenterX = 256;
  RingCenterY = 108;
  RingSpin = (RandomReal() - 0.5f) / 100.0f;
  WireAngle() = 0.0f;
  for (int k = 0; k < 12; ++k) {
    const float x = kModel[k][0], y = kModel[k][1], z = kModel[k][2];
    TWireVertex& w = Menu.Wire[k];
    w.RXY = std::sqrt(x * x + y * y);
    w.RXZ = std::sqrt(x * x + z * z);
    w.RYZ = std::sqrt(z * z + y * y);
    w.X = 1.2f * x + static_cast<float>(RingCenterX);
    w.Z = 2.0f * z + static_cast<float>(RingCenterY) - 47.0f;
    w.Y = 1.2f * y;
  }
}

void EnterGameSelect() {
  TickCount = 0;
  InputArmed = false;
  SetScreenMode(modeGameSelect);
  FreeImage(ChoicePanel);
  const int code = LoadImage(ChoicePanel, "bigtoddscreen", Options.MenuFormat);
  if (code != 0) {
    ShowErrorBox(ImageErrorText(code));
    FailAndTerminate();
    return;
  }
  GameChoice = 0;
}

void GameSelectTick() {
  AdvanceStarsRightReenter();
  TickCount = static_cast<uint8_t>(TickCount + 1);
  StepRing();
  StepWire();
  if (TickCount > 30) InputArmed = true;
  UpdateInput();
  MoveCursor();

  // Neighbouring rectangles share their edge row; the last entry under the cursor wins, and the
  // hover sound marks only a real change of the choice (not the overlap's passing flicker).
  int hovered = -1;
  for (int i = 0; i < kEntryCount; ++i)
    if (PointInRect(CursorPos, kEntryRect[i])) hovered = i;
  if (hovered >= 0) {
    if (GameChoice != hovered) SamplePlay(SndMouseOver);
    GameChoice = static_cast<uint8_t>(hovered);
  }

  // Clicks act without arming, every tick the button is down; one entry per tick.
  if (MouseDown(0)) {
    for (int i = 0; i < kEntryCount; ++i) {
      if (PointInRect(CursorPos, kEntryRect[i])) {
        PerformChoice(i);
        break;
      }
    }
  }

  if (TickCount % 10 == 0) {
    if (KeyDown(keyUp)) GameChoice = GameChoice == 0 ? 3 : static_cast<uint8_t>(GameChoice - 1);
    if (KeyDown(keyDown)) GameChoice = GameChoice >= 3 ? 0 : static_cast<uint8_t>(GameChoice + 1);
  }
  if (KeyDown(keyEscape) && InputArmed) {
    EnterMainMenu();
    SetScreenMode(modeMainMenu);
  }
  if (KeyDown(keyEnter) && InputArmed) PerformChoice(GameChoice);
}

void DrawGameSelect() {
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  Screen.DrawImage(ChoicePanel, 127, 221, 0, fxBlend);

  MenuFont.Scale = 224;
  for (int i = 0; i < kEntryCount; ++i)
    TextOut(Screen, MenuFont, kEntryText[i], 184, 261 + 20 * i, 0x0000FF00u);
  Screen.FillRect(182, (GameChoice & 3) * 20 + 261, 140, 20, 0x3300FF00u, fxBlend);

  const int n = RingSegments < 0 ? 0 : RingSegments > 100 ? 100 : RingSegments;
  for (int i = 0; i < n; ++i) {
    const TRingQuad& q = RingQuads[i];
    Screen.FillQuad(RoundEven(q.P[0].X), RoundEven(q.P[0].Y), RoundEven(q.P[1].X),
                    RoundEven(q.P[1].Y), RoundEven(q.P[3].X), RoundEven(q.P[3].Y),
                    RoundEven(q.P[2].X), RoundEven(q.P[2].Y), RingColor, fxAddAlpha);
  }

  for (const auto& e : kWireEdges) {
    const TWireVertex& a = Menu.Wire[e[0]];
    const TWireVertex& b = Menu.Wire[e[1]];
    Screen.WuLine(RoundEven(a.X), RoundEven(a.Z), RoundEven(b.X), RoundEven(b.Z), RingColor);
  }

  DrawCursor();
  Screen.EndScene();
  Screen.Present();
}
