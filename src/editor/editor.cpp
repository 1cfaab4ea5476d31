// The map editor's state and tick: entering and leaving, input and buttons, edge scrolling, the mouse edits, title typing.
#include "editor/editor.h"

#include "editor/panels.h"
#include "flight/assets.h"
#include "level/level.h"
#include "level/view.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/menu.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "shell/typing.h"

TEditor Editor;
bool EditorHover;

namespace {

constexpr int keyA = 30;
// A held key types again every 10 ticks once it repeats.
constexpr int kTitleRepeatTicks = 10;
constexpr int keyS = 31;

// The file selector's requests; none until the program installs them.
void (*g_loadMap)() = nullptr;
void (*g_saveMap)() = nullptr;

// The button under the cursor, the highest-numbered where rectangles share an edge; -1 for none.
int ButtonUnderCursor() { return LastEntryUnder(Editor.Buttons, kEditorButtons, CursorPos); }

void PressButton(int button) {
  switch (button) {
    case buttonLoadMap:
      if (!Editor.ClickLock && g_loadMap) g_loadMap();
      break;
    case buttonSaveMap:
      if (!Editor.ClickLock && g_saveMap) g_saveMap();
      break;
    case buttonTitle:
      CurrentLevel.Title.Length = 0;
      Editor.TextEntry = true;
      break;
    default:
      PanelButton(button);  // -1 does nothing
      break;
  }
}

// The background layer's horizontal offset stays within one image width either way.
void WrapBackgroundX() {
  if (BackgroundX > 192) BackgroundX -= 192;
  if (BackgroundX < -192) BackgroundX += 192;
}

// The landing places, other than EXCEPT, whose flat (points PlaceIndex - 2 .. PlaceIndex)
// holds point C.
int PlacesOnPoint(int64_t c, int except) {
  int count = 0;
  for (int k = 0; k < 5; ++k) {
    const int64_t p = CurrentLevel.PlaceIndex[k];
    if (k != except && (p == c || p == c + 1 || p == c + 2)) ++count;
  }
  return count;
}

// A landing place needs its whole flat inside the terrain: at C 0 or 1 it would begin before
// the first point, and such a column is refused.
void MovePlace(int64_t c, int32_t height) {
  const int n = Editor.PlaceNumber;
  if (c < 2 || c >= kMaxPoints || n < 0 || n > 4 || PlacesOnPoint(c, n) != 0) return;
  CurrentLevel.PlaceIndex[n] = static_cast<int32_t>(c);
  for (int64_t i = c - 2; i <= c; ++i) CurrentLevel.Points[i].Y = height;
}

// The points of a landing place's flat are protected.
void SetHeight(int64_t c, int32_t height) {
  if (c < 0 || c >= kMaxPoints || PlacesOnPoint(c, -1) != 0) return;
  CurrentLevel.Points[c].Y = height;
}

}  // namespace

void SetEditorFileRequests(void (*loadMap)(), void (*saveMap)()) {
  g_loadMap = loadMap;
  g_saveMap = saveMap;
}

void EnterEditor() {
  struct Load {
    ImageHandle* image;
    const char* key;
    int format;
  };
  const Load loads[] = {
      {&NebulaImage, "nebula", Options.FogFormat},
      {&SunImage, "sun", fmtARGB8888},
      {&Editor.ImgScreenLeft, "ed_screen_left", Options.MenuFormat},
      {&Editor.ImgScreenRight, "ed_screen_right", Options.MenuFormat},
      {&Editor.ImgValueDown, "ard1", Options.MenuFormat},
      {&Editor.ImgValueUp, "aru1", Options.MenuFormat},
      {&Editor.ImgPageDown, "ard2", Options.MenuFormat},
      {&Editor.ImgPageUp, "aru2", Options.MenuFormat},
      {&Editor.ImgLoadSave, "load_save", Options.MenuFormat},
      {&Editor.ImgNameInput, "nameinput", Options.MenuFormat},
  };
  for (const Load& l : loads) {
    if (LoadImage(*l.image, l.key, l.format) != 0) {
      FailAndTerminate();
      return;
    }
  }
  // Every visit starts from the default level.
  CurrentLevel = DefaultLevel;
  BackgroundX = BackgroundY = CameraX = CameraY = 0.0f;
  CursorPos = {255, 128};
  Editor.TextEntry = Editor.PlaceMode = Editor.ClickLock = false;
  Editor.ClickTicks = 0;
  Editor.Page = pageGroundColor;
  Editor.HoldLock = false;
  // The first frame comes before the first tick: it shows no button pressed.
  Editor.PressedButton = -1;
  Editor.HeldButton = -1;
  Editor.ButtonHeld = 0;
  SetUpPanel();
  // New ground and fog colours each visit. The flight draws the packed colours and the page
  // shows the components: both follow the new components at once, so that what the editor
  // shows is what a map saved straight away flies with.
  TLevel& L = CurrentLevel;
  for (uint8_t* part : {&L.FogRed, &L.FogGreen, &L.FogBlue, &L.GroundRed, &L.GroundGreen, &L.GroundBlue})
    *part = static_cast<uint8_t>(Random(256));
  L.GroundColor = PackColor(L.GroundRed, L.GroundGreen, L.GroundBlue);
  L.FogColor = PackColor(L.FogRed, L.FogGreen, L.FogBlue);
  ShowPage(stepNext);
}

void FreeEditorImages() {
  FreeImage(NebulaImage);
  for (ImageHandle* image : {&Editor.ImgScreenLeft, &Editor.ImgScreenRight, &Editor.ImgValueDown,
                             &Editor.ImgValueUp, &Editor.ImgPageDown, &Editor.ImgPageUp,
                             &Editor.ImgLoadSave, &Editor.ImgNameInput})
    FreeImage(*image);
}

void LeaveEditor() { SwitchScreen(modeMainMenu); }

void EditorTick() {
  TickCount = static_cast<uint8_t>(TickCount + 1);
  // The click lock of F2 lasts until the left button has been up for a tick.
  Editor.ClickTicks = MouseDown(0) ? Editor.ClickTicks + 1 : 0;
  if (Editor.ClickTicks > 10) Editor.ClickTicks = 0;
  if (Editor.ClickTicks == 0) Editor.ClickLock = false;
  if (!Editor.TextEntry)
    EditorInput();
  else
    TitleEntryTick();
  ScrollAtEdges();
  EditInView();
  SetStartPosition();
}

void EditorInput() {
  UpdateInput();
  MoveCursor();
  // AltMode has no picture on screen: A sets it, S clears it.
  if (KeyDown(keyA)) CurrentLevel.AltMode = 1;
  if (KeyDown(keyS)) CurrentLevel.AltMode = 0;
  // The rest of the tick still runs after leaving; what is held now reads as released there.
  if (KeyDown(keyEscape)) LeaveEditor();
  if (KeyDown(keyF2)) SaveMapDialog();
  Editor.PressedButton = static_cast<int8_t>(MouseDown(0) ? ButtonUnderCursor() : -1);
  if (Editor.PressedButton == -1) Editor.HoldLock = true;
  // The lock ends with the press. A run whose left button has never been pressed counts as
  // released too: its first click on a button acts.
  if (!MouseDown(0)) Editor.HoldLock = false;
  // A press counts its ticks on the button it acts on; another button starts a new press.
  const int8_t acting = Editor.HoldLock ? int8_t{-1} : Editor.PressedButton;
  if (acting != Editor.HeldButton) {
    Editor.HeldButton = acting;
    Editor.ButtonHeld = 0;
  }
  PressButton(acting);
  EditorHover = ButtonUnderCursor() >= 0;
}

void TitleEntryTick() {
  UpdateInput();
  // A damaged map's length byte may claim more than the twelve characters the title holds.
  TShortString<12>& title = CurrentLevel.Title;
  std::string text(title.Chars, title.Length < 12 ? title.Length : 12);
  TypeName(text, Editor.TextEntry, 12);
  title.Set(text);
  if (text.size() >= 12) Editor.TextEntry = false;
  UpdateKeyHold(kTitleRepeatTicks - 1);
}

void ScrollAtEdges() {
  const int64_t x = CursorPos.X, y = CursorPos.Y;
  // The width counts only the points the record can hold, whatever a map file claims.
  const int64_t width = 32 * int64_t{UsablePointCount(CurrentLevel)};
  const double speed = CurrentLevel.BackgroundSpeed;
  if (x > 501 && static_cast<float>(width - 512) > CameraX) {
    const int64_t d = x - 502;
    CameraX += static_cast<float>(d);
    BackgroundX = static_cast<float>(BackgroundX + d * speed);
    WrapBackgroundX();
  }
  if (x < 10 && CameraX > 0) {
    const int64_t d = 10 - x;
    CameraX -= static_cast<float>(d);
    BackgroundX = static_cast<float>(BackgroundX - d * speed);
    WrapBackgroundX();
  }
  if (CameraX > static_cast<float>(width - 609)) CameraX = static_cast<float>(width - 609);
  if (CameraX < 0) CameraX = 0;
  if (y <= 10 && CameraY >= -10000) {
    const int64_t d = 10 - y;
    CameraY -= static_cast<float>(d);
    BackgroundY = static_cast<float>(BackgroundY - d * speed);
  }
  if (y > 373 && CameraY < 0) {
    const int64_t d = y - 374;
    CameraY += static_cast<float>(d);
    BackgroundY = static_cast<float>(BackgroundY + d * speed);
  }
  if (CameraY > 0) CameraY = 0;
  if (CameraY < -10000) CameraY = -10000;
}

void EditInView() {
  // While a title is typed PressedButton keeps the title box, so nothing is edited then.
  if (!MouseDown(0) || Editor.PressedButton != -1) return;
  const int64_t column = RoundEven((CursorPos.X + static_cast<double>(CameraX)) / 32.0);
  const int32_t height = Clamp32(int64_t{RoundEven(CameraY)} + CursorPos.Y);
  if (Editor.PlaceMode)
    MovePlace(column, height);
  else if (Editor.Page != pageStart)
    SetHeight(column, height);
}

void SetStartPosition() {
  // The buttons are tested afresh: a press held from a button is not a click in the view here.
  if (Editor.Page != pageStart || !MouseDown(0) || ButtonUnderCursor() >= 0) return;
  CurrentLevel.StartX = static_cast<float>(RoundEven(CursorPos.X + static_cast<double>(CameraX)));
  CurrentLevel.StartY = static_cast<float>(RoundEven(CursorPos.Y + static_cast<double>(CameraY)));
  ShowStartPosition();
}

void SaveMapDialog() {
  Editor.ClickLock = true;
  Editor.ClickTicks = TickCount;
  if (g_saveMap) g_saveMap();
}

void EditorEnter(int32_t from) {
  if (from != modeFileSelect) EnterEditor();
}

void EditorLeave(int32_t to) {
  if (to != modeFileSelect) FreeEditorImages();
}

void ResetEditor() {
  FreeEditorImages();
  Editor = TEditor{};
  EditorHover = false;
  g_loadMap = g_saveMap = nullptr;
}

void DumpEditor(JsonOut& out) {
  TRect buttons[kEditorButtons];
  for (int b = 0; b < kEditorButtons; ++b) buttons[b] = ItemRect(Editor.Buttons[b]);
  const TEditor& e = Editor;
  Fields{out}
      .Object("Editor",
              [&](Fields& f) {
                f("PlaceKindNames", e.PlaceKindNames)("PlaceNumber", e.PlaceNumber)(
                    "ClickLock", e.ClickLock)("ClickTicks", e.ClickTicks)("TextEntry", e.TextEntry)(
                    "PlaceMode", e.PlaceMode)("ImgScreenLeft", e.ImgScreenLeft)(
                    "ImgScreenRight", e.ImgScreenRight)("ImgValueDown", e.ImgValueDown)(
                    "ImgValueUp", e.ImgValueUp)("ImgPageDown", e.ImgPageDown)(
                    "ImgPageUp", e.ImgPageUp)("ImgLoadSave", e.ImgLoadSave)(
                    "ImgNameInput", e.ImgNameInput)("Buttons", buttons)(
                    "PressedButton", e.PressedButton)("Page", e.Page)("Lines", e.Lines)(
                    "HoldLock", e.HoldLock)("HeldButton", e.HeldButton)("ButtonHeld", e.ButtonHeld);
              })("EditorHover", EditorHover);
}
