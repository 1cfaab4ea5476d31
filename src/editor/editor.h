// The map editor: its state, entering and leaving it, the tick with its input, edge scrolling, the mouse edits and title typing.
#pragma once
#include <cstdint>
#include <string>
#include "platform/types.h"
#include "shell/menu.h"

class JsonOut;

// The eleven buttons: up and down beside each of the three value lines, the page buttons, the
// map file buttons and the title box.
enum : int {
  buttonLine1Up = 0,
  buttonLine1Down = 1,
  buttonLine2Up = 2,
  buttonLine2Down = 3,
  buttonLine3Up = 4,
  buttonLine3Down = 5,
  buttonNextPage = 6,
  buttonPreviousPage = 7,
  buttonLoadMap = 8,
  buttonSaveMap = 9,
  buttonTitle = 10,
};
constexpr int kEditorButtons = 11;

// The panel pages.
enum : int32_t {
  pageGroundColor = 0,
  pageFogColor = 1,
  pageLandplaces = 2,
  pageOptions = 3,
  pageOptions2 = 4,
  pageStart = 5,
  pageSkyColor = 6,
  pageTerrain = 7,
  pageTerrain2 = 8,
};
constexpr int kEditorPages = 9;

struct TEditor {
  std::string PlaceKindNames[6];  // element 5 stays empty
  int32_t PlaceNumber;            // the landing place the Landplaces page shows and a click moves
  bool ClickLock;                 // Load Map and Save Map do nothing while set
  int32_t ClickTicks;             // ticks the left button has been held, 0..10
  bool TextEntry;                 // the title is being typed
  bool PlaceMode;                 // a click in the view moves landing place PlaceNumber
  ImageHandle ImgScreenLeft, ImgScreenRight, ImgValueDown, ImgValueUp, ImgPageDown, ImgPageUp,
      ImgLoadSave, ImgNameInput;
  TMenuItem Buttons[kEditorButtons];  // only the rectangles are used
  int8_t PressedButton;               // the button held under the cursor, -1 for none
  int32_t Page;
  std::string Lines[4];  // the three value lines and the page title
  bool HoldLock;         // a press that began or slid off the buttons: no button acts until release
  int8_t HeldButton;     // the button whose hold ButtonHeld counts, -1 for none
  uint8_t ButtonHeld;    // its hold counter (see CountHold): one press, one step
};

extern TEditor Editor;
// The cursor lies over one of the buttons (the pointer's pattern in the editor).
extern bool EditorHover;

// A fresh editor: its images, the default level with random ground and fog colours, the camera
// at the start, the first page. Every way in but the return from the file selector.
void EnterEditor();
void FreeEditorImages();
// Escape: back to the main menu; the edited level stays current, nothing is saved.
void LeaveEditor();
// One tick of the editor screen.
void EditorTick();
// Keys, mouse and buttons of one tick (not while a title is typed).
void EditorInput();
// One sample of title typing (every 10th tick while a title is typed).
void TitleEntryTick();
// The view follows the cursor in the 10-pixel bands at the screen's edges.
void ScrollAtEdges();
// The left button held in the view: a terrain height or a landing place follows the cursor.
void EditInView();
// The left button held in the view on the start page: the craft starts under the cursor.
void SetStartPosition();
// F2: the map is saved through the file selector, as Save Map does.
void SaveMapDialog();

// The file selector's two requests of the editor ("open" and "save" a map, returning to the
// editor); the program installs them. Unset, Load Map, Save Map and F2 do nothing.
void SetEditorFileRequests(void (*loadMap)(), void (*saveMap)());

// The screen record's ways in and out: the file selector leaves the editor as it was.
void EditorEnter(int32_t from);
void EditorLeave(int32_t to);

void ResetEditor();
void DumpEditor(JsonOut& out);
