// The options screen: a working copy of the options edited row by row, kept in "options.sav" by Accept.
#include "menus/options.h"

#include <cstring>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/menu.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "shell/typing.h"

TOptionMenu OptionMenu;

namespace {

constexpr TColor32 kGreen = 0x0000FF00u;
constexpr int kNameRoom = 10;
constexpr int kKeysPanelLeft = 256;
// Indexed by WorkOptions[3], which ActOnRow cycles through 0..4.
const char* const kGroundNames[5] = {"FILLED", "LINE", "WU-LINE", "TEXTURED", "SHADETEXTURED"};

// Row 0 covers y 54..70 and each later row sits 16 pixels lower. DrawHighlight uses the same
// rectangle.
TRect RowRect(int row) { return RectLTWH(10, 54 + 16 * row, 228, 16); }
// The hit area is exactly as wide as the caption, which is drawn at this same spot.
TRect AcceptRect() { return RectLTWH(16, 242, TextWidth(StandardFont, "Accept"), 16); }
TRect CancelRect() { return RectLTWH(16, 292, TextWidth(StandardFont, "Cancel"), 16); }

// A false return means an error box has been shown and termination requested, so the caller must
// stop.
bool LoadOptionImage(ImageHandle& image, const char* key) {
  const int code = LoadImage(image, key, Options.MenuFormat);
  if (code == 0) return true;
  ShowErrorBox(ImageErrorText(code));
  FailAndTerminate();
  return false;
}

// Only 1 reads as HIGH; any other value shows LOW.
std::string QualityText(uint8_t value) { return value == 1 ? "HIGH" : "LOW"; }

void RightText(const std::string& text, int y) {
  // Right-aligned at x = 236. A text 30 pixels wide starts at 206.
  TextOut(Screen, StandardFont, text, 236 - TextWidth(StandardFont, text), y, kGreen);
}

void CentredText(const char* text, int x, int y) {
  TextOut(Screen, StandardFont, text, x - TextWidth(StandardFont, text) / 2, y, kGreen);
}

// The right half: the keys of a flight, for reference, on the panel the left half mirrors.
void DrawKeysPanel() {
  struct KeyLine {
    const char* what;
    const char* keys;
  };
  static const KeyLine kKeys[] = {
      {"thrust", "Down"},         {"turn", "Left, Right"},       {"shockcooler", "Space"},
      {"pause", "Escape"},        {"keep a landscape", "F2"},    {"full screen", "F11, Alt+Enter"},
  };
  Screen.DrawImage(OptionMenu.ImgBackground, kKeysPanelLeft, 0, 0, fxBlend);
  CentredText("keys", kKeysPanelLeft + 128, 30);
  int y = 56;
  for (const KeyLine& k : kKeys) {
    TextOut(Screen, StandardFont, k.what, kKeysPanelLeft + 22, y, kGreen);
    TextOut(Screen, StandardFont, k.keys,
            kKeysPanelLeft + 234 - TextWidth(StandardFont, k.keys), y, kGreen);
    y += 16;
  }
}

}  // namespace

void EnterOptions(int32_t) {
  TOptionMenu& m = OptionMenu;
  TickCount = 0;
  InputArmed = false;
  if (!LoadOptionImage(m.ImgRowMarker, "mediumscreen") ||
      !LoadOptionImage(m.ImgBackground, "bscreen9"))
    return;
  // Each visit starts from the file, so values changed and then cancelled never survive.
  ReadOptionsFile();
  // Copies the leading bytes of Options byte for byte. This needs Options to begin with the
  // particle, fog, menu quality and ground fields in that order, as ActOnRow and the drawing index
  // them. AcceptOptions copies the same bytes back.
  std::memcpy(m.WorkOptions, &Options, sizeof m.WorkOptions);
  m.WorkName = Options.PlayerName.Str();
  const char* const labels[6] = {"Particles: ",  "Fog Quality: ",   "Menu Quality: ",
                                 "Ground: ",     "Zoom Function: ", "Fullscreen:"};
  for (int i = 0; i < 6; ++i) m.Labels[i] = labels[i];
}

void LeaveOptions(int32_t) {
  FreeImage(OptionMenu.ImgBackground);
  FreeImage(OptionMenu.ImgRowMarker);
}

void ActOnRow(int row) {
  TOptionMenu& m = OptionMenu;
  uint8_t* w = m.WorkOptions;
  switch (row) {
    case rowParticles:
      // Cycles 1..10: 10 goes back to 1, and 0 becomes 1.
      w[0] = w[0] + 1 > 10 ? 1 : static_cast<uint8_t>(w[0] + 1);
      break;
    case rowFogQuality:
      // A toggle: 1 becomes 0, and any other value becomes 1.
      w[1] = w[1] == 1 ? 0 : 1;
      break;
    case rowMenuQuality:
      w[2] = w[2] == 1 ? 0 : 1;
      break;
    case rowGround:
      // Cycles 0..4; 4 and any larger value return to 0.
      w[3] = w[3] + 1 > 4 ? 0 : static_cast<uint8_t>(w[3] + 1);
      break;
    case rowPlayerName:
      m.NameEditing = true;
      // The Enter that started the entry must not end it.
      KeyHold[keyEnter] = 1;
      break;
    default:
      break;
  }
}

void AcceptOptions() {
  const TOptionMenu& m = OptionMenu;
  const TOptions before = Options;
  std::memcpy(&Options, m.WorkOptions, sizeof m.WorkOptions);
  Options.PlayerName.Set(m.WorkName);
  // The image formats follow the chosen qualities: 1 selects 8888, anything else 4444.
  Options.FogFormat = Options.FogQuality == 1 ? fmtARGB8888 : fmtARGB4444;
  Options.MenuFormat = Options.MenuQuality == 1 ? fmtARGB8888 : fmtARGB4444;
  try {
    WriteOptionsFile();
  } catch (const IOError&) {
    // Nothing was kept: the options stay as the file has them, and the screen stays open.
    Options = before;
    // The error is passed on unchanged. SwitchScreen is never reached, so the working copy remains
    // on screen.
    throw;
  }
  SwitchScreen(modeMainMenu);
}

void TypePlayerName() {
  TypeName(OptionMenu.WorkName, OptionMenu.NameEditing, kNameRoom);
  // Whatever TypeName admits, the name is cut back to ten characters.
  if (OptionMenu.WorkName.size() > kNameRoom) OptionMenu.WorkName.resize(kNameRoom);
}

void OptionsTick() {
  TOptionMenu& m = OptionMenu;
  TickCount += 1;
  if (TickCount > 30) InputArmed = true;
  UpdateInput();
  MoveCursor();
  AdvanceStarsRight();
  for (int row = 0; row < kOptionRows; ++row)
    if (PointInRect(CursorPos, RowRect(row))) m.Row = static_cast<uint8_t>(row);
  // A click on the edge two rows share acts on both.
  for (int row = 0; row < kOptionRows; ++row) {
    // Acts only while ClickCount is zero, a count UpdateClickRepeat at the end of the tick
    // maintains, so a held button does not step a value every tick.
    if (PointInRect(CursorPos, RowRect(row)) && MouseDown(0) && ClickCount == 0) {
      m.Row = static_cast<uint8_t>(row);
      ActOnRow(row);
    }
  }
  if (MouseDown(0) && PointInRect(CursorPos, AcceptRect())) {
    AcceptOptions();
    // Returns once the accepted options have switched the screen away.
    if (ScreenMode != modeOptions) return;
  }
  bool clickable = PointInRect(CursorPos, AcceptRect()) || PointInRect(CursorPos, CancelRect());
  // The pointer shape changes only over Accept, Cancel and the value rows; the player-name row is
  // left out.
  for (int row = rowParticles; row <= rowGround; ++row)
    clickable = clickable || PointInRect(CursorPos, RowRect(row));
  CursorPattern = clickable ? 1 : 0;
  for (const int key : {keyUp, keyDown}) {
    if (!KeyFires(key)) continue;
    m.Row = static_cast<uint8_t>(WrapChoice(m.Row, key == keyUp ? -1 : +1, kOptionRows));
    TraceStep("options", m.Row);
  }
  // Escape and Cancel act without the arming delay. The working copy is dropped, and the next
  // visit rereads the file.
  if (KeyDown(keyEscape) || (MouseDown(0) && PointInRect(CursorPos, CancelRect()))) {
    SwitchScreen(modeMainMenu);
    return;
  }
  // While the name is being typed, Enter on its row belongs to TypePlayerName instead.
  if (KeyFires(keyEnter) && InputArmed && (m.Row != rowPlayerName || !m.NameEditing)) ActOnRow(m.Row);
  if (m.NameEditing) TypePlayerName();
  UpdateKeyHold(15);
  UpdateClickRepeat();
}

void DrawOptions() {
  const TOptionMenu& m = OptionMenu;
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  // The background is mirrored for the left half; DrawKeysPanel draws it unmirrored at x = 256.
  Screen.DrawImage(m.ImgBackground, 0, 0, 0, fxBlend | fxMirror);
  StandardFont.Scale = 256;
  Screen.DrawImage(m.ImgRowMarker, -10, 216, 1, fxBlend);
  TextOut(Screen, StandardFont, "Accept", 16, 242, kGreen);
  Screen.DrawImage(m.ImgRowMarker, -10, 266, 1, fxBlend);
  TextOut(Screen, StandardFont, "Cancel", 16, 292, kGreen);
  CentredText("options", 127, 30);
  DrawKeysPanel();
  CentredText("F11 or Alt+Enter switches between window and full screen", 256, 348);
  // Only the first four labels are drawn here; the name row gets its own caption below.
  for (int i = 0; i < 4; ++i) TextOut(Screen, StandardFont, m.Labels[i], 16, 56 + 16 * i, kGreen);
  TextOut(Screen, StandardFont, "player name:", 16, 120, kGreen);
  RightText(m.WorkName, 120);
  // The typing mark blinks, on for 20 ticks and off for 20.
  if (m.NameEditing && TickCount % 40 < 20) TextOut(Screen, StandardFont, "_", 236, 120, kGreen);
  RightText(std::to_string(m.WorkOptions[0]), 56);
  RightText(QualityText(m.WorkOptions[1]), 72);
  RightText(QualityText(m.WorkOptions[2]), 88);
  // A ground value above 4 shows no name at all.
  RightText(m.WorkOptions[3] <= 4 ? kGroundNames[m.WorkOptions[3]] : "", 104);
  DrawHighlight(10, m.Row * 16 + 54, 228, 16);
  DrawCursor();
  Screen.EndScene();
  Screen.Present();
}

void ResetOptions() {
  // Frees the two images before the record is cleared.
  LeaveOptions(modeMainMenu);
  OptionMenu = TOptionMenu{};
}

void DumpOptionMenu(JsonOut& out) {
  const TOptionMenu& m = OptionMenu;
  Fields{out}.Object("OptionMenu", [&](Fields& f) {
    f("Row", m.Row)("NameEditing", m.NameEditing)("WorkName", m.WorkName)("WorkOptions",
                                                                          m.WorkOptions);
  });
}
