// The map editor's frame: sky, stars, sun, fog and ground as flown, the landing places and start, the panel, the cursor.
#include "editor/view.h"

#include <string_view>

#include "editor/editor.h"
#include "editor/panels.h"
#include "flight/assets.h"
#include "flight/hud.h"
#include "flight/scenery.h"
#include "level/level.h"
#include "level/view.h"
#include "shell/helpers.h"
#include "shell/notice.h"
#include "shell/shell.h"

namespace {

constexpr TColor32 kGreen = 0x0000FF00u;

// World to screen without zoom, saturated so that the marks' offsets stay in range for any
// position a map file holds.
int32_t ScreenX(float x) { return ScreenRound(x - CameraX); }
int32_t ScreenY(float y) { return ScreenRound(y - CameraY); }

void CentredText(std::string_view text, int32_t x, int32_t y, TColor32 color) {
  TextOut(Screen, StandardFont, text, x - TextWidth(StandardFont, text) / 2, y, color);
}

// Each landing place in the 17 columns from the left screen edge: a translucent red column over
// its flat, its kind's name and its number. A place at column 0 or 1 (a map made elsewhere) is
// drawn from point 0.
void DrawPlaces() {
  const TLevel& L = CurrentLevel;
  const int64_t first = TruncFloat(CameraX / 32.0f);
  for (int n = 0; n < 5; ++n) {
    const int64_t c = L.PlaceIndex[n];
    if (c < first || c > first + 16) continue;
    const TLevelPoint& left = L.Points[ClampPointIndex(c - 2)];
    const TLevelPoint& middle = L.Points[ClampPointIndex(c - 1)];
    const float leftY = static_cast<float>(left.Y);
    const int32_t mx = ScreenX(static_cast<float>(middle.X));
    Screen.FillFrameRect(ScreenX(static_cast<float>(left.X)), ScreenY(leftY), 64,
                         ScreenRound(383.0 - left.Y - CameraY), 0x880000FFu, 0xAA0000FFu, fxBlend);
    StandardFont.Scale = 256;
    CentredText(KindName(L.PlaceKind[n]), mx, ScreenY(leftY + 5.0f), 0x00000000u);
    StandardFont.Scale = 512;
    const char number[2] = {static_cast<char>('0' + n), '\0'};
    CentredText(number, mx, ScreenY(leftY + 20.0f), 0x00000000u);
  }
}

void DrawStart() {
  const int32_t sx = ScreenX(CurrentLevel.StartX), sy = ScreenY(CurrentLevel.StartY);
  Screen.WuLine(sx - 10, sy - 10, sx + 10, sy + 10, 0xFF00FF00u);
  Screen.WuLine(sx - 10, sy + 10, sx + 10, sy - 10, 0xFF00FF00u);
  StandardFont.Scale = 256;
  TextOut(Screen, StandardFont, "Startposition", sx + 11, sy + 11, kGreen);
}

// The arrow drawn over a held button, placed from the button's rectangle.
struct PressedArrow {
  ImageHandle TEditor::*Image;
  int Dx, Dy;
};
constexpr PressedArrow kPressedArrows[8] = {
    {&TEditor::ImgValueUp, -8, -9},   {&TEditor::ImgValueDown, -7, -11},
    {&TEditor::ImgValueUp, -8, -9},   {&TEditor::ImgValueDown, -7, -11},
    {&TEditor::ImgValueUp, -8, -10},  {&TEditor::ImgValueDown, -7, -11},
    {&TEditor::ImgPageUp, -9, -10},   {&TEditor::ImgPageDown, -10, -12},
};

void DrawPanel() {
  Screen.DrawImage(Editor.ImgScreenLeft, 0, 0, 0, fxBlend);
  Screen.DrawImage(Editor.ImgScreenRight, 128, 0, 0, fxBlend);
  // Drawn whenever the button is held on, even while HoldLock keeps it from acting.
  const int pressed = Editor.PressedButton;
  if (pressed >= 0 && pressed < 8) {
    const PressedArrow& a = kPressedArrows[pressed];
    const TMenuItem& b = Editor.Buttons[pressed];
    Screen.DrawImage(Editor.*(a.Image), b.Left + a.Dx, b.Top + a.Dy, 0, fxBlend);
  }
  Screen.DrawImage(Editor.ImgLoadSave, 383, 0, 0, fxBlend);
  Screen.DrawImageScaled(Editor.ImgNameInput, 246, 0, 288, 0, fxBlend);
  Screen.DrawImageScaled(Editor.ImgNameInput, 318, 1, 288, 1, fxBlend);

  Screen.SetFiltering(false);
  StandardFont.Scale = 256;
  TextOut(Screen, StandardFont, Editor.Lines[0], 22, 25, kGreen);
  TextOut(Screen, StandardFont, Editor.Lines[1], 22, 62, kGreen);
  TextOut(Screen, StandardFont, Editor.Lines[2], 22, 99, kGreen);
  TextOut(Screen, StandardFont, Editor.Lines[3], 155, 23, kGreen);
  Screen.SetFiltering(true);
  StandardFont.Scale = 320;
  TextOut(Screen, StandardFont, "Load Map", 403, 32, kGreen);
  TextOut(Screen, StandardFont, "Save Map", 403, 79, kGreen);
  StandardFont.Scale = 256;
  const TShortString<12>& title = CurrentLevel.Title;
  CentredText(std::string_view(title.Chars, title.Length < 12 ? title.Length : 12), 318, 20, kGreen);
}

}  // namespace

void DrawEditor() {
  const TLevel& L = CurrentLevel;
  // What the ground will cover is left out of the sky and the fog.
  HiddenRects hidden;
  GroundHidden(hidden, false);
  Screen.Clear(PackColor(L.SkyRed, L.SkyGreen, L.SkyBlue), &hidden);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  // The sun where it lies in the world, at its natural size.
  Screen.DrawImageRotated(SunImage, ScreenX(L.SunX), ScreenY(L.SunY), 243, 256, 0, fxBlend);
  Screen.SetFiltering(false);
  DrawFogLayer(&hidden);
  Screen.SetFiltering(true);
  // Always unzoomed, whatever the last flight left.
  DrawGround(false);
  DrawPlaces();
  DrawStart();
  DrawPanel();
  DrawNoticeCentred(Canvas::Width / 2, 362);  // a map saved through the file selector
  Screen.DrawImage(CursorImage, CursorPos.X, CursorPos.Y, EditorHover ? 1 : 0, fxBlend);
  Screen.EndScene();
  Screen.Present();
}
